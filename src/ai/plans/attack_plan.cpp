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
constexpr float EyeHeight = 1.4f;
constexpr float LostAfter = 5.0f;

float GiveUpTime() { return 30.0f + float(RandomInt(20)); }

// How far a character's weapon reaches, 0.2 x the square root of its range, at least the floor.
float Reach(const std::vector<Monster*>& characters, float floor) {
    float reach = floor;
    for (Monster* character : characters) {
        const ItemType* weapon = character->GetHeldWeaponType();
        if (!weapon) continue;
        reach = std::max(reach, 0.2f * std::sqrt(std::max(weapon->Firing.MaxRange, 0.0f)));
    }
    return reach;
}

bool Sees(const Level& level, const Vector3& from, const Vector3& to, float within) {
    return ClearDistanceWithin(level.Geometry(), from, to, within) < NoDistance;
}

Vector3 Raised(const Vector3& point, float height) { return point + Vector3{0, height, 0}; }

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

void AttackPlan::RemoveMember(MonsterId character) { Plan::RemoveMember(character); }

void AttackPlan::OnMemberAdded(MonsterId character) {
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

void AttackPlan::BuildAttackGraph() {
    m_FiringPositions.clear();
    m_PeekPairs.clear();
    m_ExcludedNodes.clear();
    m_GraphTimer = 8;
    Level* level = CurrentLevel();
    if (!level) return;
    for (const auto& point : level->CheckPoints().Points())
        const_cast<CheckPoint&>(*point).Flags[0] = 1;
    std::vector<Monster*> members;
    std::vector<Monster*> targets;
    if (AiGroup* group = Group())
        for (const GroupMember& member : group->Members())
            if (Monster* character = member.Find(); character && IsAble(*character))
                members.push_back(character);
    for (const GroupMember& target : m_Targets)
        if (Monster* character = target.Find(); character && IsAble(*character))
            targets.push_back(character);
    float memberReach = Reach(members, 10);
    float targetReach = targets.empty() ? 25 : Reach(targets, 25);
    int inside = 0;
    for (Monster* member : members)
        if (member->GetPlaceIndex(true) != -1) ++inside;
    bool wide = 2 * inside <= int(members.size());
    const NavGraph& graph = level->Graph();
    for (int index = 0; index < graph.StartSlot(); ++index) {
        const CheckPoint* q = graph.Node(index).Point;
        if (!q) continue;
        float radius = 10;
        if (wide) {
            float best = 0;
            for (Monster* member : members)
                for (Monster* target : targets)
                    best = std::max(best, Dot(Normalize(q->Position - member->Position()),
                                              Normalize(target->Position() - member->Position())));
            radius = best > 0 ? 25 + 45 * best : 25;
        }
        bool near = false;
        for (Monster* character : members)
            if (Length(q->Position - character->Position()) <= radius) near = true;
        for (Monster* character : targets)
            if (Length(q->Position - character->Position()) <= radius) near = true;
        if (!near) {
            m_ExcludedNodes.push_back(index);
            continue;
        }
        for (std::size_t t = 0; t < targets.size(); ++t) {
            Monster& e = *targets[t];
            if (!e.IsHeldWeaponReady()) continue;
            if (q->Room != 0 && q->Room != e.ZoneIndex()) continue;
            Vector3 toTarget = e.Position() - q->Position;
            if (Dot(toTarget, q->Axis[0]) < 0 && Dot(toTarget, q->Axis[1]) < 0) continue;
            if (!Sees(*level, Raised(e.Position(), EyeHeight),
                      Raised(q->StandPoint(PoseScale(e)), EyeHeight), targetReach))
                continue;
            m_FiringPositions.insert(m_FiringPositions.begin(), {q, e.Id()});
            const_cast<CheckPoint*>(q)->Flags[0] = 0;
            float nearest = NoDistance;
            for (Monster* other : targets)
                nearest = std::min(nearest, Length(other->Position() - q->Position));
            if (nearest < memberReach) {
                bool pair = false;
                for (const auto& child : q->Children) {
                    if (!child->UsableByComputer() && child->Flags[1] == 0) continue;
                    bool seen = false;
                    for (std::size_t u = t; u < targets.size() && !seen; ++u) {
                        Monster& watcher = *targets[u];
                        if (!watcher.IsHeldWeaponReady()) continue;
                        seen = Sees(*level, Raised(watcher.Position(), EyeHeight),
                                    child->StandPoint(PoseScale(watcher)), 63);
                    }
                    child->Flags[0] = seen ? 0 : 1;
                    Vector3 fromChild = e.Position() - child->Position;
                    if (!seen && Dot(fromChild, child->Axis[0]) < 0 &&
                        Dot(fromChild, child->Axis[1]) < 0)
                        pair = true;
                }
                if (pair) m_PeekPairs.insert(m_PeekPairs.begin(), {q, 0});
            }
            break;
        }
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
    choice.AimMode = m.IsFireModeAvailable(4, 0) ? 4 : 3;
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
        if (!m.SeesCharacter(*t)) continue;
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
    std::vector<std::pair<MonsterId, bool>> pairList;
    for (MonsterId id : members) {
        Monster* m = FindMonsterById(id, true);
        if (!m) continue;
        m->CancelActions(CancelScope::KeepUncancellable);
        TargetChoice choice = ChooseTarget(*m, m_Targets, false);
        GroupMember* chosen = choice.Chosen;
        GroupMember* launcherTarget = choice.Launcher;
        float bestChance = choice.BestChance;
        float greatest = choice.Greatest;
        if (launcherTarget) {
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
        if (chosen) {
            const CheckPoint* reachable = FindReachableCheckPoint(*m, false);
            bool atPair = false;
            for (const PeekPair& pair : m_PeekPairs)
                if (pair.Point == reachable) atPair = true;
            if (!atPair) {
                ++chosen->State;
                bool ready = m->IsHeldWeaponReady();
                if ((ready && bestChance >= 0.25f) || bestChance >= 0.8f) {
                    SubPlanOfType<FireSubPlan>().AddMember(id);
                } else {
                    joinOther(SubPlanType::Assault, *m);
                }
                continue;
            }
        }
        if (greatest >= 0.1f && m->IsHeldWeaponReady() && !IsOutOfContact(*m, m_Targets)) {
            pairList.emplace_back(id, chosen != nullptr);
            continue;
        }
        joinOther(SubPlanType::Assault, *m);
    }
    // Members without a peek-and-fire spot fire at their target or throw.
    for (const auto& [id, hadTarget] : pairList) {
        Monster* m = FindMonsterById(id, true);
        if (!m) continue;
        if (hadTarget) {
            SubPlanOfType<FireSubPlan>().AddMember(id);
            continue;
        }
        joinOther(SubPlanType::Grenade, *m);
        if (!PlainAiBehaviour() && !m_Targets.empty())
            if (Monster* nearest = m_Targets.front().Find())
                m->QueueTurnTo(nearest->Position(), true);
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
