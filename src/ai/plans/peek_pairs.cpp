// The attack plan sends members that can fight from cover to its peek pairs: each pair is a
// firing spot in the targets' view with a cover spot beside it that they cannot see, and the
// members of one pair form a peek-and-fire sub-plan.
#include <algorithm>
#include <limits>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/gait_queries.h"
#include "ai/plans/attack_plan.h"
#include "ai/plans/plan_helpers.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/peek_fire_sub_plan.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float NoCost = 1000000.0f;
constexpr float NearPairSq = 4;     // squared metres: a pair this near is always looked at
constexpr float FirstBudget = 20;   // metres of effort for the first look
constexpr float SecondBudget = 15;  // and for the look at pairs others already use
constexpr float SecondBudgetShare = 1.2f;
constexpr float GoodFirstCost = 15;   // metres: the first look's pair is taken at once
constexpr float GoodSecondCost = 10;  // beyond this the nearest pair wins over the best
constexpr float CoverViewRange = 10;  // metres from the reachable check point to a cover spot

// The length of a route the character could walk to the point within the budget, moving freely
// for the planning; NoCost without one. The planned actions are thrown away.
float RouteCost(Monster& character, const Vector3& point, float budget) {
    bool freely = character.MoveFreely();
    character.SetMoveFreely(true);
    PlanRequest request;
    request.MaxCost = budget;
    ActionList route = character.PlanMove(point, int(MoveMode::Run), true, 0, &request);
    character.SetMoveFreely(freely);
    return route.empty() ? NoCost : RouteLength(route);
}

PeekFireSubPlan* PeekSubPlanAt(Plan& plan, const CheckPoint* firingSpot) {
    for (auto& subPlan : plan.SubPlans())
        if (subPlan->Type() == SubPlanType::PeekFire) {
            auto& peek = static_cast<PeekFireSubPlan&>(*subPlan);
            if (peek.FiringSpot() == firingSpot) return &peek;
        }
    return nullptr;
}

}  // namespace

const CheckPoint* AttackPlan::FirstUnseenChild(const PeekPair& pair) const {
    for (const auto& child : pair.Point->Children)
        if (child->Flags[0] != 0) return child.get();
    return nullptr;
}

const CheckPoint* AttackPlan::CoverFor(const PeekPair& pair, const Monster& member) const {
    const CheckPoint* child = FirstUnseenChild(pair);
    if (!child) return nullptr;
    Vector3 stand = child->StandPoint(PoseScale(member));
    for (const GroupMember& entry : m_Targets)
        if (Monster* target = entry.Find(); target && target->IsPointInSight(stand)) {
            const_cast<CheckPoint*>(child)->Flags[0] = 0;  // seen now: no cover any more
            return nullptr;
        }
    return child;
}

bool AttackPlan::PrefersPeekPair(const Monster& member) const {
    const CheckPoint* reachable = FindReachableCheckPoint(member, false);
    if (!reachable) return false;
    for (const PeekPair& pair : m_PeekPairs)
        if (pair.Point == reachable) return true;
    Level* level = CurrentLevel();
    if (!level) return false;
    CheckPoint here;
    here.Position = member.Position();
    if (IsRouteEdgeExposed(here, *reachable, Length(reachable->Position - here.Position)))
        return false;
    float scale = PoseScale(member);
    Vector3 from = reachable->StandPoint(scale);
    for (const PeekPair& pair : m_PeekPairs) {
        const CheckPoint* child = FirstUnseenChild(pair);
        if (!child) continue;
        Vector3 to = child->StandPoint(scale);
        if (ClearDistanceWithin(level->Geometry(), from, to, CoverViewRange) >= NoCost) continue;
        if (!IsRouteEdgeExposed(*reachable, *child, Length(child->Position - reachable->Position)))
            return true;
    }
    return false;
}

void AttackPlan::CountPeekPairMembers() {
    SquadAiState* state = SquadAi();
    for (PeekPair& pair : m_PeekPairs) {
        pair.Count = 0;
        pair.Taken = false;
        for (int side = 0; state && side < AiSideCount; ++side) {
            if (!IsComputerSideIndex(side)) continue;
            const SideAiState& sideState = state->Sides[side];
            for (std::size_t index = 0; index < sideState.Groups.size(); ++index) {
                AiGroup* group = sideState.Group(int(index));
                Plan* plan = group ? group->TopPlan() : nullptr;
                if (!plan || plan->State() != PlanState::Fighting) continue;
                for (auto& subPlan : plan->SubPlans()) {
                    if (subPlan->Type() != SubPlanType::PeekFire) continue;
                    if (static_cast<PeekFireSubPlan&>(*subPlan).FiringSpot() != pair.Point)
                        continue;
                    pair.Count += int(subPlan->Members().size());
                    if (group != Group()) pair.Taken = true;
                }
            }
        }
        if (!pair.Taken) pair.Count += CountCorpsesNear(pair.Point->Position);
    }
}

const AttackPlan::PeekPair* AttackPlan::ChoosePeekPair(Monster& member) {
    float scale = PoseScale(member);
    float budget = RouteBudget(member, FirstBudget);
    const PeekPair* nearest = nullptr;
    float nearestCost = NoCost;
    for (const PeekPair& pair : m_PeekPairs) {
        if (pair.Taken) continue;
        if (pair.Count != 0 &&
            LengthSquared(pair.Point->Position - member.Position()) >= NearPairSq)
            continue;
        const CheckPoint* child = CoverFor(pair, member);
        if (!child) continue;
        float cost = child->HoldsCharacter(member.Position(), scale) ||
                             pair.Point->HoldsCharacter(member.Position(), scale)
                         ? 0
                         : RouteCost(member, child->StandPoint(scale), budget);
        if (cost < nearestCost) nearestCost = cost, nearest = &pair;
    }
    if (nearest && nearestCost <= GoodFirstCost) return nearest;

    budget = std::min(budget, SecondBudgetShare * RouteBudget(member, SecondBudget));
    const PeekPair* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    float bestCost = NoCost;
    for (const PeekPair& pair : m_PeekPairs) {
        if (pair.Count == 0 || pair.Taken) continue;
        const CheckPoint* child = CoverFor(pair, member);
        if (!child) continue;
        float cost = RouteCost(member, child->StandPoint(scale), budget);
        if (cost >= NoCost) continue;
        if (cost < nearestCost) nearestCost = cost, nearest = &pair;
        float score = cost * float(pair.Count + 1);
        if (score < bestScore) bestScore = score, best = &pair, bestCost = cost;
    }
    return best && bestCost <= GoodSecondCost ? best : nearest;
}

void AttackPlan::AssignPeekPairs(std::vector<PairCandidate>& candidates) {
    CountPeekPairMembers();
    std::vector<MonsterId> targets;
    for (const GroupMember& target : m_Targets) targets.push_back(target.Character);
    std::vector<PairCandidate> joined;
    for (auto candidate = candidates.begin(); candidate != candidates.end();) {
        Monster* member = FindMonsterById(candidate->Character, true);
        const PeekPair* pair = member ? ChoosePeekPair(*member) : nullptr;
        PeekFireSubPlan* subPlan = pair ? PeekSubPlanAt(*this, pair->Point) : nullptr;
        if (pair && !subPlan) {
            if (const CheckPoint* cover = FirstUnseenChild(*pair)) {
                auto made = std::make_unique<PeekFireSubPlan>(pair->Point, cover, targets, this);
                subPlan = made.get();
                SubPlans().push_front(std::move(made));
            }
        }
        if (!subPlan) {
            ++candidate;
            continue;
        }
        subPlan->AddMember(candidate->Character);
        member->CancelActions(CancelScope::KeepUncancellable);
        joined.push_back(*candidate);
        candidate = candidates.erase(candidate);
    }
    if (joined.empty()) return;

    // A new sub-plan looks at its spots at once; those that give up hand their members back.
    MemberList released;
    for (auto subPlan = SubPlans().begin(); subPlan != SubPlans().end();) {
        if ((*subPlan)->Type() != SubPlanType::PeekFire || (*subPlan)->Update(0, released)) {
            ++subPlan;
            continue;
        }
        (*subPlan)->TakeAllMembers(released);
        subPlan = SubPlans().erase(subPlan);
    }
    for (const GroupMember& entry : released) {
        bool hadTarget = false;
        for (const PairCandidate& done : joined)
            if (done.Character == entry.Character) hadTarget = done.HadTarget;
        candidates.push_back({entry.Character, hadTarget});
    }
}

}  // namespace w9
