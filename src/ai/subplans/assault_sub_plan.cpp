#include "ai/subplans/assault_sub_plan.h"

#include <cmath>
#include <numbers>

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/plans/plan.h"
#include "ai/pose_for_estimate.h"
#include "ai/side_queries.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float NoTime = 1000000.0f;
constexpr float EyeHeight = 1.4f;
constexpr float BoundReach = 39.0f;
constexpr int Unassigned = 0;
constexpr int Bounding = 1;
constexpr int Covering = 2;
constexpr int Pacing = 3;

MemberList* TargetsOf(Plan* plan) { return plan ? plan->GetMembers() : nullptr; }

float CorpsePressure(const Vector3& point) {
    float pressure = 0;
    MonsterRegistry* registry = Characters();
    if (!registry) return 0;
    for (MonsterId id : registry->Ids()) {
        Monster* dead = registry->Find(id);
        if (!dead || !dead->IsDead() || dead->TimeIAmDead >= 50) continue;
        if (LengthSquared(dead->Position() - point) < 4) pressure += 50 - dead->TimeIAmDead;
    }
    return pressure;
}

int RoleCount(const MemberList& members, int role) {
    int count = 0;
    for (const GroupMember& member : members)
        if (member.Role == role) ++count;
    return count;
}

bool SeenByEnemy(const Monster& character) { return character.FindEnemySighting() != nullptr; }

// The member's chance on the target, lying for the estimate.
float ChanceOn(Monster& member, Monster& target, FireMode mode) {
    PoseForEstimate aside(member, Pose::Lay);
    return HitChanceAt(member, target, mode, Length(target.Position() - member.Position()));
}

}  // namespace

AssaultSubPlan::AssaultSubPlan(Plan* owner) : SubPlan(owner) {
    m_Type = SubPlanType::Assault;
    Replan();
}

void AssaultSubPlan::AddMember(MonsterId character) {
    SubPlan::AddMember(character);
    if (GroupMember* member = FindMember(m_Members, character)) {
        member->Role = Unassigned;
        if (Monster* found = member->Find()) found->CancelActions(CancelScope::All);
    }
}

void AssaultSubPlan::RemoveMember(MonsterId character) {
    SubPlan::RemoveMember(character);
    m_BoundTimer = NoTime;
}

void AssaultSubPlan::OnPlanEvent(std::vector<PeekPair>& pairs, MemberList& released) {
    if (pairs.empty()) return;
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* character = member->Find();
        bool near = false;
        if (character && !SeenByEnemy(*character))
            for (const PeekPair& pair : pairs)
                if (pair.Point && LengthSquared(pair.Point->Position - character->Position()) < 400)
                    near = true;
        auto next = std::next(member);
        if (near) released.splice(released.begin(), m_Members, member);
        member = next;
    }
}

void AssaultSubPlan::OnCharacterEvent(Monster& character) {
    for (GroupMember& member : m_Members) member.Timer = 0;
    SubPlan::OnCharacterEvent(character);
    Replan();
}

void AssaultSubPlan::OnNoise(Monster&, float) {}

void AssaultSubPlan::Load(TextReader& reader) {
    SubPlan::Load(reader);
    Replan();
}

void AssaultSubPlan::Replan() {
    m_Bounds.clear();
    m_ReplanTimer = 8;
    Level* level = CurrentLevel();
    MemberList* targets = TargetsOf(m_Owner);
    if (!level || !targets) return;
    const NavGraph& graph = level->Graph();
    for (int index = 0; index < graph.StartSlot(); ++index) {
        const CheckPoint* q = graph.Node(index).Point;
        if (!q || CorpsePressure(q->Position) > 60) continue;
        for (const GroupMember& entry : *targets) {
            Monster* e = entry.Find();
            if (!e || e->IsIncapacitated() || !e->IsHeldWeaponReady()) continue;
            if (q->Room != 0 && q->Room != e->ZoneIndex()) continue;
            Vector3 toTarget = e->Position() - q->Position;
            if (Dot(toTarget, q->Axis[0]) < 0 && Dot(toTarget, q->Axis[1]) < 0) continue;
            if (ClearDistanceWithin(level->Geometry(), e->Position() + Vector3{0, EyeHeight, 0},
                                    q->StandPoint(PoseScale(*e)), BoundReach) >= BlockedCost)
                continue;
            const_cast<CheckPoint*>(q)->Flags[0] = 0;
            float nearest = NoTime;
            for (const GroupMember& other : *targets)
                if (Monster* able = other.Find(); able && !able->IsIncapacitated())
                    nearest = std::min(nearest, Length(able->Position() - q->Position));
            if (nearest >= BoundReach) break;
            bool hidden = false;
            for (const auto& child : q->Children) {
                if (child->Flags[1] == 0) continue;
                child->Flags[0] = 1;
                Vector3 fromChild = e->Position() - child->Position;
                if (Dot(fromChild, child->Axis[0]) < 0 && Dot(fromChild, child->Axis[1]) < 0)
                    hidden = true;
            }
            if (hidden) m_Bounds.push_back(q);
            break;
        }
    }
}

bool AssaultSubPlan::LinedUpBehindFirst(const Vector3& member, const Vector3& target,
                                        const Vector3& first) {
    return AngleAtPoint(target, member, first) <= std::numbers::pi_v<float> / 8;
}

void AssaultSubPlan::AssignAssaultRole(float chance, GroupMember& member) {
    if (PlainAiBehaviour()) {
        member.Role = Bounding;
        return;
    }
    int bounding = RoleCount(m_Members, Bounding);
    int covering = RoleCount(m_Members, Covering);
    int before = member.Role;
    switch (member.Role) {
        case Unassigned:
            member.Role = chance > 0.05f ? (covering < bounding ? Covering : Bounding) : Pacing;
            break;
        case Bounding:
            if (!(bounding < covering || bounding + covering <= 1)) member.Role = Covering;
            break;
        case Covering:
            if (bounding < covering) member.Role = Bounding;
            break;
        default: break;
    }
    if (before != Covering && member.Role == Covering) {
        member.Orders.clear();
        if (Monster* character = member.Find()) character->CancelActions(CancelScope::All);
    }
    if (before == Pacing && member.Role != Pacing) m_BoundTimer = NoTime;
}

bool AssaultSubPlan::Update(float frameTime, MemberList& released) {
    MemberList* targets = TargetsOf(m_Owner);
    if (m_Members.empty() || !m_Owner || !targets) return false;
    m_ReplanTimer -= frameTime;
    if (m_ReplanTimer <= 0) Replan();
    m_ResetTimer -= frameTime;
    if (m_ResetTimer <= 0) {
        m_ResetTimer = 20;
        m_BoundTimer = NoTime;
    }
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        bool handedBack = false;
        UpdateMember(*member, member, released, frameTime, handedBack);
        if (!handedBack) ++member;
    }
    if (!PlainAiBehaviour() && m_BoundTimer != NoTime) {
        bool waiting = false;
        bool busy = false;
        for (const GroupMember& member : m_Members) {
            Monster* character = member.Find();
            if (!character || (member.Role != Unassigned && member.Role != Pacing)) continue;
            if (SeenByEnemy(*character)) continue;
            if (!member.Orders.empty()) {
                busy = true;
                break;
            }
            waiting = true;
        }
        if (!busy && waiting) m_BoundTimer -= 5;
    }
    for (GroupMember& member : m_Members) {
        Monster* character = member.Find();
        if (!character) continue;
        bool moving = member.Role == Bounding || member.Role == Pacing;
        if (moving && character->GetQueuedPose() != Pose::Stand && !character->CannotWalk() &&
            !HasOrderOfType(member.Orders, CharacterOrderType::ChangePose)) {
            character->CancelActions(CancelScope::All);
            PushOrder(member.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
        }
        RunOrders(*character, member.Orders, 0);
        const ActionNode* head = character->Head();
        if (member.Role == Pacing && head && head->Kind() == ActionKind::Wait)
            member.Orders.clear();
    }
    return true;
}

void AssaultSubPlan::UpdateMember(GroupMember& member, MemberList::iterator& at,
                                  MemberList& released, float frameTime, bool& handedBack) {
    MemberList& targets = *TargetsOf(m_Owner);
    Monster* m = member.Find();
    auto handBack = [&] {
        if (member.Role == Pacing) m_BoundTimer = NoTime;
        auto next = std::next(at);
        released.splice(released.begin(), m_Members, at);
        at = next;
        handedBack = true;
    };
    if (!m) return handBack();
    FireMode mode = BestSingleAimMode(*m);
    member.Timer -= frameTime;
    Monster* w = nullptr;
    float h = -1;
    float best = 0;
    if (member.Timer > 0) {
        for (GroupMember& target : targets) {
            Monster* t = target.Find();
            if (!t) continue;
            float chance = ChanceOn(*m, *t, mode);
            if (chance > best) best = chance, w = t;
        }
    } else {
        member.Timer = 0.3f + 0.7f * RandomUnit();
        for (GroupMember& target : targets) {
            Monster* t = target.Find();
            if (!t) continue;
            float chance = ChanceOn(*m, *t, mode);
            if (chance <= h) continue;
            w = t;
            best = std::max(best, chance);
            if (m->CountFiringPoses(*t, false) > 0) h = chance;
        }
        if (member.Role == Pacing && h > 0) {
            member.Role = Unassigned;
            AssignAssaultRole(h, member);
            if (member.Role != Pacing) m_BoundTimer = NoTime;
        }
    }
    float limit = m->IsHeldWeaponReady() ? 0.25f : 0.8f;
    if (!targets.empty() && IsOutOfContact(*m, targets)) {
        w = targets.front().Find();
        h = limit * 0.5f;
    }
    if (h > limit || !w) return handBack();
    if (!member.Orders.empty() || m->HasActions()) return;
    if (h == -1) h = best;
    AssignAssaultRole(h, member);
    if (member.Role == Bounding || member.Role == Pacing) {
        std::optional<Vector3> destination;
        const Monster* first = m_Members.front().Find();
        bool plain = PlainAiBehaviour();
        bool bound =
            member.Role == Bounding || RandomUnit() <= 0.3f || first == m ||
            (first && !LinedUpBehindFirst(m->Position(), w->Position(), first->Position()));
        if (!plain && bound) {
            if (LengthSquared(m->Position() - w->Position()) < 225 && !m_Bounds.empty()) {
                std::vector<const CheckPoint*> nearest;
                for (const CheckPoint* point : m_Bounds) {
                    if (nearest.size() < 8) {
                        nearest.push_back(point);
                        continue;
                    }
                    auto farthest = nearest.begin();
                    for (auto it = nearest.begin(); it != nearest.end(); ++it)
                        if (LengthSquared((*it)->Position - m->Position()) >
                            LengthSquared((*farthest)->Position - m->Position()))
                            farthest = it;
                    if (LengthSquared(point->Position - m->Position()) <
                        LengthSquared((*farthest)->Position - m->Position()))
                        *farthest = point;
                }
                destination = nearest[RandomInt(int(nearest.size()))]->StandPoint(PoseScale(*m));
            }
        } else if (!plain && first) {
            Vector3 v = first->Position() - w->Position();
            Vector3 u = m->Position() - first->Position();
            v.Y = u.Y = 0;
            v = Normalize(v);
            u = Normalize(u);
            Vector3 t = v == u ? Vector3{0, 1, 0} : Cross(v, u);
            Vector3 flank = m->Position() - Normalize(Cross(v, t)) * 10.0f;
            if (const CheckPoint* point = FindCheckPointAt(flank, true))
                destination = point->StandPoint(PoseScale(*m));
        }
        {
            RouteOwnerAside freeRoute(*m);  // the bound is walked cautiously below
            PassableForPlanner passable({w->Id(), m->Id()});
            m->OrderMoveTo(destination.value_or(w->Position()), int(MoveMode::Run), 0);
        }
        bool droppedBound = false;
        if (m->HasActions()) {
            float total = m->GetQueuedDuration();
            bool pacing = member.Role == Pacing && !plain && !SeenByEnemy(*m);
            if (total < m_BoundTimer - 2 && pacing) {
                m_BoundTimer = total;
                m->CancelActions(CancelScope::All);
                droppedBound = true;
            } else {
                float cut = 0.67f * total;
                if (m_BoundTimer != NoTime && pacing && total - 0.67f * total < m_BoundTimer - 2)
                    cut = std::max(1.0f, RandomUnit() + total - m_BoundTimer);
                cut = std::min(cut, 8.0f);
                m->TrimActions(cut);
                Vector3 end = m->GetQueuedEndPosition();
                m->CancelActions(CancelScope::All);
                MakeGoToPointCautiouslyOrder(member.Orders, end, 0);
                PushOrder(member.Orders, CharacterOrderType::ChangePose, {},
                          std::int32_t(Pose::Stand));
            }
        } else if (!plain) {
            ChooseAttackOrder(*m, targets, 1, member.Orders, GameRandom());
        }
        if (member.Orders.empty()) {
            float pause = droppedBound ? RandomUnit() * 1.5f + 1 : RandomUnit() * 3 + 2;
            ActionList list;
            list.emplace_back(action::Wait{}, m->Position(), m->Position(), pause);
            m->EnqueueActions(std::move(list));
        }
        return;
    }
    if (m->CountFiringPoses(*w, false) <= 0) {
        Monster* nearest = nullptr;
        for (GroupMember& target : targets) {
            Monster* t = target.Find();
            if (!t || m->CountFiringPoses(*t, false) <= 0) continue;
            if (!nearest || LengthSquared(t->Position() - m->Position()) <
                                LengthSquared(nearest->Position() - m->Position()))
                nearest = t;
        }
        if (!nearest) {
            int pose = m->CurrentPose() != Pose::Lay ? 1 : 0;
            MakeAimAtPointOrder(member.Orders, w->Position(),
                                m->IsFireModeAvailable(FireMode::AimFire, TriggerMode::Single)
                                    ? FireMode::AimFire
                                    : FireMode::RoughFire);
            PushOrder(member.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(pose));
            return;
        }
        w = nearest;
    }
    float distance = Length(w->Position() - m->Position());
    int pose = distance > 25 ? 0 : distance > 8 ? 1 : int(m->CurrentPose());
    MakeFireAlongLineOrder(member.Orders, *m, w->Position(), w->AwarenessOf(m->SideIndex()) > 10);
    PushOrder(member.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(pose));
}

}  // namespace w9
