// A character order: one step of a character's behaviour list, such as going to a point,
// attacking a character or taking cover. Plans and sub-plans keep such lists in their members'
// entries and run them every tactical frame; an order never acts on the world itself, it hands
// action lists to the character's queue and is run again once the queue is empty.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <variant>

#include "ai/group_member.h"
#include "core/math/vector.h"
#include "monster/actions/action_records.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class Random;
class TextReader;
class TextStream;
struct CheckPoint;

// Stored numbers of the order types.
enum class CharacterOrderType : std::int32_t {
    ApproachCharacter = 0,
    GoToPoint = 1,
    GoToPointFreely = 2,
    MoveNearPoint = 3,
    ChaseCharacter = 4,
    ChangePose = 5,
    AimAtPoint = 6,
    WatchPoint = 7,
    GrenadeAtGroup = 8,
    AttackCharacter = 9,
    Unused10 = 10,  // no callbacks: ends at once
    SweepFireAtGroup = 11,
    FireAlongLine = 12,
    StepFacingCharacter = 13,
    StepToPoint = 14,
    WaitStoredTime = 15,
    WalkStraightTo = 16,
    StepOutToFire = 17,
    HoldWhileTargeted = 18,
    GoToPointCautiously = 19,
    SearchGroundAndWait = 20,
    PickUpGroundObject = 21,
    LeaveSector = 22,
    IdleWatch = 23,
    TakeCover = 24,
    LauncherShotAtPoint = 25,
    CautiousAlias26 = 26,  // loads with the behaviour of GoToPointCautiously
    TimeLimit = 27,
    LockPose = 28,
    ThrowAtPoint = 29,
    GoToPointOrPlace = 30,
    RunToPoint = 31,
};
inline constexpr int CharacterOrderTypeCount = 32;

// The watched point's aim mode and the seconds left (WatchPoint).
struct WatchRecord {
    FireMode AimMode = FireMode::None;
    float TimeLeft = 0;
};
// The targets swept and whether the shot went (SweepFireAtGroup).
struct SweepRecord {
    MemberList Targets;
    bool Done = false;
};
// The 4 m line fired along (FireAlongLine).
struct FireLineRecord {
    Vector3 From;
    Vector3 To;
    bool Done = false;
    bool AimingOnly = false;
};
// Where a step out to fire goes and whom it is for (StepOutToFire).
struct StepOutRecord {
    MoveMode Gait = MoveMode::Walk;
    w9::Pose Pose = w9::Pose::Lay;
    MonsterId Target;
    Vector3 TargetPoint;
};
// An exit rectangle of the sector, its corners in order round it (LeaveSector).
struct ExitRectangle {
    std::array<Vector3, 4> Corners;
};
// The everyday life of a watcher (IdleWatch).
struct IdleWatchRecord {
    float ThreatTimer = 2.5f;  // seconds
    MonsterId Threat;
    bool PhraseSaid = false;
    const CheckPoint* Point = nullptr;  // the level's point, or none
    float Wait = 0;                     // seconds; -1 when cut short
    bool Alerted = false;
    MemberList RecentPartners;  // newest first, at most 3
};
// A grenade thrown once at a point (ThrowAtPoint).
struct ThrowAtPointRecord {
    bool Done = false;
    Vector3 Point;
};
// A ground object by its id (PickUpGroundObject); -1 for none.
struct GroundObjectRef {
    std::int32_t Object = -1;
};

// The data of an order, by type: nothing, a number (route option, pose, aim mode, flag,
// milliseconds), a character, a list of targets (GrenadeAtGroup) or a record the order owns.
using OrderData = std::variant<std::monostate, std::int32_t, MonsterId, WatchRecord, MemberList,
                               SweepRecord, FireLineRecord, StepOutRecord, ExitRectangle,
                               IdleWatchRecord, ThrowAtPointRecord, GroundObjectRef>;

// The behaviour of an order's type. Update answers true while the order is busy; an order
// without one ends on its first run. Notify is called for the head order of each member of a
// sub-plan when a character event is broadcast. Save and Load write and read the data; the
// default form is one integer. Update draws its random numbers from the generator it is given:
// the game's in a real step, a copy of it in a trial run.
struct OrderCallbacks {
    bool (*Update)(Monster& character, CharacterOrder& order, int flag, Random& random) = nullptr;
    void (*Notify)(Monster& character, CharacterOrder& order, Monster& other) = nullptr;
    void (*OnEvent)(Monster& character, CharacterOrder& order, int value) = nullptr;
    void (*Save)(TextStream& stream, const OrderData& data) = nullptr;
    OrderData (*Load)(TextReader& reader) = nullptr;
};

struct CharacterOrder {
    CharacterOrder() = default;
    // An order of the type with that type's behaviour.
    CharacterOrder(CharacterOrderType type, const Vector3& position, OrderData data);

    CharacterOrderType Type = CharacterOrderType::ApproachCharacter;
    Vector3 Position;  // TimeLimit keeps its duration in all three components
    OrderData Data;
    OrderCallbacks Callbacks;

    // The data as the alternative, or null.
    template <class T>
    T* DataAs() {
        return std::get_if<T>(&Data);
    }
    template <class T>
    const T* DataAs() const {
        return std::get_if<T>(&Data);
    }
    // The integer data, or 0.
    std::int32_t Number() const;
    // The character the data names, when it is still there (dead or alive).
    Monster* DataCharacter() const;
};

// The behaviour of a type: 10 has none, 26 has that of GoToPointCautiously.
OrderCallbacks CallbacksForType(CharacterOrderType type);
// Makes an order and puts it in front of the list; the new head.
CharacterOrder& PushOrder(OrderList& list, CharacterOrderType type, const Vector3& position = {},
                          OrderData data = {});

// One step of the list for a character whose queue is empty (or whose head order is a time
// limit that keeps counting while it acts). True while the list is busy in this frame. The
// orders draw from the generator given, or from the game's.
bool RunOrders(Monster& character, OrderList& list, int flag, Random& random);
bool RunOrders(Monster& character, OrderList& list, int flag);
// Calls each order's update with flag 0 until one is busy; removes nothing.
bool PollOrders(Monster& character, OrderList& list, Random& random);
// How long the character's queue and what the orders would queue after it take. The orders are
// tried on a copy of the list and an emptied queue, drawing from a copy of the game's generator:
// the queue, the position and the generator stay as they were.
float TrialFinishTime(Monster& character, const OrderList& orders);
bool HasOrderOfType(const OrderList& list, CharacterOrderType type);
CharacterOrder* FindOrderOfType(OrderList& list, CharacterOrderType type);

// The "PP" records of a list, head first; reading stops at the first word that is not "PP".
void SaveOrder(TextStream& stream, const CharacterOrder& order);
void SaveOrderList(TextStream& stream, const OrderList& list);
OrderList LoadOrderList(TextReader& reader);

// The data forms the types share.
void SaveNumberData(TextStream& stream, const OrderData& data);
OrderData LoadNumberData(TextReader& reader);
void SaveCharacterData(TextStream& stream, const OrderData& data);
OrderData LoadCharacterData(TextReader& reader);

}  // namespace w9
