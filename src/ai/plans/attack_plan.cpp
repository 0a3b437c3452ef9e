#include "ai/plans/attack_plan.h"

#include <cmath>

#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/plans/plan_helpers.h"
#include "ai/pose_for_estimate.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_driver.h"
#include "ai/squad_ai_save.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/fire_sub_plans.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "scene/sky/sky_system.h"

namespace w9 {

namespace {

constexpr float NoDistance = 1000000.0f;
constexpr float LostAfter = 5.0f;

float GiveUpTime() { return 30.0f + float(RandomInt(20)); }

}  // namespace

AttackPlan::AttackPlan() {
    m_Type = PlanType::Attack;
    m_State = PlanState::Fighting;
    UsesLevelGraph = false;
    AttackStart = false;
    AcceptsTargets = true;
    m_GiveUpTimer = GiveUpTime();
    if (SkySystem* sky = CurrentSky()) {
        if (sky->IsNight())
            m_GiveUpTimer *= 0.4f;
        else if (!sky->IsSunUp())
            m_GiveUpTimer *= 0.75f;
    }
}

AttackPlan::AttackPlan(AiGroup& group, MemberList targets) : AttackPlan() {
    SetGroup(&group);
    m_GiveUpTimer = GiveUpTime();
    m_Targets = std::move(targets);
    BuildAttackGraph();
    std::vector<MonsterId> members;
    for (const GroupMember& member : group.Members()) members.push_back(member.Character);
    AssignMembers(members);
    group.SetBehaviourInfo(BehaviourInfo{});
    for (GroupMember& target : m_Targets) {
        target.Timer = 0;
        if (Monster* character = target.Find()) target.LastSeenPosition = character->Position();
    }
}

bool AttackPlan::IsSeen(const Monster& target) const {
    if (!Group() || Group()->Members().empty()) return false;
    Monster* first = Group()->Members().front().Find();
    return first && target.IsSeenByFriendOf(first->SideIndex());
}

AttackPlan::~AttackPlan() {
    SquadAiState* state = SquadAi();
    if (!state || state->Destroying) return;
    if (Group()) ReleaseNavRegion(MemberSnapshot(*Group()));
    state->ForgetRouteOwner(this);  // a member that left while another plan was on top
}

void AttackPlan::RemoveMember(MonsterId character) {
    Plan::RemoveMember(character);
    ReleaseNavRegion({character});
}

void AttackPlan::OnMemberAdded(MonsterId character) {
    Monster* added = FindMonsterById(character, true);
    if (AiGroup* group = Group(); group && added) {
        // The newcomer keeps to the region of the members before it.
        for (const GroupMember& member : group->Members()) {
            if (member.Character == character) continue;
            if (Monster* first = member.Find()) added->SetLevelRegion(first->LevelRegion());
            break;
        }
        if (SquadAi()) SquadAi()->For(character).RouteOwner = this;
    }
    AssignMembers({character});
    Timer = 0;
}

bool AttackPlan::Update(float frameTime) {
    m_GiveUpTimer -= frameTime;
    if (m_GiveUpTimer <= 0) {
        bool near = false;
        for (const GroupMember& target : m_Targets)
            if (Monster* character = target.Find();
                character && LengthSquared(character->Position() - target.LastSeenPosition) < 100)
                near = true;
        if (!near) return false;
        m_GiveUpTimer = 30;
    }
    AiGroup* group = Group();
    if (!group || group->Members().empty()) return false;
    for (GroupMember& target : m_Targets) {
        Monster* character = target.Find();
        if (character && IsSeen(*character)) {
            m_GiveUpTimer = GiveUpTime();
            target.LastSeenPosition = character->Position();
            target.LastSeenTime = 0;
        } else {
            target.LastSeenTime += frameTime;
        }
    }
    // Targets lost from sight that have moved away are dropped; a snapshot, since dropping
    // changes the list.
    std::vector<MonsterId> lost;
    for (GroupMember& target : m_Targets) {
        if (target.LastSeenTime <= LostAfter) continue;
        Monster* character = target.Find();
        if (character && LengthSquared(character->Position() - target.LastSeenPosition) >= 100)
            lost.push_back(target.Character);
        else
            target.LastSeenTime = 0;
    }
    for (MonsterId id : lost) {
        Monster* character = FindMonsterById(id, true);
        if (!character) continue;
        Vector3 position = character->Position();
        OnCharacterEvent(*character);
        if (m_Targets.empty()) SetDestination(position);
    }
    AgeTargets(m_Targets, *group, frameTime);
    if (m_Targets.empty()) return false;
    ResetTimerIfMemberIdle(group->Members(), Timer);
    Timer -= frameTime;
    m_GraphTimer -= frameTime;
    m_SubPlanTimer -= frameTime;
    if (Timer > 0 && m_SubPlanTimer > 0) {
        RunSubPlanOrders(*this);
        return true;
    }
    Timer = 0.5f + RandomUnit();
    if (m_GraphTimer <= 0) BuildAttackGraph();
    MemberList idle;
    bool refresh = m_SubPlanTimer <= 0;
    for (auto subPlan = SubPlans().begin(); subPlan != SubPlans().end();) {
        if (refresh) {
            std::vector<w9::PeekPair> pairs;
            for (const PeekPair& pair : m_PeekPairs) pairs.push_back({pair.Point, {}});
            (*subPlan)->OnPlanEvent(pairs, idle);
        }
        if ((*subPlan)->Update(frameTime, idle)) {
            ++subPlan;
            continue;
        }
        (*subPlan)->TakeAllMembers(idle);
        subPlan = SubPlans().erase(subPlan);
    }
    if (refresh) m_SubPlanTimer += 1 + RandomUnit();
    std::vector<MonsterId> waiting;
    for (GroupMember& member : idle) {
        if (Monster* character = member.Find()) {
            OrderList empty;
            RunOrders(*character, empty, 0);
        }
        waiting.push_back(member.Character);
    }
    AssignMembers(waiting);
    return EveryMemberPlaced(*this);
}

void AttackPlan::OnCharacterEvent(Monster& character) {
    Plan::OnCharacterEvent(character);
    ForgetTarget(m_Targets, Group(), character);
    m_GraphTimer *= 0.5f;
}

bool AttackPlan::AcceptAttackTargets(MemberList& entries) {
    if (AddNewTargets(*this, m_Targets, entries, true)) m_GraphTimer *= 0.5f;
    Timer = 0;
    return true;
}

void AttackPlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    SaveMemberList(stream, m_Targets);
}

void AttackPlan::Load(TextReader& reader) {
    Plan::Load(reader);
    m_Targets = LoadMemberList(reader);
    BuildAttackGraph();
}

float AttackPlan::TargetTimer(MonsterId target) const {
    for (const GroupMember& entry : m_Targets)
        if (entry.Character == target) return entry.Timer;
    return 0;
}

void AttackPlan::SetTargetTimer(MonsterId target, float value) {
    for (GroupMember& entry : m_Targets)
        if (entry.Character == target) {
            entry.Timer = value;
            return;
        }
}

template <class T>
T& AttackPlan::SubPlanOfType() {
    for (auto& subPlan : SubPlans())
        if (subPlan->Type() == T::Kind) return static_cast<T&>(*subPlan);
    std::vector<MonsterId> targets;
    for (const GroupMember& target : m_Targets) targets.push_back(target.Character);
    auto made = std::make_unique<T>(this, targets);
    T& result = *made;
    SubPlans().push_front(std::move(made));
    return result;
}

TargetChoice ChooseTarget(Monster& m, MemberList& targets, bool launcherStaysAtHighChance) {
    TargetChoice choice;
    choice.AimMode = BestSingleAimMode(m);
    bool launcher = FindLoadedLauncher(m) != nullptr;
    float bestScore = NoDistance;
    for (GroupMember& target : targets) {
        Monster* t = target.Find();
        if (!t) continue;
        float d = Length(t->Position() - m.Position());
        float h = 0;
        {
            PoseForEstimate aside(m, Pose::Lay);
            h = HitChanceAt(m, *t, choice.AimMode, d);
        }
        choice.Greatest = std::max(choice.Greatest, h);
        // A clear line is enough: a member who faces away turns to the target he fights.
        if (!m.SeesCharacter(*t, false)) continue;
        bool fires = m.CountFiringPoses(*t, false) > 0;
        if (launcher && !choice.Launcher && d > 30 && choice.BestChance <= 0.6f &&
            HoldsSniperWeapon(*t) && fires)
            choice.Launcher = &target;
        float score = d * std::cbrt(float(target.State));
        if (score < bestScore && (h > 0.25f || choice.BestChance <= 0.25f)) {
            if (fires) {
                choice.Chosen = &target;
                choice.BestChance = h;
                bestScore = score;
                if (h >= 0.6f && !launcherStaysAtHighChance) choice.Launcher = nullptr;
            } else if (choice.BestChance < 0.1f) {
                choice.Chosen = &target;
                choice.BestChance = 0.1f;
            }
        }
    }
    return choice;
}

void AttackPlan::AssignMembers(const std::vector<MonsterId>& members) {
    for (GroupMember& target : m_Targets) target.State = 1;
    auto joinOther = [&](SubPlanType type, Monster& character) {
        for (auto& subPlan : SubPlans())
            if (subPlan->Type() == type) return subPlan->AddMember(character.Id());
        if (std::unique_ptr<SubPlan> made = MakeSubPlanOfType(type, this)) {
            made->AddMember(character.Id());
            SubPlans().push_front(std::move(made));
        }
    };
    std::vector<PairCandidate> pairList;
    for (MonsterId id : members) {
        Monster* m = FindMonsterById(id, true);
        if (!m) continue;
        m->CancelActions(CancelScope::KeepUncancellable);
        TargetChoice choice = ChooseTarget(*m, m_Targets, false);
        GroupMember* chosen = choice.Chosen;
        if (GroupMember* launcherTarget = choice.Launcher) {
            LauncherSubPlan& launchers = SubPlanOfType<LauncherSubPlan>();
            launchers.AddMember(id);
            m->CancelActions(CancelScope::KeepUncancellable);
            for (GroupMember& target : m_Targets)
                if (Monster* t = target.Find(); t && HoldsSniperWeapon(*t))
                    launchers.OnCharacterEvent(*t);
            if (launchers.Members().size() <= launchers.Targets().size()) {
                ++launcherTarget->State;
                continue;
            }
            launchers.RemoveMember(id);
        }
        // A member with a target fights from where it is, unless cover to peek from is at hand.
        if (chosen && !PrefersPeekPair(*m)) {
            ++chosen->State;
            bool ready = m->IsHeldWeaponReady();
            if ((ready && choice.BestChance >= 0.25f) || choice.BestChance >= 0.8f)
                SubPlanOfType<FireSubPlan>().AddMember(id);
            else
                joinOther(SubPlanType::Assault, *m);
            continue;
        }
        if (choice.Greatest >= 0.1f && m->IsHeldWeaponReady() && !IsOutOfContact(*m, m_Targets)) {
            pairList.push_back({id, chosen != nullptr});
            continue;
        }
        joinOther(SubPlanType::Assault, *m);
    }
    AssignPeekPairs(pairList);
    // Members without a spot to peek from fire at their target or throw.
    for (const PairCandidate& candidate : pairList) {
        Monster* m = FindMonsterById(candidate.Character, true);
        if (!m) continue;
        if (candidate.HadTarget) {
            SubPlanOfType<FireSubPlan>().AddMember(candidate.Character);
            continue;
        }
        joinOther(SubPlanType::Grenade, *m);
        if (PlainAiBehaviour()) continue;
        Monster* nearest = nullptr;
        for (const GroupMember& target : m_Targets)
            if (Monster* t = target.Find();
                t && (!nearest || LengthSquared(t->Position() - m->Position()) <
                                      LengthSquared(nearest->Position() - m->Position())))
                nearest = t;
        if (nearest) m->QueueTurnTo(nearest->Position(), true);
    }
}

float GetTargetTimer(const Monster& character, MonsterId key) {
    SquadAiState* state = SquadAi();
    AiGroup* group =
        state ? state->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
    auto* plan = group ? dynamic_cast<AttackPlan*>(group->TopPlan()) : nullptr;
    return plan ? plan->TargetTimer(key) : 0;
}

void SetTargetTimer(const Monster& character, MonsterId key, float value) {
    SquadAiState* state = SquadAi();
    AiGroup* group =
        state ? state->Group(character.SideIndex(), character.AssignedToGroup()) : nullptr;
    if (auto* plan = group ? dynamic_cast<AttackPlan*>(group->TopPlan()) : nullptr)
        plan->SetTargetTimer(key, value);
}

std::unique_ptr<Plan> MakePlanOfType(PlanType type) {
    if (type == PlanType::Attack) return std::make_unique<AttackPlan>();
    return MakeOtherPlanOfType(type);
}

void PushAttackPlan(AiGroup& group, int type, MemberList batch) {
    if (PlanType(type) != PlanType::Attack) return PushFlankAttackPlan(group, std::move(batch));
    group.PushPlan(std::make_unique<AttackPlan>(group, std::move(batch)));
}

}  // namespace w9
