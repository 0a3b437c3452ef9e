#include "monster/pose.h"

namespace w9 {
namespace {

bool IsSlowMode(MoveMode mode) {
    return mode == MoveMode::Walk || mode == MoveMode::BackStep || mode == MoveMode::SideStep ||
           mode == MoveMode::Creep;
}

// The mode of a slow (level 1 and 3) or fast (level 2 and 4) step, keeping a back or side step
// and the creeping of the current mode.
MoveMode StepMode(bool fast, MoveMode current) {
    if (IsCreeping(current)) return fast ? MoveMode::RunCreep : MoveMode::Creep;
    if (int(current) > 2) return current;
    return fast ? MoveMode::Run : MoveMode::Walk;
}

}  // namespace

int PoseLevel(Pose pose, MoveMode mode) {
    int m = int(mode);
    if (m == 5 || m > 7 || m < 0) return 0;
    switch (PoseClass(int(pose))) {
        case Pose::Lay: return 0;
        case Pose::Sit: return IsSlowMode(mode) ? 1 : 2;
        case Pose::Stand:
            if (IsSlowMode(mode)) return 3;
            return mode == MoveMode::Sprint ? 5 : 4;
    }
    return 0;
}

PoseAndMode PoseForLevel(int level, MoveMode currentMode) {
    switch (level) {
        case 1: return {Pose::Sit, StepMode(false, currentMode)};
        case 2: return {Pose::Sit, StepMode(true, currentMode)};
        case 3: return {Pose::Stand, StepMode(false, currentMode)};
        case 4: return {Pose::Stand, StepMode(true, currentMode)};
        case 5: return {Pose::Stand, MoveMode::Sprint};
        default: return {Pose::Lay, MoveMode::Walk};
    }
}

}  // namespace w9
