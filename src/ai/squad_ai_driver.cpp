#include "ai/squad_ai_driver.h"

#include <string>

#include "ai/actiongraph/graph_file.h"
#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/area_tree.h"
#include "ai/orders/idle_watch_order.h"
#include "ai/orders/personal_order.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "quest/quest_events.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int SoldierSide = 1;
constexpr int CivilianSide = 2;

// The computer sides of the frame, in side order.
std::vector<int> ComputerSides() {
    std::vector<int> sides;
    for (int side = 0; side < SideCount() && side < MaxSides; ++side)
        if (IsComputerSideIndex(side)) sides.push_back(side);
    return sides;
}

// The side's members fetched one at a time from a snapshot: a member that went meanwhile is
// passed over.
template <class Step>
void ForEachMember(int side, Step step) {
    for (MonsterId id : SideMemberIds(side))
        if (Monster* member = FindMonsterById(id, true); member && member->SideIndex() == side)
            step(*member);
}

int AreaShare(const SideAiState& side) {
    AreaTreeNode* root = AreaTreeRoot();
    int groups = int(side.Groups.size());
    return groups > 0 ? ((root ? root->Count : 0) + 1) / groups : 0;
}

void HandOutReportedEnemies(int side, SideAiState& state) {
    MemberList kept;
    while (!state.ReportedEnemies.empty()) {
        int index = state.ReportedEnemies.front().Role;
        MemberList batch;
        for (auto entry = state.ReportedEnemies.begin(); entry != state.ReportedEnemies.end();) {
            auto next = std::next(entry);
            if (entry->Role == index) batch.splice(batch.begin(), state.ReportedEnemies, entry);
            entry = next;
        }
        AiGroup* group = state.Group(index);
        Plan* plan = group ? group->TopPlan() : nullptr;
        if (!plan) continue;
        if (plan->AttackStart) {
            StartGroupAttack(*group, std::move(batch));
            // The attack may have made the side's groups anew: look the group up again.
            group = state.Group(index);
            if (group && !group->Members().empty())
                PostQuestEvent("Start Attack " +
                               std::to_string(group->Members().front().Character.Value));
        } else if (plan->AcceptsTargets && !plan->AcceptAttackTargets(batch)) {
            kept.splice(kept.begin(), batch);
        }
    }
    (void)side;
    state.ReportedEnemies = std::move(kept);
}

void SearchUnknownDeads(int side, float frameTime) {
    SquadAiState& state = *SquadAi();
    for (auto entry = state.UnknownDeads.begin(); entry != state.UnknownDeads.end();) {
        entry->Timer -= frameTime;
        if (entry->Timer >= 0) {
            ++entry;
            continue;
        }
        entry->Timer += 1;
        Monster* body = entry->Find();
        Monster* finder = nullptr;
        if (body && SideRelation(side, entry->Role) == Relation::Friend) {
            float best = 25.0f;
            ForEachMember(side, [&](Monster& member) {
                if (member.IsIncapacitated()) return;
                float distance = Length(member.Position() - body->Position());
                if (distance < best && member.IsPointInSight(body->Position(), true)) {
                    best = distance;
                    finder = &member;
                }
            });
        }
        AiGroup* group = finder ? state.Group(side, finder->AssignedToGroup()) : nullptr;
        if (!group) {
            ++entry;
            continue;
        }
        if (Plan* plan = group->TopPlan()) {
            if (!plan->AttackStart)
                plan->OnEnemySpotted(*body, *finder);
            else
                StartInvestigatePlan(*group, *body, *finder);
        }
        entry = state.UnknownDeads.erase(entry);
    }
}

// False when the side's step ended because its teams were rebuilt.
bool UpdateGroups(int side, float frameTime) {
    SquadAiState& state = *SquadAi();
    for (std::size_t slot = 0; slot < state.Sides[side].Groups.size(); ++slot) {
        AiGroup* group = state.Sides[side].Group(int(slot));
        if (!group) continue;
        Plan* plan = group->TopPlan();
        // The type is read first: an update may free the plan with the side's groups.
        PlanType type = plan ? plan->Type() : PlanType::None;
        if (plan && !plan->Update(frameTime)) {
            // The update may have changed the slots: fetch the group again.
            group = state.Sides[side].Group(int(slot));
            if (!group) continue;
            if (type == PlanType::Watch) {
                group->DestroyPlans();
                RebuildTeamsFromAi();
                return false;
            }
            if (group->TopPlan() == plan) group->PopPlan();
        }
        if (group->HasPlan() || group->Members().empty()) continue;
        SideAiState& sideState = state.Sides[side];
        if (!SideHasEnemiesPresent(side)) sideState.ForceCheckPoint = false;
        AreaTreeNode* area = const_cast<AreaTreeNode*>(group->Area);
        ChooseGroupPlan(*group, area, AreaShare(sideState), sideState.ForceCheckPoint,
                        sideState.ForcePoint);
    }
    return true;
}

void WorkOffNotices() {
    SquadAiState& state = *SquadAi();
    while (!state.Notices.empty()) {
        AttackNotice notice = state.Notices.front();
        state.Notices.pop_front();
        Monster* victim = FindMonsterById(notice.Victim, true);
        if (notice.Handled || !victim) continue;
        if (victim->AttitudeState == 2) {
            victim->AttitudeState = 1;
            victim->SetAttitudeToSide(GlobalSide::Player, Relation::Enemy);
            continue;
        }
        ForEachMember(victim->SideIndex(),
                      [](Monster& member) { member.CancelActions(CancelScope::All); });
        ReportAttackOnMonster(notice.Victim.Value, notice.Attacker.Value, false);
    }
}

}  // namespace

void RunSquadAi(float frameTime, bool light) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    if (CurrentNetworkRole() == NetworkRole::Client) return;
    if (FindGameMode()->Is(ScreenId::ReplayPanel) || IsSelectedControlled()) return;
    GiveLevelGraphs();
    state->ReactionCount = 0;
    state->Notices.clear();
    state->LightFrame = light;
    state->PlayerSideAtWar = LocalSideHasEnemiesPresent();
    std::vector<int> sides = ComputerSides();
    for (int side : sides)
        ForEachMember(side, [&](Monster& member) {
            ReactToGlobalWarnings(member);
            RunPersonalOrder(member, frameTime);
        });
    for (int side : sides) {
        // The side step may rebuild the teams: the state is asked for again.
        state = SquadAi();
        if (!state) return;
        state->SideAtWar = SideHasEnemiesPresent(side);
        switch (SideKind(side)) {
            case SoldierSide: UpdateSideAi(side, frameTime); break;
            case CivilianSide: UpdateCivilianSideAi(side, frameTime); break;
            default: break;
        }
    }
    for (int side : sides) ForEachMember(side, [](Monster& member) { member.ForgetAiEvents(); });
    if (frameTime > 0) AgeGlobalWarnings(frameTime);
    WorkOffNotices();
}

void UpdateSideAi(int side, float frameTime) {
    SquadAiState* state = SquadAi();
    if (!state || !state->Side(side)) return;
    HandOutReportedEnemies(side, state->Sides[side]);
    SearchUnknownDeads(side, frameTime);
    if (!UpdateGroups(side, frameTime)) return;
    UpdateSideGroups(side);
}

void UpdateCivilianSideAi(int side, float frameTime) {
    SquadAiState* state = SquadAi();
    if (!state || !state->Side(side)) return;
    for (std::size_t slot = 0; slot < state->Sides[side].Groups.size(); ++slot) {
        AiGroup* group = state->Sides[side].Group(int(slot));
        if (!group) continue;
        while (Plan* top = group->TopPlan()) {
            if (top->Type() == PlanType::Watch || top->State() == PlanState::Scripted) break;
            group->PopPlan();
        }
        Plan* plan = group->TopPlan();
        bool watch = plan && plan->Type() == PlanType::Watch;
        if (plan && !plan->Update(frameTime)) {
            group = state->Sides[side].Group(int(slot));
            if (group) group->DestroyPlans();
            if (watch) {
                RebuildTeamsFromAi();
                return;
            }
        }
        if (group && !group->Members().empty() && !group->HasPlan()) StartDefaultPlan(*group);
    }
}

void ChooseGroupPlan(AiGroup& group, AreaTreeNode*& area, int areaShare, bool& force,
                     const Vector3& forcePoint) {
    SquadAiState& state = *SquadAi();
    int kind = group.Behaviour().Kind;
    bool war = state.SideAtWar;
    int level = PlainAiBehaviour() ? 0 : group.AiLevel;
    bool sweeping = kind == 3 || kind == 6 || kind == 7;
    bool inside = IsMostlyInsideAreas(group.Members());
    PlanType type = PlanType::None;
    if (sweeping && !inside && !war && kind != 6) {
        type = PlanType::Watch;
    } else if (sweeping && !inside) {
        if (level == 0) type = PlanType::AreaSweep;
        if (level == 1) type = PlanType::CarefulAreaSweep;
        if (level == 2)
            type = group.CountAbleMembers() >= 2 ? PlanType::BoundingAdvance
                                                 : PlanType::CarefulAreaSweep;
    } else if (kind == int(BehaviourKind::Route)) {
        if (level >= 0 && level <= 2) type = PlanType::CheckPointRound;
    } else if (!war && kind != 0) {
        type = PlanType::Watch;
    } else {
        type = PlanType::OwnOrders;
    }
    if (type == PlanType::None) return;
    PushGroupPlan(group, int(type), area, areaShare);
    bool routed = type == PlanType::CheckPointRound || type == PlanType::AreaSweep ||
                  type == PlanType::CarefulAreaSweep || type == PlanType::BoundingAdvance;
    if (routed && force && group.TopPlan()) group.TopPlan()->SetDestination(forcePoint);
}

void StartGroupAttack(AiGroup& group, MemberList batch) {
    int kind = group.Behaviour().Kind;
    if (kind == int(BehaviourKind::OwnOrders)) return;
    PushAttackPlan(
        group,
        kind == int(BehaviourKind::Flanking) ? int(PlanType::FlankAttack) : int(PlanType::Attack),
        std::move(batch));
}

void StartInvestigatePlan(AiGroup& group, Monster& body, Monster& finder) {
    if (group.Behaviour().Kind == int(BehaviourKind::OwnOrders)) return;
    PushInvestigatePlan(group, body, finder);
}

void StartDefaultPlan(AiGroup& group) {
    AreaTreeNode* none = nullptr;
    bool own = group.Behaviour().Kind == int(BehaviourKind::OwnOrders);
    PushGroupPlan(group, int(own ? PlanType::OwnOrders : PlanType::Watch), none, 0);
}

void StartScriptedPursuitPlan(AiGroup& group, Monster& character) {
    if (group.TopPlan() && group.TopPlan()->State() == PlanState::Scripted) return;
    PushPursuitPlan(group, character);
}

void StartScriptedIdlePlan(AiGroup& group) {
    if (group.TopPlan() && group.TopPlan()->State() == PlanState::Scripted) return;
    AreaTreeNode* none = nullptr;
    PushGroupPlan(group, int(PlanType::ScriptedIdle), none, 0);
}

void ReleaseCivilianWatch(Monster& character) {
    SquadAiState* state = SquadAi();
    if (!state || character.AttitudeState != 2) return;
    int side = character.SideIndex();
    if (character.HasSide() && IsComputerSideIndex(side) && SideKind(side) == CivilianSide) {
        FreePersonalOrder(character);
        OrderGoToNearestCheckPoint(character);
        state->FullPassTimer = -1;
        return;
    }
    for (int civilians : ComputerSides()) {
        if (SideKind(civilians) != CivilianSide) continue;
        for (std::size_t slot = 0; slot < state->Sides[civilians].Groups.size(); ++slot) {
            AiGroup* group = state->Group(civilians, int(slot));
            GroupMember* entry = group ? FindMember(group->Members(), character.Id()) : nullptr;
            if (!entry || entry->Orders.empty()) continue;
            auto order = entry->Orders.begin();
            if (order->Type != CharacterOrderType::IdleWatch) ++order;
            if (order != entry->Orders.end() && order->Type == CharacterOrderType::IdleWatch) {
                state->FullPassTimer = -1;
                character.CancelActions(CancelScope::KeepUncancellable);
                AlertIdleWatch(*order);
            }
            // Only the first entry of each civilian side that holds the character counts.
            break;
        }
    }
}

void FreeSquadAi() {
    SquadAiState* state = SquadAi();
    if (!state) return;
    FreeAreaTree();
    for (int side = 0; side < MaxSides; ++side) FreeSideGroups(side);
    state->UnknownDeads.clear();
    state->Warnings.clear();
    state->ForgetCharacters();
}

void SetAiEventPosting(bool on) {
    if (SquadAiState* state = SquadAi()) state->EventsPosted = on;
}

bool AiEventPosting() {
    SquadAiState* state = SquadAi();
    return state && state->EventsPosted;
}

}  // namespace w9
