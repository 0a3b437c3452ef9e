// Poses and movement modes of a character, and the six pose levels through which a change of
// pose walks.
#pragma once

namespace w9 {

// Stored values; 3, 4 and 5 are variants of Lay, Sit and Stand (the class is the value modulo 3).
enum class Pose : int { Lay = 0, Sit = 1, Stand = 2 };

// Stored values of a character's walk type and of the mode of a pose change.
enum class MoveMode : int {
    Walk = 0,
    Run = 1,
    Sprint = 2,
    BackStep = 3,
    SideStep = 4,
    SideStepLying = 5,
    Creep = 6,
    RunCreep = 7,
};

inline constexpr int PoseCount = 3;

constexpr Pose PoseClass(int pose) { return static_cast<Pose>(((pose % 3) + 3) % 3); }
constexpr bool IsCreeping(MoveMode mode) {
    return mode == MoveMode::Creep || mode == MoveMode::RunCreep;
}
constexpr bool IsBackOrSideStep(MoveMode mode) {
    return mode == MoveMode::BackStep || mode == MoveMode::SideStep ||
           mode == MoveMode::SideStepLying;
}

// A pose and mode as one step of a pose change.
struct PoseAndMode {
    Pose PoseValue = Pose::Stand;
    MoveMode Mode = MoveMode::Walk;
    friend constexpr bool operator==(const PoseAndMode&, const PoseAndMode&) = default;
};

// The level 0 to 5 of a pose and mode: lying, sitting slow and fast, standing slow, fast and
// sprinting. Mode 5 and modes above 7 count as lying in any pose.
int PoseLevel(Pose pose, MoveMode mode);
// The pose and mode of a level, keeping what it can of the character's current mode.
PoseAndMode PoseForLevel(int level, MoveMode currentMode);

}  // namespace w9
