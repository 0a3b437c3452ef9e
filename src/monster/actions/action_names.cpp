#include <array>

#include "monster/actions/action_node.h"
#include "monster/animation/character_animation.h"

namespace w9 {

namespace {

// The local text that names a queued step of each kind on the HUD, -1 for none. Moves and
// ladders are named by what they do.
constexpr std::array<int, ActionKindCount> KindNames = {
    -1, 2,  3,  4,  -1, -1, 5,  -1, 7, 8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, -1, -1, 22, 23, -1, -1, 24, 0, 25, -1, 26, 27, -1, -1, 28, -1, -1, 29, -1};

constexpr int CrawlText = 920;
constexpr int RollText = 924;
constexpr int CrouchWalkText = 921;
constexpr int WalkText = 922;
constexpr int RunText = 923;
constexpr int ClimbUpText = 918;
constexpr int ClimbDownText = 919;

}  // namespace

int MoveNameText(Pose pose, MoveMode mode) {
    switch (pose) {
        case Pose::Lay: return mode == MoveMode::SideStepLying ? RollText : CrawlText;
        case Pose::Sit: return CrouchWalkText;
        case Pose::Stand:
            return mode == MoveMode::Run || mode == MoveMode::Sprint ? RunText : WalkText;
        default: return -1;
    }
}

int ActionKindNameText(ActionKind kind) {
    if (!IsActionKind(static_cast<int>(kind))) return -1;
    if (kind == ActionKind::LadderUp) return ClimbUpText;
    if (kind == ActionKind::LadderDown) return ClimbDownText;
    return KindNames[static_cast<std::size_t>(kind)];
}

int ActionNode::GetNameText() const {
    switch (Kind()) {
        case ActionKind::Move: {
            DecodedMotion motion = DecodeMoveAnimation(As<action::Move>()->Animation);
            return MoveNameText(motion.PoseValue, motion.Mode);
        }
        case ActionKind::LadderUp:
        case ActionKind::LadderDown: return Destination.Y > Origin.Y ? ClimbUpText : ClimbDownText;
        default: return KindNames[static_cast<std::size_t>(Kind())];
    }
}

}  // namespace w9
