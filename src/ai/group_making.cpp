#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/squad_ai_state.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/squad_member_table.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

// The lowest slot that is empty or holds a group without members, and is neither the retreat
// nor the no-weapon group's; a new slot at the end when every one is taken.
int FindFreeSlot(SideAiState& side) {
    for (int slot = 0; slot < int(side.Groups.size()); ++slot) {
        if (slot == side.RetreatGroup || slot == side.NoWeaponGroup) continue;
        if (!side.Groups[slot] || side.Groups[slot]->Members().empty()) return slot;
    }
    side.Groups.emplace_back();
    return int(side.Groups.size()) - 1;
}

bool SideIsAtWarWithAnyone(int side) {
    for (int other = 0; other < SideCount(); ++other)
        if (SideRelation(side, other) == Relation::Enemy) return true;
    return false;
}

AreaTreeNode* FirstLeaf() {
    AreaTreeNode* node = AreaTreeRoot();
    while (node) {
        AreaTreeNode* child = nullptr;
        for (auto& candidate : node->Children)
            if (candidate) {
                child = candidate.get();
                break;
            }
        if (!child) break;
        node = child;
    }
    return node;
}

}  // namespace

int CreateAiGroup(int side, std::vector<MonsterId>& characters, int behaviourKind, int aiLevel) {
    SquadAiState& state = *SquadAi();
    SideAiState* sideState = state.Side(side);
    if (!sideState) return -1;
    if (aiLevel == -1) aiLevel = GetDifficultyTier();
    int slot = FindFreeSlot(*sideState);
    if (sideState->Groups[slot]) sideState->Groups[slot]->Destroy();
    sideState->Groups[slot] = std::make_unique<AiGroup>(side, slot, aiLevel);
    AiGroup& group = *sideState->Groups[slot];
    for (MonsterId id : characters)
        if (Monster* character = FindMonsterById(id, true)) character->SetAssignedToGroup(-1);
    AssignGroupRoles(group, characters);
    for (MonsterId id : characters) {
        Monster* character = FindMonsterById(id, true);
        if (!character) continue;
        if (character->AssignedToGroup() == -1) group.AddMember(OrdinaryRole, id);
        character->SetSideIndex(side);
    }
    characters.clear();
    group.SetBehaviourInfo(BehaviourInfo{behaviourKind, {}});
    // The group slots are walked by index: a new plan may look at the side's other groups.
    for (std::size_t index = 0; index < sideState->Groups.size(); ++index) {
        AiGroup* other = sideState->Group(int(index));
        if (other && other->TopPlan() && other->TopPlan()->State() == PlanState::Calm)
            other->DestroyPlans();
    }
    AreaTreeNode* area = FirstLeaf();
    AreaTreeNode* root = AreaTreeRoot();
    bool war = SideIsAtWarWithAnyone(side);
    for (std::size_t index = 0; index < sideState->Groups.size(); ++index) {
        AiGroup* other = sideState->Group(int(index));
        if (!other || other->HasPlan()) continue;
        other->Area = area;
        if (!war) continue;
        bool atWar = std::exchange(state.SideAtWar, true);
        int share = ((root ? root->Count : 0) + 1) / int(sideState->Groups.size());
        ChooseGroupPlan(*other, area, share, sideState->ForceCheckPoint, sideState->ForcePoint);
        state.SideAtWar = atWar;
    }
    FreeSquadMemberTable();
    BuildSquadMemberTable();
    return slot;
}

int MoveCharactersToGroup(const std::vector<MonsterId>& characters, AiGroup* group) {
    SquadAiState& state = *SquadAi();
    if (characters.empty()) return group ? group->Index() : -1;
    Monster* first = FindMonsterById(characters.front(), true);
    if (!first) return group ? group->Index() : -1;
    int side = first->SideIndex();
    auto leave = [&](Monster& character, int& kind, int& level) {
        if (AiGroup* old = state.Group(side, character.AssignedToGroup())) {
            kind = old->Behaviour().Kind;
            level = old->AiLevel;
            old->RemoveMember(character.Id());
        }
        character.CancelActions(CancelScope::KeepUncancellable);
    };
    int kind = int(BehaviourKind::Route);
    int level = 3;
    if (group) {
        for (MonsterId id : characters) {
            Monster* character = FindMonsterById(id, true);
            if (!character) continue;
            leave(*character, kind, level);
            group->AddMember(OrdinaryRole, id);
        }
        return group->Index();
    }
    std::vector<MonsterId> moved;
    for (MonsterId id : characters) {
        Monster* character = FindMonsterById(id, true);
        if (!character) continue;
        leave(*character, kind, level);
        character->SetAssignedToGroup(-1);
        moved.push_back(id);
    }
    return CreateAiGroup(side, moved, kind, level);
}

int MoveCharacterToGroup(MonsterId character, AiGroup* group) {
    return MoveCharactersToGroup({character}, group);
}

}  // namespace w9
