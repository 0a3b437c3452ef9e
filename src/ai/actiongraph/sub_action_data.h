// What an action-graph node needs beyond its type: the walk it replays, the enemy it fires at,
// the event it handles, how it looks around. One kind of record per kind of node; the kind is
// the alternative of the variant, and its stored number is SubActionKind.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "ai/actiongraph/action_value.h"
#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "world/monster_id.h"

namespace w9 {

class StandartAction;
struct ActionLink;

// Something that happened to a character, handed to its graph. Whoever holds it owns it: the
// poster until the runner takes it, then the handler that handles it.
struct ActionGraphEvent {
    std::int32_t Euid = 0;
    ActionGraphEventType Type = ActionGraphEventType::None;
    int Priority = 0;
    MonsterId Data;    // the enemy of an EncounteredEnemy
    Vector3 Position;  // where it happened

    // A new event of the type with the type's priority and the next event number.
    static std::unique_ptr<ActionGraphEvent> Make(ActionGraphEventType type);
};

// The event number the next event takes; reading a saved event keeps it above every number read.
std::int32_t& NextEventEuid();

// Stored numbers of the kinds of sub-action data.
enum class SubActionKind : std::int32_t {
    Primitive = 0,  // no stored kind; the record of a "Primitive" step
    Simple = 2,
    Go = 3,
    Aim = 4,
    Fire = 5,
    Follow = 6,
    Event = 7,
    EndOfSubAction = 8,
    GetEnemy = 9,
    LookAround = 10,
};

// The previous pose of a pose change, or a plain option; -1 until set.
struct SASimpleData {
    std::int32_t Options = -1;
};

// The recorded walk of a Go2Point step or the recorded fire of a Fire step.
struct SAGoData {
    ActionList Actions;
    bool TillDefeated = true;  // not stored; the settings dialog and the route planner read it
};

// The data of an "Aim" step, which has none.
struct SAAimData {};
// The data of a "Primitive" step, which has none and is never set.
struct SAPrimitiveData {};

// The fire order of a "Fire to monster" step.
struct SAFireData {
    MonsterId Target;
    std::int32_t AimingType = 3;
    std::int32_t BurstType = 0;
    bool TillDefeated = false;  // fire again until the target is down
    Vector3 Start;              // a recorded fire line
    Vector3 End;
    std::int32_t BodyPart = 0;  // 1: the eye point
    std::int32_t ActionType = 30;
};

// Whom a "Follow player" step follows, how far behind, and whether it follows (1) or only
// measures (0).
struct SAFollowData {
    MonsterId Followed;
    float Distance = 0.4f;  // metres
    std::int32_t Mode = 1;
};

// The state of an event handler: the event it handles, the step the event interrupted and the
// steps put aside meanwhile. Copies own copies of the event and the steps.
struct SAEventData {
    std::unique_ptr<ActionGraphEvent> HandledEvent;
    StandartAction* FailedAction = nullptr;  // a node of the same graph
    ActionLink* FailedSubAction = nullptr;   // a sub-action link of the same graph
    ActionList PausedActions;
    bool Exception = false;  // handles an event of the one node it hangs under

    SAEventData() = default;
    SAEventData(const SAEventData& other);
    SAEventData& operator=(const SAEventData& other);
    SAEventData(SAEventData&&) noexcept = default;
    SAEventData& operator=(SAEventData&&) noexcept = default;
};

// The periodic sub-action that an "EndOfSubAction" step closes.
struct SAEndOfSubActionData {
    ActionLink* SubActionLink = nullptr;
};

// Which enemy a "ChooseEnemy" step wants: a distance class (0 any) and a role (kept, unused).
struct SAGetEnemyData {
    std::int32_t NeededDist = 0;
    std::int32_t NeededRole = -1;
};

// How long (seconds) and how wide (radians) a "Look around" step turns.
struct SALookAroundData {
    float Time = 4.0f;
    float Range = 1.5707964f;
};

// None (monostate) or one kind of data. A copy is a full copy (the settings dialog edits one).
using SubActionData =
    std::variant<std::monostate, SASimpleData, SAGoData, SAAimData, SAPrimitiveData, SAFireData,
                 SAFollowData, SAEventData, SAEndOfSubActionData, SAGetEnemyData, SALookAroundData>;

SubActionKind KindOf(const SubActionData& data);
// Whether the data has been configured (a Go2Point's walk recorded, a fire target chosen).
bool IsSet(const SubActionData& data);
// Back to the defaults of its kind, dropping what it holds.
void ResetData(SubActionData& data);

}  // namespace w9
