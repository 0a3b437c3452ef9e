// The kinds of the steps of a character's action queue, with their stored numbers.
#pragma once

#include <string_view>

namespace w9 {

enum class ActionKind : int {
    Move = 0,
    Turn = 1,
    PlayMotion = 2,
    SetPose = 3,
    Wait = 4,
    Pause = 5,
    FireAt = 6,
    Marker7 = 7,
    FireAtCharacter = 8,
    ThrowGrenade = 9,
    LaunchGrenade = 10,
    PlantMine = 11,
    DisarmMine = 12,
    Aim = 13,
    Reload = 14,
    PickUp = 15,
    ThrowItem = 16,
    UseItem = 17,
    ApplyItem = 18,
    UseDoor = 19,
    UseSwitch = 20,
    LadderUp = 21,
    LadderDown = 22,
    MeleeAttack = 23,
    ThrowKnife = 24,
    MeetCharacter = 25,
    Speak = 26,
    HitReaction = 27,
    Marker28 = 28,
    Revive = 29,
    Marker30 = 30,
    TalkTo = 31,
    LeaveSector = 32,
    ResumeActionGraph = 33,
    CustomAction = 34,
    ReLock = 35,
    MoveItem = 36,
    WeaponCommand = 37,
    WakeUp = 38,
    Victory = 39,
};

inline constexpr int ActionKindCount = 40;

// Whether a node of the kind may be cut in the middle of its run.
bool IsDivisibleKind(ActionKind kind);
std::string_view ActionKindName(ActionKind kind);
// Whether a stored number names a kind (0 to 39).
constexpr bool IsActionKind(int value) { return value >= 0 && value < ActionKindCount; }

}  // namespace w9
