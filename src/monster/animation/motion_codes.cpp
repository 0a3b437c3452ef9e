#include "monster/animation/character_animation.h"

namespace w9 {
namespace {

int ByPose(Pose pose, int lay, int sit, int stand) {
    switch (pose) {
        case Pose::Lay: return lay;
        case Pose::Sit: return sit;
        case Pose::Stand: return stand;
    }
    return stand;
}

}  // namespace

int ChooseAnimationForPose(int motion, MoveMode mode, Pose pose, bool wounded, bool right) {
    pose = PoseClass(int(pose));
    if (motion == MotionMove) {
        switch (mode) {
            case MoveMode::Walk:
                return ByPose(pose, int(Anim::WalkLay),
                              int(wounded ? Anim::WalkWoundedSit : Anim::WalkSit),
                              int(wounded ? Anim::WalkWoundedStand : Anim::WalkStand));
            case MoveMode::Run:
                return ByPose(pose, int(Anim::WalkLay), int(Anim::RunSit), int(Anim::RunStand));
            case MoveMode::Sprint: return int(Anim::FrunStand);
            case MoveMode::BackStep:
                return ByPose(pose, int(Anim::BackStepLay), int(Anim::BackStepSit),
                              int(Anim::BackStepStand));
            case MoveMode::SideStep:
            case MoveMode::SideStepLying:
                return ByPose(pose, int(Anim::SteplLay), int(Anim::SteplSit),
                              int(Anim::SteplStand)) +
                       (right ? 4 : 0);
            // Creeping while lying is crawling.
            case MoveMode::Creep:
                return ByPose(pose, int(Anim::WalkLay), int(Anim::CreepSit), int(Anim::CreepStand));
            case MoveMode::RunCreep:
                return ByPose(pose, int(Anim::WalkLay), int(Anim::RuncreepSit),
                              int(Anim::RuncreepStand));
        }
        return int(Anim::IdleStand);
    }
    if (motion == MotionTurn)
        return ByPose(pose, int(Anim::Turnl15Lay), int(Anim::Turnl15Sit), int(Anim::Turnl15Stand));
    if (motion == MotionIdle)
        return ByPose(pose, int(Anim::IdleLay), int(Anim::IdleSit),
                      int(wounded ? Anim::IdleWoundedStand : Anim::IdleStand));
    return int(Anim::IdleStand);
}

DecodedMotion DecodeMoveAnimation(int animation) {
    auto move = [](MoveMode mode, Pose pose, std::optional<bool> right = std::nullopt) {
        return DecodedMotion{MotionMove, mode, pose, right};
    };
    auto turn = [](Pose pose, bool right) {
        return DecodedMotion{MotionTurn, MoveMode::Walk, pose, right};
    };
    auto other = [](Pose pose, std::optional<bool> right = std::nullopt) {
        return DecodedMotion{MotionOther, MoveMode::Walk, pose, right};
    };
    switch (animation) {
        case 59: return move(MoveMode::Sprint, Pose::Stand);
        case 69: return other(Pose::Stand, false);
        case 71: return other(Pose::Sit, false);
        case 73: return other(Pose::Lay, false);
        case 90: return move(MoveMode::Run, Pose::Stand);
        case 91: return move(MoveMode::Run, Pose::Sit);
        case 101: return move(MoveMode::SideStep, Pose::Stand, false);
        case 102: return move(MoveMode::SideStep, Pose::Sit, false);
        case 103: return move(MoveMode::SideStepLying, Pose::Lay, false);
        case 105: return move(MoveMode::SideStep, Pose::Stand, true);
        case 106: return move(MoveMode::SideStep, Pose::Sit, true);
        case 107: return move(MoveMode::SideStepLying, Pose::Lay, true);
        case 118:
        case 121: return turn(Pose::Stand, false);
        case 119:
        case 122: return turn(Pose::Sit, false);
        case 120:
        case 123: return turn(Pose::Lay, false);
        case 124:
        case 127: return turn(Pose::Stand, true);
        case 125:
        case 128: return turn(Pose::Sit, true);
        case 126:
        case 129: return turn(Pose::Lay, true);
        // The wounded walks decode like the plain ones.
        case 135:
        case 136: return move(MoveMode::Walk, Pose::Stand, false);
        case 137:
        case 138: return move(MoveMode::Walk, Pose::Sit, false);
        case 139: return move(MoveMode::Walk, Pose::Lay, false);
        case 140: return move(MoveMode::Creep, Pose::Stand);
        case 141: return move(MoveMode::RunCreep, Pose::Stand);
        case 142: return move(MoveMode::Creep, Pose::Sit);
        case 143: return move(MoveMode::RunCreep, Pose::Sit);
        case 144: return move(MoveMode::BackStep, Pose::Stand);
        case 145: return move(MoveMode::BackStep, Pose::Sit);
        case 146: return move(MoveMode::BackStep, Pose::Lay);
        default: return other(Pose::Stand);
    }
}

Anim IdleAnimationFor(Pose pose, bool wounded) {
    return static_cast<Anim>(ChooseAnimationForPose(MotionIdle, MoveMode::Walk, pose, wounded));
}

}  // namespace w9
