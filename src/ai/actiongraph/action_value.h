// The codes of an action graph (node types, the kinds of a parametrized step, control kinds, event
// types) with their stored numbers and labels, and the typed value that a node yields as its
// result and takes as its parameter.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/monster_id.h"

namespace w9 {

// What a node does; 1 to 4 name the node classes that carry an inner node, 5 to 26 the steps.
enum class GraphNodeType : std::int32_t {
    None = 0,
    Event = 1,
    Control = 2,
    Custom = 3,
    Parametrized = 4,
    Dummy = 5,
    EndOfSubAction = 6,
    StartRecord = 7,
    EndRecord = 8,
    Replay = 9,
    Primitive = 10,
    Go2Point = 11,
    StepTurn = 12,
    Aim = 13,
    Fire = 14,
    Wait = 15,
    Lay = 16,
    Sit = 17,
    Stand = 18,
    TakeAndDropGrenade = 19,
    Retreat = 20,
    Skip = 21,
    ReloadAmmo = 22,
    GetLastViewedEnemy = 23,
    ChooseEnemy = 24,
    FollowPlayer = 25,
    LookAround = 26,
};
inline constexpr int GraphNodeTypeCount = 27;
constexpr bool IsGraphNodeType(int value) { return value >= 0 && value < GraphNodeTypeCount; }
// The type's name: a new node's name and the editor's label ("Go2Point", "Follow player").
std::string_view GraphNodeTypeName(GraphNodeType type);

// What a parametrized step does with its parameter; 1 to 3 are the three derived classes.
enum class ParamActionType : std::int32_t {
    None = 0,
    Event = 1,
    Control = 2,
    Custom = 3,
    FireToMonster = 4,
    GetRoleOfEnemy = 5,
    GetDistToEnemy = 6,
};
inline constexpr int ParamActionTypeCount = 7;
constexpr bool IsParamActionType(int value) { return value >= 0 && value < ParamActionTypeCount; }
// "Event", "Control", "Custom", "Fire to monster", "GetRoleOfEnemy", "GetDistToEnemy".
std::string_view ParamActionTypeName(ParamActionType type);

enum class ControlType : std::int32_t { None = 0, If = 1, Switch = 2, Goto = 3 };
constexpr bool IsControlType(int value) { return value >= 0 && value <= 3; }
std::string_view ControlTypeName(ControlType type);

// What happened to a character, as its graph's handlers know it.
enum class ActionGraphEventType : std::int32_t {
    None = 0,
    GrenadeDown = 1,
    Sound = 2,
    GrenadeFly = 3,
    UnderFire = 4,
    Explosion = 5,
    WillBeHit = 6,
    EncounteredEnemy = 7,
    WeaponHasNoAmmo = 8,
    NoTarget = 9,
    LookAtSomeEnemy = 10,
    LightnessExceedLiminal = 11,
    LightnessBecameNormal = 12,
    Null = 13,
    DoorWasOpened = 14,
    FastTurn = 15,
};
inline constexpr int ActionGraphEventTypeCount = 16;
constexpr bool IsActionGraphEventType(int value) {
    return value >= 0 && value < ActionGraphEventTypeCount;
}
// The event's label ("GrenadeDown", "Weapon has no ammo", "Lightness  exceed liminal").
std::string_view ActionGraphEventTypeName(ActionGraphEventType type);
// How urgent an event of the type is; a global handler waits for the more urgent ones.
int ActionGraphEventPriority(ActionGraphEventType type);

enum class ActionValueType : std::int32_t {
    None = 0,
    Role = 1,
    DistanceClass = 2,
    Boolean = 3,
    Enemy = 4
};
constexpr bool IsActionValueType(int value) { return value >= 0 && value <= 4; }

// Role values: -1 for none, else one of the four roles.
enum class GraphRole : std::int32_t { None = -1, Scout = 0, Trooper = 1, Sniper = 2, Defender = 3 };
std::string_view GraphRoleName(int role);
// Distance classes: 0 none, 1 up to 20 m, 2 above 20 up to 80 m, 3 above 80 m.
enum class DistanceClass : std::int32_t { None = 0, Close = 1, Near = 2, Far = 3 };
std::string_view DistanceClassName(int distanceClass);
inline constexpr float CloseDistance = 20.0f;  // metres
inline constexpr float NearDistance = 80.0f;   // metres
// The class of a distance in metres; a negative distance counts as close.
DistanceClass ClassOfDistance(float metres);

// A typed result or parameter. For an enemy, Value is 1 when Enemy names someone and 0 when not;
// a character that has gone counts as none where the value is used.
struct ActionValue {
    ActionValueType Type = ActionValueType::None;
    std::int32_t Value = 0;
    MonsterId Enemy;

    static ActionValue Boolean(bool value) { return {ActionValueType::Boolean, value ? 1 : 0, {}}; }
    static ActionValue Role(int role) { return {ActionValueType::Role, role, {}}; }
    static ActionValue Distance(DistanceClass c) {
        return {ActionValueType::DistanceClass, static_cast<std::int32_t>(c), {}};
    }
    static ActionValue OfEnemy(MonsterId enemy) {
        return {ActionValueType::Enemy, enemy ? 1 : 0, enemy};
    }

    bool IsTrue() const;
    // The value's truth as a boolean value.
    bool AsBoolean() const;
    // A value of another type turns this one into a boolean of its truth; one of the same type
    // is copied.
    void Assign(const ActionValue& other);
    // Equal types compare their values; against a boolean the other is taken as its truth; other
    // differing types are unequal.
    friend bool operator==(const ActionValue& a, const ActionValue& b);
};

}  // namespace w9
