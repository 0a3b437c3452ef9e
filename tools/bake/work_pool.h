// Runs a list of independent tasks on all cores and reports each one as it ends, on the calling
// thread, so that progress can be shown without locks in the caller.
#pragma once

#include <cstddef>
#include <functional>

namespace w9::bake {

// Runs task(i) for every i below count on up to `threads` threads (0: one per core). done(i) is
// called on the calling thread after task i ended, in the order the tasks end.
void RunOnAllCores(std::size_t count, const std::function<void(std::size_t)>& task,
                   const std::function<void(std::size_t)>& done, unsigned threads = 0);

}  // namespace w9::bake
