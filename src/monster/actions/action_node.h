// One step of a character's action queue: the common times and points, and the data of its kind.
// The data is a variant whose alternatives stand in the order of the kinds, so that the index of
// the alternative is the kind.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <variant>

#include "core/math/vector.h"
#include "monster/actions/action_kind.h"
#include "monster/actions/action_records.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

// A remaining time of exactly this marks a node whose times come from its animation when it is
// appended or reaches the head.
inline constexpr float TimeFromAnimation = 11111.0f;
// A total time of exactly this marks a node without an end of its own.
inline constexpr float UnboundedTime = 1000000.0f;

// Whether a SetPose node first tests that the pose fits.
enum class PoseCheck : int { Plain = 0, TestFirst = 1, TestFailed = 2 };

// The commands of a WeaponCommand node, as stored.
namespace weapon_command {
inline constexpr int PlanMarker = 0;  // separates planned orders, does nothing
inline constexpr int ReloadNow = 1;
inline constexpr int ReissueOrder = 2;
inline constexpr int ReadyWeapon = 3;
inline constexpr int ReplayMenuCommand = 4;  // the menu command of the node's record
}  // namespace weapon_command

namespace action {

struct Move {
    int Animation = 0;
    int Group = 0;      // nonzero groups steps that the path smoothing may join
    MonsterId Blocker;  // the character a detour leg goes round
};
struct Turn {
    int Animation = 0;
    int Group = 0;  // -1: no turn animation
    MonsterId Blocker;
};
struct PlayMotion {
    int Animation = 0;
    std::optional<DirectionPair> Directions;
};
struct SetPose {
    Pose Wanted = Pose::Stand;
    MoveMode Mode = MoveMode::Walk;
    PoseCheck Check = PoseCheck::Plain;
};
struct Wait {
    FireMode WatchMode = FireMode::None;  // a mode that aims watches aiming, else plain waiting
    bool Endless = false;
};
struct Pause {
    MonsterId WaitedFor;
};
struct FireAt {
    FireRecord Fire;
};
struct Marker7 {};
struct FireAtCharacter {
    MonsterId Target;
    std::optional<ShotPlan> Plan;  // made on demand
};
struct ThrowGrenade {
    ThrowOrder Throw;
};
struct LaunchGrenade {
    std::optional<LaunchRecord> Launch;  // none once the round has left
    bool Snap = false;                   // a snap shot from the hip
};
struct PlantMine {
    int Mode = 0;  // 0 or 2 at the destination (2: a mine with a second point), 1 the second point
    std::int32_t Mine = -1;  // the mine planted by the first node of a wire mine
};
struct DisarmMine {
    std::int32_t Mine = -1;
};
struct Aim {
    FireMode AimMode = FireMode::None;
    int Option = 0;  // nonzero: the alternative movement mode; the first byte of a class 8 weapon
};
struct Reload {
    bool Launcher = false;
    bool SoundPlayed = false;
};
struct PickUp {
    std::int32_t GroundObject = -1;
    std::int32_t NamedObject = -1;  // the object when GroundObject is -1
};
struct ThrowItem {
    ItemThrowRecord Throw;
};
struct UseItem {
    int PocketKind = 0;
    bool PutOn = false;
};
struct ApplyItem {
    int Effect = 0;  // 1: camouflage refreshed
};
struct UseDoor {
    int Door = 0;
    int WantedState = 0;
};
struct UseSwitch {
    int Switch = 0;
};
struct LadderUp {
    bool Climb = true;  // false: the step off at the top
    int Ladder = -1;
};
struct LadderDown {
    bool Climb = true;  // false: the step onto the ladder at the top
    int Ladder = -1;
};
struct MeleeAttack {
    MeleeAttackRecord Melee;
};
struct ThrowKnife {
    MonsterId Target;
    std::int32_t GroundObject = -1;
};
struct MeetCharacter {
    MonsterId Partner;
};
struct Speak {
    std::string Text;
};
struct HitReaction {
    int Reaction = 0;  // 1 knocked down, 2 hurt while aiming, other values hurt
};
struct Marker28 {};
struct Revive {
    MonsterId Patient;  // none once the care has ended
    bool FirstCall = true;
};
struct Marker30 {};
struct TalkTo {
    MonsterId Partner;
    int Turns = 0;
};
struct LeaveSector {};
struct ResumeActionGraph {};
// A step of an action graph: a marker whose word tells the graph what to do when the queue
// reaches it (the runner's GraphMarkerWord), or the mark that a pick-up throws its item away.
struct CustomAction {
    int Action = 0;          // the word
    std::int32_t Node = -1;  // the AUID of the graph node that put the marker
};
struct ReLock {
    bool ClearJam = true;  // the re-lock also clears a jam
};
struct MoveItem {
    MoveItemRecord Move;
};
struct WeaponCommand {
    int Command = weapon_command::PlanMarker;
    std::optional<MenuCommandRecord> Menu = std::nullopt;  // with ReplayMenuCommand
};
struct WakeUp {};
struct Victory {};

}  // namespace action

using ActionData =
    std::variant<action::Move, action::Turn, action::PlayMotion, action::SetPose, action::Wait,
                 action::Pause, action::FireAt, action::Marker7, action::FireAtCharacter,
                 action::ThrowGrenade, action::LaunchGrenade, action::PlantMine, action::DisarmMine,
                 action::Aim, action::Reload, action::PickUp, action::ThrowItem, action::UseItem,
                 action::ApplyItem, action::UseDoor, action::UseSwitch, action::LadderUp,
                 action::LadderDown, action::MeleeAttack, action::ThrowKnife, action::MeetCharacter,
                 action::Speak, action::HitReaction, action::Marker28, action::Revive,
                 action::Marker30, action::TalkTo, action::LeaveSector, action::ResumeActionGraph,
                 action::CustomAction, action::ReLock, action::MoveItem, action::WeaponCommand,
                 action::WakeUp, action::Victory>;
static_assert(std::variant_size_v<ActionData> == ActionKindCount);

struct ActionNode {
    ActionData Data;
    float Remaining = 0;  // seconds left, counting down while the node runs
    float Total = 0;      // the full duration in seconds
    Vector3 Destination;  // end point, or end angles for a Turn
    Vector3 Origin;       // start point or angles
    bool Divisible = false;
    bool Cancellable = true;
    std::int32_t NetworkId = -1;

    ActionNode() = default;
    // A node of the data's kind with the divisible flag of that kind.
    explicit ActionNode(ActionData data);
    ActionNode(ActionData data, const Vector3& origin, const Vector3& destination, float time);

    ActionKind Kind() const { return static_cast<ActionKind>(Data.index()); }
    bool Is(ActionKind kind) const { return Kind() == kind; }
    template <class T>
    T* As() {
        return std::get_if<T>(&Data);
    }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&Data);
    }

    bool HasStarted() const { return Remaining != Total; }
    // The local text that names the step on the HUD, or -1 when it shows no name.
    int GetNameText() const;
    // Elapsed share of the node, 0 before it runs and 1 at its end; 1 for a node of no time.
    float ElapsedFraction() const;
    // The point on the line from the origin to the destination at an elapsed share.
    Vector3 PointAt(float fraction) const;
    Vector3 CurrentPoint() const { return PointAt(ElapsedFraction()); }
    // A node that has partly run starts again from where it is, with what is left as its time.
    void Rebase();
};

// A list of nodes: the queue itself, or a plan that nobody has queued yet. Node addresses stay
// put while nodes are added, moved between lists and removed around them.
using ActionList = std::list<ActionNode>;

// The local text that names a move of the pose and walk type on the HUD, or -1.
int MoveNameText(Pose pose, MoveMode mode);
// The name of a step of the kind when it is no move; ladders by their climb up.
int ActionKindNameText(ActionKind kind);

// Links b behind a; b is left empty.
void AppendActionNodes(ActionList& a, ActionList& b);
// The sum of the remaining times.
float SumActionDurations(const ActionList& list);

}  // namespace w9
