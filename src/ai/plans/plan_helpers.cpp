#include "ai/plans/plan_helpers.h"

#include <vector>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan.h"
#include "ai/subplans/sub_plan.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {
constexpr const char* NoRefKeyword = "NoRef";
}

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

Monster* FindAble(MonsterId id) {
    Monster* character = FindMonsterById(id, true);
    return character && IsAble(*character) ? character : nullptr;
}

bool HearsNoise(float distance, float radius) {
    return RandomUnit() < (radius - distance) / (radius * 0.5f);
}

void WatchNoise(Monster& character, GroupMember& member, const Vector3& point) {
    if (HasOrderOfType(member.Orders, CharacterOrderType::WatchPoint)) return;
    character.CancelActions(CancelScope::KeepUncancellable);
    MakeWatchPointOrder(member.Orders, point);
}

GroupMember* SendListenersToWatch(MemberList& members, Monster& source, float radius) {
    GroupMember* nearest = nullptr;
    Monster* nearestCharacter = nullptr;
    float nearestDistance = 0;
    for (GroupMember& member : members) {
        Monster* character = member.Find();
        if (!character) continue;
        float distance = Length(source.Position() - character->Position());
        if (!HearsNoise(distance, radius)) continue;
        if (!nearest) {
            nearest = &member, nearestCharacter = character, nearestDistance = distance;
        } else if (distance < nearestDistance) {
            WatchNoise(*nearestCharacter, *nearest, source.Position());
            nearest = &member, nearestCharacter = character, nearestDistance = distance;
        } else {
            WatchNoise(*character, member, source.Position());
        }
    }
    if (nearestCharacter) nearestCharacter->CancelActions(CancelScope::KeepUncancellable);
    return nearest;
}

GroupMember* NearestBlockedListener(MemberList& members, Monster& source, float radius) {
    GroupMember* nearest = SendListenersToWatch(members, source, radius);
    Monster* character = nearest ? nearest->Find() : nullptr;
    if (!character) return nullptr;
    if (!CanWalkStraightTo(*character, character->Position(), source.Position())) return nearest;
    WatchNoise(*character, *nearest, source.Position());
    return nullptr;
}

void ApproachNoise(Monster& character, GroupMember& member, const Vector3& point) {
    if (HasOrderOfType(member.Orders, CharacterOrderType::MoveNearPoint)) return;
    MakeMoveNearPointOrder(member.Orders, point, 1);
    MakeChangePoseOrder(member.Orders, character, int(Pose::Stand));
}

void StandAndRunOrders(AiGroup& group) {
    for (MonsterId id : MemberSnapshot(group)) {
        GroupMember* member = FindMember(group.Members(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character) continue;
        MakeChangePoseOrder(member->Orders, *character, int(Pose::Stand));
        RunOrders(*character, member->Orders, 0);
    }
}

void StopMembers(AiGroup& group, bool cancelActions) {
    for (GroupMember& member : group.Members()) {
        member.Orders.clear();
        if (Monster* character = member.Find(); character && cancelActions)
            character->CancelActions(CancelScope::KeepUncancellable);
    }
}

GroupMember* FindGroupMember(AiGroup* group, MonsterId character) {
    return group && character ? FindMember(group->Members(), character) : nullptr;
}

std::vector<MonsterId> MemberSnapshot(const AiGroup& group) {
    std::vector<MonsterId> ids;
    for (const GroupMember& member : group.Members()) ids.push_back(member.Character);
    return ids;
}

void AgeTargets(MemberList& targets, const AiGroup& group, float frameTime) {
    for (auto target = targets.begin(); target != targets.end();) {
        target->Timer -= frameTime;
        Monster* character = target->Find();
        if (character && IsAble(*character)) {
            ++target;
            continue;
        }
        for (const GroupMember& member : group.Members())
            if (Monster* found = member.Find(); found && character)
                found->RemoveShotsAt(*character);
        target = targets.erase(target);
    }
}

void ForgetTarget(MemberList& targets, AiGroup* group, Monster& character) {
    targets.remove_if([&](const GroupMember& entry) { return entry.Character == character.Id(); });
    if (group)
        for (const GroupMember& member : group->Members())
            if (Monster* found = member.Find()) found->RemoveShotsAt(character);
}

bool AddNewTargets(Plan& plan, MemberList& targets, MemberList& entries, bool setLastSeen) {
    bool added = false;
    for (GroupMember& entry : entries) {
        Monster* character = entry.Find();
        if (!character || FindMember(targets, entry.Character)) continue;
        GroupMember& target = targets.emplace_front(entry.Role, entry.Character);
        if (setLastSeen) target.LastSeenPosition = character->Position();
        for (auto& subPlan : plan.SubPlans()) subPlan->OnCharacterEvent(*character);
        added = true;
    }
    entries.clear();
    return added;
}

void RunSubPlanOrders(Plan& plan) {
    for (auto& subPlan : plan.SubPlans())
        for (GroupMember& member : subPlan->Members())
            if (Monster* character = member.Find(); character && !member.Orders.empty())
                RunOrders(*character, member.Orders, 0);
}

bool EveryMemberPlaced(Plan& plan) {
    AiGroup* group = plan.Group();
    if (plan.SubPlans().empty() || !group) return false;
    for (const GroupMember& member : group->Members()) {
        bool placed = false;
        for (auto& subPlan : plan.SubPlans())
            if (FindMember(subPlan->Members(), member.Character)) placed = true;
        if (!placed) return false;
    }
    return true;
}

void WriteMemberRef(TextStream& stream, const AiGroup* group, MonsterId member) {
    if (group && member) {
        int position = 0;
        for (const GroupMember& entry : group->Members()) {
            if (entry.Character == member) {
                stream.WriteInt(position);
                return;
            }
            ++position;
        }
    }
    stream.WriteKeyword(NoRefKeyword, false);
}

MonsterId ReadMemberRef(TextReader& reader, AiGroup* group) {
    if (reader.TestKeyword(NoRefKeyword)) return {};
    int position = reader.GetInt();
    if (!group || position < 0 || position >= int(group->Members().size())) return {};
    auto entry = group->Members().begin();
    std::advance(entry, position);
    return entry->Character;
}

float RouteLength(const ActionList& route) {
    float length = 0;
    for (const ActionNode& node : route)
        if (node.Is(ActionKind::Move)) length += Length(node.Destination - node.Origin);
    return length;
}

}  // namespace w9
