#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/item_scoring.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/squad_ai_state.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float NoDistance = 1000000.0f;
constexpr int RetreatPlanType = 10;
constexpr int NoWeaponPlanType = 11;

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

std::vector<MonsterId> MemberIds(const AiGroup& group) {
    std::vector<MonsterId> ids;
    for (const GroupMember& member : group.Members()) ids.push_back(member.Character);
    return ids;
}

// Moves the character into the special group of the slot, making it on first use.
void MoveToSpecialGroup(Monster& character, int& slot, int side, int planType) {
    SquadAiState& state = *SquadAi();
    AiGroup* special = state.Group(side, slot);
    int index = MoveCharacterToGroup(character.Id(), special);
    if (special) return;
    slot = index;
    AiGroup* made = state.Group(side, index);
    if (!made) return;
    made->SetBehaviourInfo(BehaviourInfo{});
    AreaTreeNode* none = nullptr;
    PushGroupPlan(*made, planType, none, 0);
}

bool HasUsableFirearm(const Monster& character) {
    for (Item* item : CollectInventoryItems(character, 100)) {
        if (item->Kind() != ItemKind::Weapon || item->Type().Firing.Class == WeaponClass::Launcher)
            continue;
        if (HasCompatibleRounds(character, *item)) return true;
    }
    return false;
}

bool HasBayonetAnywhere(const Monster& character) {
    return FindBayonet(character) || FindInHandBayonet(character);
}

void SortOutMember(int side, Monster& character) {
    SquadAiState& state = *SquadAi();
    SideAiState& sideState = state.Sides[side];
    if (character.AssignedToGroup() == -1) {
        if (IsAble(character)) ChooseGroupForCharacter(character);
        return;
    }
    if (!IsAble(character) || !state.SideAtWar) return;
    AiGroup* group = sideState.Group(character.AssignedToGroup());
    if (!group || group->Index() == sideState.RetreatGroup) return;
    if (group->Behaviour().Kind == int(BehaviourKind::OwnOrders)) return;
    const MonsterBody& body = character.Body();
    bool hurt = body.Health < 0.3f * body.MaxHealth || (character.CannotWalk() && body.HeadWounded);
    if (hurt) return MoveToSpecialGroup(character, sideState.RetreatGroup, side, RetreatPlanType);
    if (group->Index() == sideState.NoWeaponGroup) return;
    float arms = character.ArmCondition();
    if (arms >= 0.5f && (AiOf(character).WeaponCheckTimer < 0 || character.IsHeldWeaponReady()))
        return;
    // The one who carries what a multiplayer scenario is played for keeps out of the fight.
    const Item* held = character.ItemInHand();
    bool carrier = held && IsScenarioObjectiveItem(*held);
    bool disarmed = carrier || arms < 0.5f ||
                    (!HasUsableFirearm(character) && !HasBayonetAnywhere(character) &&
                     !IsEnemyCloseOrUnarmed(character));
    if (disarmed) MoveToSpecialGroup(character, sideState.NoWeaponGroup, side, NoWeaponPlanType);
}

bool ShareTarget(Plan& a, Plan& b) {
    MemberList* first = a.GetMembers();
    MemberList* second = b.GetMembers();
    if (!first || !second) return false;
    for (const GroupMember& x : *first)
        if (FindMember(*second, x.Character)) return true;
    return false;
}

void MergeGroups(SideAiState& side) {
    for (std::size_t j = 0; j < side.Groups.size(); ++j)
        for (std::size_t i = j + 1; i < side.Groups.size(); ++i) {
            AiGroup* a = side.Group(int(j));
            AiGroup* b = side.Group(int(i));
            if (!a || !b || !a->TopPlan() || !b->TopPlan()) continue;
            if (a->Members().empty() || b->Members().empty()) continue;
            if (a->CountAbleMembers() > 6 || b->CountAbleMembers() > 6) continue;
            if (a->Behaviour().Kind != b->Behaviour().Kind) continue;
            if (!ShareTarget(*a->TopPlan(), *b->TopPlan())) continue;
            MemberList targets;
            for (const GroupMember& target : *b->TopPlan()->GetMembers())
                targets.emplace_back(target.Role, target.Character);
            a->TopPlan()->AcceptAttackTargets(targets);
            MoveCharactersToGroup(MemberIds(*b), a);
        }
}

void AbsorbGroups(SideAiState& side) {
    for (std::size_t e = 0; e < side.Groups.size(); ++e) {
        AiGroup* small = side.Group(int(e));
        Plan* plan = small ? small->TopPlan() : nullptr;
        if (!plan || plan->State() != PlanState::Calm || plan->Type() == PlanType::CheckPointRound)
            continue;
        if (small->CountAbleMembers() >= 3) continue;
        for (std::size_t g = e + 1; g < side.Groups.size(); ++g) {
            AiGroup* other = side.Group(int(g));
            small = side.Group(int(e));
            if (!other || !small || !small->TopPlan() || !other->TopPlan()) continue;
            PlanType type = other->TopPlan()->Type();
            if (type != small->TopPlan()->Type() && type != PlanType::Watch) continue;
            if (other->Members().empty()) continue;
            if (other->Behaviour().Kind != small->Behaviour().Kind) continue;
            if (small->CountAbleMembers() + other->CountAbleMembers() >= 6) continue;
            MoveCharactersToGroup(MemberIds(*other), small);
        }
    }
}

void SplitGroups(SideAiState& side) {
    std::size_t count = side.Groups.size();
    for (std::size_t index = 0; index < count; ++index) {
        AiGroup* group = side.Group(int(index));
        if (!group || !group->TopPlan() || group->TopPlan()->State() != PlanState::Calm) continue;
        int able = group->CountAbleMembers();
        if (able <= 5) continue;
        std::vector<MonsterId> ids = MemberIds(*group);
        ids.resize(std::size_t(able / 2));
        MoveCharactersToGroup(ids, nullptr);
    }
}

void PeelOffTowardsPlayer(int side, SideAiState& sideState) {
    int local = LocalSideIndex();
    if (local < 0 || local >= SideCount() || SideRelation(local, side) != Relation::Enemy) return;
    bool seen = false;
    for (MonsterId id : SideMemberIds(local))
        // Seen means spotted by a member of the side now; what the side is shown of the player's
        // people is not its sight.
        if (Monster* member = FindMonsterById(id, true); member && member->SpottedBy(side))
            seen = true;
    if (!seen) return;
    struct Candidate {
        MonsterId Id;
        float Distance;
    };
    std::vector<Candidate> flankers;
    int near = 0;
    for (std::size_t index = 0; index < sideState.Groups.size(); ++index) {
        AiGroup* group = sideState.Group(int(index));
        if (!group) continue;
        for (const GroupMember& member : group->Members()) {
            Monster* character = member.Find();
            if (!character) continue;
            float distance = NearestPlayerMemberDistanceSq(*character);
            if (distance >= NoDistance) continue;
            ++near;
            if (group->Behaviour().Kind == int(BehaviourKind::Flanking))
                flankers.push_back({member.Character, distance});
        }
    }
    int k = int(flankers.size());
    if (near + 1 >= 2 * k) return;
    int n = k - near / 2;
    if (!PlainAiBehaviour() && n < 3) n = 3;
    // The nearest n; a nearer one takes the place of one member at the greatest distance.
    std::vector<Candidate> picked;
    for (const Candidate& candidate : flankers) {
        if (int(picked.size()) < n) {
            picked.push_back(candidate);
            continue;
        }
        auto farthest = picked.begin();
        for (auto at = picked.begin(); at != picked.end(); ++at)
            if (at->Distance > farthest->Distance) farthest = at;
        if (candidate.Distance < farthest->Distance) *farthest = candidate;
    }
    std::vector<MonsterId> ids;
    for (const Candidate& candidate : picked) ids.push_back(candidate.Id);
    int index = MoveCharactersToGroup(ids, nullptr);
    if (AiGroup* group = sideState.Group(index)) group->SetBehaviourInfo(BehaviourInfo{});
}

void RemoveFallen(SideAiState& side) {
    for (std::size_t index = 0; index < side.Groups.size(); ++index) {
        AiGroup* group = side.Group(int(index));
        if (!group) continue;
        for (MonsterId id : MemberIds(*group)) {
            Monster* character = FindMonsterById(id, true);
            if (character && IsAble(*character)) continue;
            group->RemoveMember(id);
            if (character) character->SetAssignedToGroup(-1);
        }
    }
}

}  // namespace

int ChooseGroupForCharacter(Monster& character) {
    SquadAiState& state = *SquadAi();
    int side = character.SideIndex();
    SideAiState* sideState = state.Side(side);
    if (!sideState) return -1;
    AiGroup* best = nullptr;
    float bestDistance = 0;
    for (MonsterId id : SideMemberIds(side)) {
        Monster* member = FindMonsterById(id, true);
        if (!member || member->IsIncapacitated()) continue;
        int index = member->AssignedToGroup();
        if (index == character.AssignedToGroup()) continue;
        if (index == sideState->RetreatGroup || index == sideState->NoWeaponGroup) continue;
        AiGroup* group = sideState->Group(index);
        if (!group) continue;
        float distance = LengthSquared(member->Position() - character.Position());
        if (!best || distance < bestDistance) best = group, bestDistance = distance;
    }
    return MoveCharacterToGroup(character.Id(), best);
}

void UpdateSideGroups(int side) {
    SquadAiState* state = SquadAi();
    SideAiState* sideState = state ? state->Side(side) : nullptr;
    if (!sideState || sideState->Groups.empty()) return;
    for (MonsterId id : SideMemberIds(side))
        if (Monster* character = FindMonsterById(id, true);
            character && character->SideIndex() == side)
            SortOutMember(side, *character);
    MergeGroups(*sideState);
    AbsorbGroups(*sideState);
    SplitGroups(*sideState);
    PeelOffTowardsPlayer(side, *sideState);
    RemoveFallen(*sideState);
}

}  // namespace w9
