// A count of the nodes the executors perform, by kind: every slice a head node is run for adds
// one. Nothing is counted unless a tally is installed; a tool or a test installs one to learn
// which kinds a stretch of play has set going.
#pragma once

#include <array>
#include <cstddef>

#include "monster/actions/action_kind.h"

namespace w9 {

struct ActionTally {
    std::array<int, ActionKindCount> Performed{};

    void Count(ActionKind kind) { ++Performed[std::size_t(kind)]; }
    int Of(ActionKind kind) const { return Performed[std::size_t(kind)]; }
};

}  // namespace w9
