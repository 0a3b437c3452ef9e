#include "ai/plans/flank_attack_plan.h"

#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/plans/attack_plan.h"
#include "ai/plans/plan_helpers.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_save.h"
#include "ai/subplans/fire_sub_plans.h"
#include "ai/subplans/suppress_sub_plans.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "scene/sky/sky_system.h"

namespace w9 {

namespace {

constexpr float EyeHeight = 1.4f;
constexpr float FlankRadius = 5.0f;
constexpr float ChildSightReach = 63.0f;
constexpr float WeightRadiusSq = 100.0f;
constexpr float RebuildTime = 8.0f;
constexpr float ClaimedWeight = 0.3f;
constexpr float LookLift = 0.5f;
constexpr float AboveTarget = 4.0f;
constexpr int FlankRounds = 30;

float GiveUpTime() { return (30.0f + float(RandomInt(20))) * 0.25f; }

Vector3 Raised(const Vector3& point, float height) { return point + Vector3{0, height, 0}; }

bool InFrontOf(const CheckPoint& point, const Vector3& position) {
    Vector3 offset = position - point.Position;
    return Dot(offset, point.Axis[0]) >= 0 || Dot(offset, point.Axis[1]) >= 0;
}

std::vector<MonsterId> Ids(const MemberList& list) {
    std::vector<MonsterId> ids;
    for (const GroupMember& entry : list) ids.push_back(entry.Character);
    return ids;
}

}  // namespace

FlankAttackPlan::FlankAttackPlan() {
    m_Type = PlanType::FlankAttack;
    m_State = PlanState::Fighting;
    AttackStart = false;
    AcceptsTargets = true;
    m_GiveUpTimer = GiveUpTime();
}

FlankAttackPlan::FlankAttackPlan(AiGroup& group, MemberList targets) {
    m_Type = PlanType::FlankAttack;
    m_State = PlanState::Fighting;
    AttackStart = false;
    AcceptsTargets = true;
    SetGroup(&group);
    StopMembers(group, true);
    m_Targets = std::move(targets);
    m_GiveUpTimer = GiveUpTime();
    if (SkySystem* sky = CurrentSky()) {
        if (sky->IsNight())
            m_GiveUpTimer *= 0.4f;
        else if (!sky->IsSunUp())
            m_GiveUpTimer *= 0.75f;
    }
    BuildFlankPositions();
    AssignMembers(MemberSnapshot(group));
}

bool FlankAttackPlan::IsSeen(const Monster& target) const {
    if (!Group() || Group()->Members().empty()) return false;
    Monster* first = Group()->Members().front().Find();
    return first && target.IsSeenByFriendOf(first->SideIndex());
}

void FlankAttackPlan::OnMemberAdded(MonsterId character) {
    AssignMembers({character});
    Timer = 0;
}

bool FlankAttackPlan::Update(float frameTime) {
    AiGroup* group = Group();
    m_GiveUpTimer -= frameTime;
    if (m_GiveUpTimer <= 0 || !group || group->Members().empty()) return false;
    for (const GroupMember& target : m_Targets)
        if (Monster* character = target.Find(); character && IsSeen(*character)) {
            m_GiveUpTimer = GiveUpTime();
            break;
        }
    AgeTargets(m_Targets, *group, frameTime);
    if (m_Targets.empty()) return false;
    ResetTimerIfMemberIdle(group->Members(), Timer);
    Timer -= frameTime;
    m_RebuildTimer -= frameTime;
    if (Timer > 0) {
        RunSubPlanOrders(*this);
        return true;
    }
    Timer = 0.5f + RandomUnit();
    if (m_RebuildTimer <= 0) BuildFlankPositions();
    MemberList idle;
    for (auto subPlan = SubPlans().begin(); subPlan != SubPlans().end();) {
        if ((*subPlan)->Update(frameTime, idle)) {
            ++subPlan;
            continue;
        }
        (*subPlan)->TakeAllMembers(idle);
        subPlan = SubPlans().erase(subPlan);
    }
    AssignMembers(Ids(idle));
    return EveryMemberPlaced(*this);
}

void FlankAttackPlan::OnCharacterEvent(Monster& character) {
    Plan::OnCharacterEvent(character);
    ForgetTarget(m_Targets, Group(), character);
    m_RebuildTimer *= 0.5f;
}

bool FlankAttackPlan::AcceptAttackTargets(MemberList& entries) {
    if (AddNewTargets(*this, m_Targets, entries, false)) m_RebuildTimer *= 0.5f;
    Timer = 0;
    return true;
}

void FlankAttackPlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    SaveMemberList(stream, m_Targets);
}

void FlankAttackPlan::Load(TextReader& reader) {
    Plan::Load(reader);
    m_Targets = LoadMemberList(reader);
    BuildFlankPositions();
}

void FlankAttackPlan::BuildFlankPositions() {
    m_RebuildTimer = RebuildTime;
    m_FlankPositions.clear();
    Level* level = CurrentLevel();
    AiGroup* group = Group();
    if (!level || !group) return;
    std::vector<const CheckPoint*> near;
    for (const GroupMember& target : m_Targets)
        if (Monster* character = target.Find())
            level->CollectNavPointsNear(character->Position(), FlankRadius, near);
    const LevelGeometry& geometry = level->Geometry();
    for (const CheckPoint* q : near) {
        bool asked = false;
        bool kept = true;
        for (const GroupMember& member : group->Members()) {
            Monster* m = member.Find();
            if (!m || !InFrontOf(*q, m->Position())) continue;
            float scale = PoseScale(*m);
            Vector3 eyes = Raised(m->Position(), EyeHeight);
            if (ClearDistance(geometry, eyes, Raised(q->StandPoint(scale), EyeHeight)) >=
                BlockedCost)
                continue;
            asked = true;
            bool hidden = false;
            for (const auto& child : q->Children) {
                if (child->Flags[1] == 0) continue;
                Vector3 offset = m->Position() - child->Position;
                if (Dot(offset, child->Axis[0]) >= 0 || Dot(offset, child->Axis[1]) >= 0) continue;
                if (ClearDistanceWithin(geometry, eyes, Raised(child->StandPoint(scale), EyeHeight),
                                        ChildSightReach) >= BlockedCost)
                    hidden = true;
            }
            if (!hidden) {
                kept = false;
                break;
            }
        }
        if (!asked || !kept) continue;
        float weight = 0;
        for (const GroupMember& target : m_Targets)
            if (Monster* character = target.Find()) {
                float d = LengthSquared(character->Position() - q->Position);
                if (d < WeightRadiusSq) weight += (WeightRadiusSq - d) * 0.01f;
            }
        m_FlankPositions.insert(m_FlankPositions.begin(), {q, weight});
    }
}

void FlankAttackPlan::JoinGrenades(Monster& member) {
    SubPlan* grenades = nullptr;
    for (auto& subPlan : SubPlans())
        if (subPlan->Type() == SubPlanType::Grenade) grenades = subPlan.get();
    if (!grenades)
        if (std::unique_ptr<SubPlan> made = MakeSubPlanOfType(SubPlanType::Grenade, this)) {
            grenades = made.get();
            SubPlans().push_front(std::move(made));
        }
    if (!grenades) return;
    grenades->AddMember(member.Id());
    if (PlainAiBehaviour()) return;
    Monster* nearest = nullptr;
    float best = 0;
    for (const GroupMember& target : m_Targets)
        if (Monster* character = target.Find()) {
            float d = LengthSquared(character->Position() - member.Position());
            if (!nearest || d < best) nearest = character, best = d;
        }
    if (nearest) member.QueueTurnTo(nearest->Position(), true);
}

bool FlankAttackPlan::TryFlankPosition(Monster& member, GroupMember* target) {
    Item* held = member.ItemInHand();
    if (!held || CountCompatibleRounds(member, *held) < FlankRounds) return false;
    Monster* targetCharacter = target ? target->Find() : nullptr;
    if (targetCharacter) {
        FlankPosition* nearest = nullptr;
        float best = 0;
        for (FlankPosition& position : m_FlankPositions) {
            float d = LengthSquared(position.Point->Position - targetCharacter->Position());
            if (!nearest || d < best) nearest = &position, best = d;
        }
        if (nearest && best < WeightRadiusSq)
            nearest->Weight -= (WeightRadiusSq - best) * 0.01f * ClaimedWeight;
        auto suppress =
            std::make_unique<SuppressSubPlan>(targetCharacter->Position(), nullptr, this);
        suppress->AddMember(member.Id());
        SubPlans().push_front(std::move(suppress));
    } else {
        FlankPosition* heaviest = nullptr;
        for (FlankPosition& position : m_FlankPositions)
            if (position.Weight > ClaimedWeight &&
                (!heaviest || position.Weight > heaviest->Weight))
                heaviest = &position;
        if (!heaviest) return false;
        const CheckPoint* point = heaviest->Point;
        if (!member.IsPointInSight(Raised(point->StandPoint(PoseScale(member)), LookLift)))
            return false;
        heaviest->Weight -= ClaimedWeight;
        SubPlan* covering = nullptr;
        for (auto& subPlan : SubPlans())
            if (auto* suppress = dynamic_cast<SuppressSubPlan*>(subPlan.get());
                suppress && suppress->Target() == point)
                covering = suppress;
        if (!covering) {
            auto made = std::make_unique<SuppressSubPlan>(point->Position, point, this);
            covering = made.get();
            SubPlans().push_front(std::move(made));
        }
        covering->AddMember(member.Id());
    }
    member.CancelActions(CancelScope::KeepUncancellable);
    return true;
}

void FlankAttackPlan::AssignMembers(const std::vector<MonsterId>& members) {
    for (GroupMember& target : m_Targets) target.State = 1;
    std::vector<MonsterId> targets = Ids(m_Targets);
    for (MonsterId id : members) {
        Monster* m = FindMonsterById(id, true);
        if (!m) continue;
        TargetChoice choice = ChooseTarget(*m, m_Targets, true);
        if (choice.Launcher) {
            LauncherSubPlan* launchers = nullptr;
            for (auto& subPlan : SubPlans())
                if (subPlan->Type() == SubPlanType::Launcher)
                    launchers = static_cast<LauncherSubPlan*>(subPlan.get());
            if (!launchers) {
                auto made = std::make_unique<LauncherSubPlan>(this, targets);
                launchers = made.get();
                SubPlans().push_front(std::move(made));
            }
            launchers->AddMember(id);
            m->CancelActions(CancelScope::KeepUncancellable);
            for (GroupMember& target : m_Targets)
                if (Monster* t = target.Find(); t && HoldsSniperWeapon(*t))
                    launchers->OnCharacterEvent(*t);
            if (launchers->Members().size() <= launchers->Targets().size()) {
                ++choice.Launcher->State;
                continue;
            }
            launchers->RemoveMember(id);
        }
        GroupMember* chosen = choice.Chosen;
        if (chosen && !IsHitChanceTooLowForWeapon(*m, choice.BestChance)) {
            ++chosen->State;
            FireSubPlan* fire = nullptr;
            for (auto& subPlan : SubPlans())
                if (subPlan->Type() == SubPlanType::Fire)
                    fire = static_cast<FireSubPlan*>(subPlan.get());
            if (!fire) {
                auto made = std::make_unique<FireSubPlan>(this, targets);
                fire = made.get();
                SubPlans().push_front(std::move(made));
            }
            fire->AddMember(id);
            continue;
        }
        Monster* target = chosen ? chosen->Find() : nullptr;
        if (!target || m->Position().Y - target->Position().Y >= AboveTarget) {
            if (!TryFlankPosition(*m, chosen)) JoinGrenades(*m);
            continue;
        }
        if (const CheckPoint* spot = FindNearestUnwatchedSpot(*m, targets)) {
            m->CancelActions(CancelScope::KeepUncancellable);
            auto move = std::make_unique<MoveToPointSubPlan>(spot->StandPoint(PoseScale(*m)), this);
            move->AddMember(id);
            SubPlans().push_front(std::move(move));
            continue;
        }
        JoinGrenades(*m);
    }
}

}  // namespace w9
