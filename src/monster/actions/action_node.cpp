#include "monster/actions/action_node.h"

#include <array>
#include <cmath>

namespace w9 {
namespace {

struct KindInfo {
    std::string_view Name;
    bool Divisible;
};

constexpr std::array<KindInfo, ActionKindCount> Kinds{{
    {"Move", true},
    {"Turn", true},
    {"PlayMotion", false},
    {"SetPose", false},
    {"Wait", true},
    {"Pause", true},
    {"FireAt", false},
    {"Marker", false},
    {"FireAtCharacter", false},
    {"ThrowGrenade", false},
    {"LaunchGrenade", false},
    {"PlantMine", false},
    {"DisarmMine", false},
    {"Aim", false},
    {"Reload", false},
    {"PickUp", false},
    {"ThrowItem", false},
    {"UseItem", false},
    {"ApplyItem", false},
    {"UseDoor", false},
    {"UseSwitch", false},
    {"LadderUp", true},
    {"LadderDown", false},
    {"MeleeAttack", false},
    {"ThrowKnife", true},
    {"MeetCharacter", false},
    {"Speak", false},
    {"HitReaction", false},
    {"Marker", false},
    {"Revive", true},
    {"Marker", false},
    {"TalkTo", false},
    {"LeaveSector", true},
    {"ResumeActionGraph", false},
    {"CustomAction", false},
    {"ReLock", false},
    {"MoveItem", false},
    {"WeaponCommand", false},
    {"WakeUp", false},
    {"Victory", true},
}};

}  // namespace

bool IsDivisibleKind(ActionKind kind) {
    int k = int(kind);
    return IsActionKind(k) && Kinds[k].Divisible;
}

std::string_view ActionKindName(ActionKind kind) {
    int k = int(kind);
    return IsActionKind(k) ? Kinds[k].Name : std::string_view{};
}

ActionNode::ActionNode(ActionData data) : Data(std::move(data)) {
    Divisible = IsDivisibleKind(Kind());
}

ActionNode::ActionNode(ActionData data, const Vector3& origin, const Vector3& destination,
                       float time)
    : ActionNode(std::move(data)) {
    Origin = origin;
    Destination = destination;
    Remaining = time;
    Total = time;
}

float ActionNode::ElapsedFraction() const {
    if (Total == 0 || !std::isfinite(Total)) return 1.0f;
    return 1.0f - Remaining / Total;
}

Vector3 ActionNode::PointAt(float fraction) const {
    return Origin + (Destination - Origin) * fraction;
}

void ActionNode::Rebase() {
    if (Total == 0 || Remaining >= Total) return;
    Origin = CurrentPoint();
    Total = Remaining;
}

void AppendActionNodes(ActionList& a, ActionList& b) { a.splice(a.end(), b); }

float SumActionDurations(const ActionList& list) {
    float sum = 0;
    for (const ActionNode& node : list) sum += node.Remaining;
    return sum;
}

}  // namespace w9
