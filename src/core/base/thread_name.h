// Names of threads, so that a crash report can say which thread failed.
#pragma once

#include <string>
#include <string_view>

namespace w9 {

inline constexpr std::size_t MaxThreadNameLength = 254;

// Names the calling thread (keeping at most MaxThreadNameLength characters); an empty name makes it
// unnamed again.
void SetThreadName(std::string_view name);

// The calling thread's name; empty when it is unnamed.
const std::string& ThreadName();

}  // namespace w9
