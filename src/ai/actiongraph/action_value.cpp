#include "ai/actiongraph/action_value.h"

#include <array>

namespace w9 {

std::string_view GraphNodeTypeName(GraphNodeType type) {
    static constexpr std::array<std::string_view, GraphNodeTypeCount> Names = {
        "None",         "Event",         "Control",        "Custom",
        "Parametrized", "Dummy",         "EndOfSubAction", "StartRecord",
        "EndRecord",    "Replay",        "Primitive",      "Go2Point",
        "StepTurn",     "Aim",           "Fire",           "Wait",
        "Lay",          "Sit",           "Stand",          "Take and drop grenade",
        "Retreat",      "Skip",          "ReloadAmmo",     "GetLastViewedEnemy",
        "ChooseEnemy",  "Follow player", "Look around"};
    int index = static_cast<int>(type);
    return IsGraphNodeType(index) ? Names[index] : std::string_view{};
}

std::string_view ParamActionTypeName(ParamActionType type) {
    static constexpr std::array<std::string_view, ParamActionTypeCount> Names = {
        "None",           "Event",         "Control", "Custom", "Fire to monster",
        "GetRoleOfEnemy", "GetDistToEnemy"};
    int index = static_cast<int>(type);
    return IsParamActionType(index) ? Names[index] : std::string_view{};
}

std::string_view ControlTypeName(ControlType type) {
    static constexpr std::array<std::string_view, 4> Names = {"None", "If", "Switch", "Goto"};
    int index = static_cast<int>(type);
    return IsControlType(index) ? Names[index] : std::string_view{};
}

std::string_view ActionGraphEventTypeName(ActionGraphEventType type) {
    static constexpr std::array<std::string_view, ActionGraphEventTypeCount> Names = {
        "None",
        "GrenadeDown",
        "Sound",
        "GrenadeFly",
        "UnderFire",
        "Explosion",
        "WillBeHit",
        "EncounteredEnemy",
        "Weapon has no ammo",
        "NoTarget",
        "LookAtSomeEnemy",
        "Lightness  exceed liminal",
        "Lightness became normal",
        "NULL",
        "Door was opened",
        "FastTurn"};
    int index = static_cast<int>(type);
    return IsActionGraphEventType(index) ? Names[index] : std::string_view{};
}

int ActionGraphEventPriority(ActionGraphEventType type) {
    switch (type) {
        case ActionGraphEventType::GrenadeDown:
        case ActionGraphEventType::Sound: return -1;
        case ActionGraphEventType::GrenadeFly:
        case ActionGraphEventType::UnderFire: return 8;
        case ActionGraphEventType::Explosion:
        case ActionGraphEventType::WillBeHit: return 7;
        case ActionGraphEventType::EncounteredEnemy: return 6;
        case ActionGraphEventType::WeaponHasNoAmmo: return 5;
        case ActionGraphEventType::NoTarget: return 3;
        default: return 0;
    }
}

std::string_view GraphRoleName(int role) {
    static constexpr std::array<std::string_view, 4> Names = {"Scout", "Trooper", "Sniper",
                                                              "Defender"};
    return role >= 0 && role < 4 ? Names[role] : std::string_view{"None"};
}

std::string_view DistanceClassName(int distanceClass) {
    static constexpr std::array<std::string_view, 4> Names = {"None", "Close", "Near", "Far"};
    return distanceClass >= 0 && distanceClass < 4 ? Names[distanceClass] : Names[0];
}

DistanceClass ClassOfDistance(float metres) {
    if (metres <= CloseDistance) return DistanceClass::Close;
    if (metres <= NearDistance) return DistanceClass::Near;
    return DistanceClass::Far;
}

bool ActionValue::AsBoolean() const {
    switch (Type) {
        case ActionValueType::Role: return Value != -1;
        case ActionValueType::DistanceClass:
        case ActionValueType::Enemy: return Value != 0;
        case ActionValueType::Boolean: return Value == 1;
        default: return false;
    }
}

bool ActionValue::IsTrue() const { return AsBoolean(); }

void ActionValue::Assign(const ActionValue& other) {
    if (other.Type == Type) {
        Value = other.Value;
        Enemy = other.Enemy;
        return;
    }
    *this = Boolean(other.AsBoolean());
}

bool operator==(const ActionValue& a, const ActionValue& b) {
    if (a.Type == b.Type) {
        if (a.Type == ActionValueType::Enemy && a.Enemy && b.Enemy) return a.Enemy == b.Enemy;
        return a.Value == b.Value;
    }
    if (a.Type == ActionValueType::Boolean) return a.Value == (b.AsBoolean() ? 1 : 0);
    if (b.Type == ActionValueType::Boolean) return b.Value == (a.AsBoolean() ? 1 : 0);
    return false;
}

}  // namespace w9
