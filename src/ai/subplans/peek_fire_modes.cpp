// The peek-and-fire sub-plan's leader steps, its supporting members by mode, the rush and the
// leader's grenade.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/orders/step_out_order.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/peek_fire_sub_plan.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/edge_cost.h"
#include "monster/combat/combat.h"
#include "monster/display/standing_at.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr float NoTime = 1000000.0f;
constexpr float FarFromCover = 5;        // metres: the leader walks back rather than watches
constexpr float FarWatchPoint = 10;      // metres: a watch this far is kept crouching
constexpr float RushStartDistance = 10;  // metres from the firing spot
constexpr float RushRay = 50;            // metres
constexpr float ClearOfLine = 1;         // metres
constexpr float NearThrowSq = 51.84f;    // squared metres: 7.2 m
constexpr std::uint32_t GroundDropMask = trace_mask::GroundProbe | trace_mask::Unread14;

Vector3 Lifted(const Vector3& point, float height) { return point + Vector3{0, height, 0}; }

Vector3 Flat(Vector3 v) {
    v.Y = 0;
    return v;
}

Vector3 AxisSum(const CheckPoint& point) { return point.Axis[0] + point.Axis[1]; }

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

bool HasQueuedKind(const Monster& character, ActionKind kind) {
    for (const ActionNode& node : character.Actions())
        if (node.Is(kind)) return true;
    return false;
}

// The first movement of the queue decides: a move or a played motion, or a wait for a meeting.
bool HasQueuedMovement(const Monster& character) {
    const ActionList& actions = character.Actions();
    for (auto node = actions.begin(); node != actions.end(); ++node) {
        if (node->Is(ActionKind::Move) || node->Is(ActionKind::PlayMotion)) return true;
        const auto* pause = node->As<action::Pause>();
        if (!pause || !pause->WaitedFor.IsValid()) continue;
        return std::any_of(std::next(node), actions.end(), [](const ActionNode& later) {
            return later.Is(ActionKind::MeetCharacter);
        });
    }
    return false;
}

// The other able members of the character's side.
template <class Visit>
void ForEachSideMate(const Monster& character, Visit visit) {
    for (MonsterId id : SideMemberIds(character.SideIndex())) {
        const Monster* mate = FindMonsterById(id, false);
        if (mate && mate != &character && IsAble(*mate)) visit(*mate);
    }
}

Vector3 Centroid(const MemberList& enemies) {
    Vector3 sum;
    int count = 0;
    for (const GroupMember& entry : enemies)
        if (const Monster* enemy = entry.Find()) sum += enemy->Position(), ++count;
    return count > 0 ? sum * (1.0f / float(count)) : sum;
}

// The attack leaves for cover again unless its target is reeling from a hit.
void StepBackUnlessReeling(OrderList& orders, const Vector3& cover) {
    if (orders.empty()) return;
    Monster* target = GetAttackOrderTarget(orders.front());
    if (target && HasQueuedKind(*target, ActionKind::HitReaction)) return;
    orders.clear();
    MakeStepToPointOrder(orders, cover);
}

}  // namespace

bool IsWayClear(const Vector3& point, const Monster& character, const MemberList& members) {
    const Vector3& from = character.Position();
    Vector3 way = point - from;
    bool clear = true;
    ForEachSideMate(character, [&](const Monster& mate) {
        if (IsPassableForPlanner(mate)) return;
        SegmentDistance gap = DistanceToSegment(mate.Position(), from, way);
        float room = 0.6f * (PoseScale(mate) + PoseScale(character));
        if (gap.T > 0.001f && gap.DistanceSquared < room * room) clear = false;
    });
    if (!clear) return false;
    for (const GroupMember& member : members)
        for (const CharacterOrder& order : member.Orders)
            if (order.Type == CharacterOrderType::RunToPoint && Length(order.Position - point) < 1)
                return false;
    return true;
}

bool IsLineOfFireClear(const Vector3& point, const Monster& character, const MemberList& members,
                       const Monster& enemy) {
    Vector3 v = Normalize(enemy.Position() - point);
    Vector3 start = point - v * 4.0f;
    Vector3 line = enemy.Position() - start;
    auto blocks = [&](const Vector3& spot) {
        SegmentDistance gap = DistanceToSegment(spot, start, line);
        return gap.T > 0 && gap.T < 1 && gap.DistanceSquared <= ClearOfLine * ClearOfLine;
    };
    bool clear = true;
    ForEachSideMate(character, [&](const Monster& mate) {
        if (!IsPassableForPlanner(mate) && !HasQueuedMovement(mate) && blocks(mate.Position()))
            clear = false;
    });
    if (!clear) return false;
    for (const GroupMember& member : members)
        for (const CharacterOrder& order : member.Orders)
            if (order.Type == CharacterOrderType::GoToPointCautiously && blocks(order.Position))
                return false;
    return true;
}

bool PeekFireSubPlan::StepLeader(Frame& frame, Monster& leader, GroupMember& entry) {
    const CheckPoint& cover = *m_CoverSpot.Get();
    const CheckPoint& firing = *m_FiringSpot.Get();
    float scale = PoseScale(leader);
    Vector3 coverStand = cover.StandPoint(scale);
    if (m_Mode == AvoidFiringSpot) {
        if (entry.State == Moving) return true;
        if (!leader.IsPointInSight(Lifted(coverStand, 0.5f)) &&
            Length(leader.Position() - coverStand) >= FarFromCover) {
            leader.CancelActions(CancelScope::KeepUncancellable);
            leader.OrderMoveTo(coverStand, int(MoveMode::Run), 0);
            leader.TrimActions(leader.GetQueuedDuration() * 0.5f);
            if (leader.HasActions()) {
                MakeGoToPointFreelyOrder(entry.Orders, leader.GetQueuedEndPosition(), 0);
                PushOrder(entry.Orders, CharacterOrderType::ChangePose, {},
                          std::int32_t(Pose::Stand));
            }
        } else {
            entry.State = Moving;
        }
        return true;
    }
    if (cover.HoldsCharacter(leader.Position(), scale)) {
        MakeLeaderPeekOrders(leader, entry.Orders, firing.StandPoint(scale), frame);
        entry.State = SteppedOut;
    } else if (firing.HoldsCharacter(leader.Position(), scale)) {
        ChooseAttackOrder(leader, *frame.Enemies, 1, entry.Orders, GameRandom());
        StepBackUnlessReeling(entry.Orders, coverStand);
    } else {
        MakeGoToPointFreelyOrder(entry.Orders, coverStand, 0);
        PushOrder(entry.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
        RunOrders(leader, entry.Orders, 0);
        if (entry.Orders.empty()) return false;
    }
    return true;
}

void PeekFireSubPlan::MakeLeaderPeekOrders(Monster& member, OrderList& orders,
                                           const Vector3& firingPoint, Frame& frame) {
    OrderList attack;
    {
        // The attack is chosen as it would be from the firing point, turned to the enemies.
        ActionQueue::SetAside aside(member);
        StandingAt there(member, firingPoint, HeadingTo(firingPoint, Centroid(*frame.Enemies)));
        ChooseAttackOrder(member, *frame.Enemies, frame.Grenades >= 2 ? 1 : 0, attack,
                          GameRandom());
    }
    CountOrderAttackers(attack, *frame.Enemies);
    if (HasOrderOfType(attack, CharacterOrderType::GrenadeAtGroup)) ++frame.Grenades;
    Monster* target = attack.empty() ? nullptr : GetAttackOrderTarget(attack.front());
    if (!target && !frame.Enemies->empty()) target = frame.Enemies->front().Find();
    MonsterId targetId = target ? target->Id() : MonsterId{};
    orders.splice(orders.begin(), attack);
    MakeStepFacingCharacterOrder(orders, firingPoint, targetId);
    MakeHoldWhileTargetedOrder(orders, firingPoint);
    MakeWaitStoredTimeOrder(orders, targetId);
}

void PeekFireSubPlan::HandleMembers(Frame& frame, Monster& leader) {
    switch (m_Mode) {
        case HoldAndWatch: return HoldAndWatchMembers(frame, leader);
        case PairUp: return PairUpMembers(frame, leader);
        case Rush: return RushMembers(frame, leader);
        case AvoidFiringSpot: return AvoidFiringSpotMembers(frame, leader);
        default: return;
    }
}

void PeekFireSubPlan::HoldAndWatchMembers(Frame& frame, Monster& leader) {
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* m = member->Find();
        if (!m || member->Character == m_Leader || member->Character == m_Second) {
            ++member;
            continue;
        }
        if (SeesAnyEnemy(*m, *frame.Enemies)) {
            HandBack(member, *frame.Released);
            continue;
        }
        if (member->Orders.empty()) {
            MakeChaseCharacterOrder(member->Orders, leader.Id());
        } else if (!m->HasActions() && !m->WeaponRaised() &&
                   !HasOrderOfType(member->Orders, CharacterOrderType::AimAtPoint) &&
                   !HasOrderOfType(member->Orders, CharacterOrderType::StepOutToFire)) {
            std::vector<const CheckPoint*> spots = CollectHiddenChildSpots(*m);
            if (!spots.empty()) {
                Vector3 point = spots[RandomInt(int(spots.size()))]->StandPoint(PoseScale(*m));
                bool far = Length(point - m->Position()) >= FarWatchPoint;
                MakeAimAtPointOrder(member->Orders, point, FireMode::RoughFire);
                PushOrder(member->Orders, CharacterOrderType::ChangePose, {},
                          std::int32_t(far ? Pose::Sit : Pose::Stand));
            }
        }
        ++member;
    }
}

void PeekFireSubPlan::PairUpMembers(Frame& frame, Monster& leader) {
    GroupMember* entry = FindMember(m_Members, m_Second);
    Monster* second = entry ? entry->Find() : nullptr;
    if (m_ChooseSecond && (!second || !IsAble(*second))) {
        m_Second = {};
        float best = -NoTime;
        for (GroupMember& member : m_Members) {
            Monster* candidate = member.Find();
            if (!candidate || member.Character == m_Leader) continue;
            float score = ScoreLeaderCandidate(*candidate);
            if (score > best) best = score, m_Second = member.Character;
        }
        entry = FindMember(m_Members, m_Second);
        second = entry ? entry->Find() : nullptr;
        if (entry) entry->Orders.clear();
    }
    if (!second) {
        m_Mode = HoldAndWatch;
        return HoldAndWatchMembers(frame, leader);
    }
    if (entry->Orders.empty()) {
        const CheckPoint& firing = *m_FiringSpot.Get();
        const CheckPoint& cover = *m_CoverSpot.Get();
        float own = PoseScale(*second);
        float leaders = PoseScale(leader);
        Vector3 offset = (AxisSum(firing) + AxisSum(cover)) * (own * 0.55f);
        Vector3 firingPoint = firing.Position + AxisSum(firing) * ((own + leaders) * 0.5f) + offset;
        Vector3 coverPoint = cover.Position + AxisSum(cover) * (leaders * 0.5f) + offset;
        float holds = 0.8f * own;
        if (Length(second->Position() - coverPoint) < holds) {
            MakeLeaderPeekOrders(*second, entry->Orders, firingPoint, frame);
            entry->State = SteppedOut;
        } else if (Length(second->Position() - firingPoint) < holds) {
            ChooseAttackOrder(*second, *frame.Enemies, 1, entry->Orders, GameRandom());
            StepBackUnlessReeling(entry->Orders, coverPoint);
        } else if (PassableForPlanner passable({second->Id()});
                   !second->PlanMove(coverPoint, int(MoveMode::Run), true, 0).empty()) {
            MakeGoToPointFreelyOrder(entry->Orders, coverPoint, 0);
            PushOrder(entry->Orders, CharacterOrderType::ChangePose, {}, std::int32_t(Pose::Stand));
        } else {
            for (const GroupMember& enemy : *frame.Enemies)
                if (Monster* found = enemy.Find(); found && found->IsPointInSight(coverPoint))
                    m_ChooseSecond = false;
            if (m_ChooseSecond) {
                for (auto member = m_Members.begin(); member != m_Members.end(); ++member)
                    if (member->Character == m_Second) {
                        HandBack(member, *frame.Released);
                        break;
                    }
                m_Second = {};
            }
        }
    }
    HoldAndWatchMembers(frame, leader);
}

std::optional<Vector3> PeekFireSubPlan::FindRushTarget(Monster& member, const MemberList& enemies) {
    static constexpr std::array<std::pair<float, float>, 16> Offsets{{
        {0, 0},
        {0, 1.5f},
        {1.5f, 0},
        {1.5f, 1.5f},
        {3, 0},
        {3, 1.5f},
        {3, 3},
        {4.5f, 0},
        {4.5f, 1.5f},
        {4.5f, 3},
        {4.5f, 4.5f},
        {6, 0},
        {6, 1.5f},
        {6, 3},
        {6, 4.5f},
        {6, 6},
    }};
    const CheckPoint& firing = *m_FiringSpot.Get();
    const CheckPoint& cover = *m_CoverSpot.Get();
    Level* level = CurrentLevel();
    const Vector3& origin = firing.Position;
    Vector3 fallback = Normalize(AxisSum(firing) + AxisSum(cover)) * RushRay;
    float best = NoTime;
    std::optional<Vector3> target;
    for (const GroupMember& entry : enemies) {
        Monster* enemy = entry.Find();
        if (!enemy) continue;
        Vector3 u = Normalize(origin - enemy->Position());
        Vector3 ray = u * RushRay;
        auto along = [&](const Vector3& r) {
            return Dot(member.Position() - origin, r) / LengthSquared(r);
        };
        float t = along(ray);
        if (!(t > 0 && t < 1)) {
            ray = fallback;
            t = along(ray);
        }
        if (!(t > 0 && t < 1)) continue;
        Vector3 projection = origin + ray * t;
        if (LengthSquared(member.Position() - projection) >= best) continue;
        Vector3 w = Normalize(projection - member.Position());
        Vector3 base = projection + w * (1 + RandomUnit());
        for (auto [a, b] : Offsets) {
            Vector3 candidate = base + u * a + w * b;
            TraceResult ground;
            if (level && level->TraceSegment(Lifted(candidate, 1), Lifted(candidate, -199),
                                             GroundDropMask, trace_mode::None, ground))
                candidate = ground.Point;
            candidate.Y += 0.05f;
            if (!IsWayClear(candidate, member, m_Members) ||
                !IsLineOfFireClear(candidate, member, m_Members, *enemy))
                continue;
            float cost =
                level ? NavEdgeCostWithDetour(level->Geometry(), member.Position(), candidate,
                                              member.CollisionBox(), RushRay, nullptr, nullptr)
                      : Length(candidate - member.Position());
            if (cost < BlockedCost) {
                best = cost * cost;
                target = candidate;
            }
            break;
        }
    }
    return target;
}

void PeekFireSubPlan::RushMembers(Frame& frame, Monster& leader) {
    m_Second = {};
    const CheckPoint& firing = *m_FiringSpot.Get();
    const CheckPoint& cover = *m_CoverSpot.Get();
    bool leaderFires = SeesAnyEnemy(leader, *frame.Enemies);
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* m = member->Find();
        if (!m || member->Character == m_Leader) {
            ++member;
            continue;
        }
        if (SeesAnyEnemy(*m, *frame.Enemies) &&
            (member->Orders.empty() ||
             member->Orders.front().Type != CharacterOrderType::RunToPoint)) {
            HandBack(member, *frame.Released);
            continue;
        }
        if (member->Orders.empty() && !m->HasActions()) {
            float scale = PoseScale(*m);
            if (Length(m->Position() - firing.Position) > RushStartDistance) {
                m->Body().ChangeEnergy(m->Body().MaxEnergy);
                {
                    PassableForPlanner passable({m->Id()});
                    m->OrderMoveTo(cover.StandPoint(scale), int(MoveMode::Run), 0);
                }
                m->TrimActions(0.3f * m->GetQueuedDuration());
                if (m->HasActions() && !IsWayClear(m->GetQueuedEndPosition(), *m, m_Members))
                    m->CancelActions(CancelScope::KeepUncancellable);
            }
            if (!m->HasActions())
                if (std::optional<Vector3> target = FindRushTarget(*m, *frame.Enemies)) {
                    MakeRunToPointOrder(member->Orders, *target);
                    MakeHoldWhileTargetedOrder(member->Orders, firing.StandPoint(scale));
                    member->State = SteppedOut;
                }
            if (member->Orders.empty()) {
                if (!leaderFires) {
                    {
                        PassableForPlanner passable({leader.Id()});
                        m->OrderMoveTo(leader.Position(), int(MoveMode::Run), 0);
                    }
                    m->TrimActions(0.67f * m->GetQueuedDuration());
                }
                if (!m->HasActions()) {
                    ActionList pause;
                    pause.emplace_back(action::Wait{}, m->Position(), m->Position(),
                                       1 + 3 * RandomUnit());
                    m->EnqueueActions(std::move(pause));
                }
                member->State = Moving;
            }
        }
        ++member;
    }
}

void PeekFireSubPlan::AvoidFiringSpotMembers(Frame& frame, Monster& leader) {
    m_Second = {};
    const CheckPoint& firing = *m_FiringSpot.Get();
    GroupMember* leaderEntry = FindMember(m_Members, m_Leader);
    int leaderState = leaderEntry ? leaderEntry->State : Idle;
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* m = member->Find();
        if (!m) {
            ++member;
            continue;
        }
        bool isLeader = member->Character == m_Leader;
        if (SeesAnyEnemy(*m, *frame.Enemies)) {
            if (member->State == Idle) {
                if (member->Orders.empty()) {
                    HandBack(member, *frame.Released);
                    continue;
                }
            } else if (!m->WeaponRaised()) {
                HandBack(member, *frame.Released);
                continue;
            } else {
                Monster* aimedAt = nullptr;
                for (const GroupMember& entry : *frame.Enemies)
                    if (Monster* enemy = entry.Find(); enemy &&
                                                       m->IsAimedAt(enemy->Position(), true) &&
                                                       m->SeesCharacter(*enemy)) {
                        aimedAt = enemy;
                        break;
                    }
                member->Orders.clear();
                if (!aimedAt) {
                    member->State = Idle;
                    HandBack(member, *frame.Released);
                    continue;
                }
                MemberList only;
                only.emplace_front(0, aimedAt->Id());
                ChooseAttackOrder(*m, only, 1, member->Orders, GameRandom());
                if (!member->Orders.empty()) member->State = Idle;
            }
            ++member;
            continue;
        }
        if (member->Orders.empty() && !isLeader) {
            MakeChaseCharacterOrder(member->Orders, leader.Id());
            member->State = Idle;
            ++member;
            continue;
        }
        float scale = PoseScale(*m);
        bool free = !m->HasActions() && (!m->WeaponRaised() || member->Timer == NoTime) &&
                    !HasOrderOfType(member->Orders, CharacterOrderType::AimAtPoint) &&
                    !HasOrderOfType(member->Orders, CharacterOrderType::StepOutToFire) &&
                    (!isLeader || leaderState == Moving);
        if (free) {
            std::optional<Vector3> watch;
            float own = LengthSquared(m->Position() - firing.Position);
            int nearer = 0;
            for (const GroupMember& other : m_Members)
                if (Monster* found = other.Find();
                    found && found != m && LengthSquared(found->Position() - firing.Position) < own)
                    ++nearer;
            if (m->IsPointInSight(Lifted(firing.StandPoint(scale), 0.5f)) && nearer <= 2) {
                watch = firing.StandPoint(scale);
            } else {
                std::vector<const CheckPoint*> spots = CollectHiddenChildSpots(*m);
                if (!spots.empty()) watch = spots[RandomInt(int(spots.size()))]->StandPoint(scale);
            }
            if (watch) {
                bool far = Length(*watch - m->Position()) >= FarWatchPoint;
                MakeAimAtPointOrder(member->Orders, *watch, FireMode::RoughFire);
                PushOrder(member->Orders, CharacterOrderType::ChangePose, {},
                          std::int32_t(far ? Pose::Sit : Pose::Stand));
                MakeStepOutToFireOrder(*m, nullptr, *watch, member->Orders, GameRandom());
                member->LastSeenPosition = *watch;
                member->State = Moving;
            }
            member->Timer = 1 + 3 * RandomUnit();
        } else if (member->Timer != NoTime) {
            member->Timer -= frame.Step;
            if (member->Timer < 0) {
                member->Timer = 1 + 3 * RandomUnit();
                MakeStepOutToFireOrder(*m, nullptr, member->LastSeenPosition, member->Orders,
                                       GameRandom());
            }
        }
        ++member;
    }
}

void PeekFireSubPlan::PaceRush(Frame& frame, Monster& leader) {
    std::vector<std::pair<GroupMember*, float>> out;
    float longest = 0;
    for (GroupMember& member : m_Members) {
        if (member.Orders.empty()) member.State = Idle;
        Monster* m = member.Find();
        if (!m || member.State != SteppedOut) continue;
        float own = TrialFinishTime(*m, member.Orders);
        longest = std::max(longest, own);
        out.emplace_back(&member, own);
    }
    GroupMember* leaderEntry = FindMember(m_Members, m_Leader);
    if (leaderEntry && leaderEntry->State == SteppedOut)
        longest += PlanLeaderGrenade(leader, *frame.Enemies);
    for (auto [member, own] : out) {
        bool shooter = member->Character == m_Leader || member->Character == m_Second;
        float wait = longest - own - (shooter ? 0.3f : 0);
        if (wait > 0) {
            member->Timer = wait;
            member->State = WaitingInCover;
        } else {
            member->State = Idle;
        }
    }
}

namespace {

// Seconds from the throw to the blast: the mean fuse and the mean delay; none without fuse data.
std::optional<float> FuseTime(const Item& grenade) {
    const GrenadeData& data = grenade.Type().Grenade;
    if (!data.Present) return std::nullopt;
    float delay = data.DelayMin < 0 ? 0 : (data.DelayMin + data.DelayMax) / 2;
    return (data.FuseMin + data.FuseMax) / 2 + delay;
}

}  // namespace

float PeekFireSubPlan::PlanLeaderGrenade(Monster& member, const MemberList& enemies) {
    if (PlainAiBehaviour()) return 0;
    Item* grenade = member.FindGrenade(true);
    const CheckPoint& firing = *m_FiringSpot.Get();
    const CheckPoint& cover = *m_CoverSpot.Get();
    if (!grenade) return 0;
    float scale = PoseScale(member);
    Vector3 throwPoint =
        cover.StandPoint(scale) + (AxisSum(cover) * 0.7f + AxisSum(firing) * 0.5f) * scale;
    const Monster* nearest = nullptr;
    float distance = 0;
    bool unseen = true;
    for (const GroupMember& entry : enemies) {
        const Monster* enemy = entry.Find();
        if (!enemy) continue;
        if (enemy->IsPointInSight(Lifted(throwPoint, 0.5f))) unseen = false;
        float d = Length(enemy->Position() - throwPoint);
        if (!nearest || d < distance) nearest = enemy, distance = d;
    }
    if (!nearest) return 0;
    if (unseen) {
        Vector3 own = member.Position();
        Vector3 aim;
        {
            StandingAt there(member, throwPoint);
            Vector3 toward = firing.Position + AxisSum(firing) * 0.3f;
            aim = throwPoint + Normalize(Flat(toward - throwPoint)) * distance;
            aim.Y = nearest->Position().Y + 0.3f;
            ComputeShotGeometry(member, aim, member.CurrentPose(), grenade);
        }
        if (LengthSquared(member.Position() - aim) > 4 &&
            !member.IsPointInSight(Lifted(aim, 0.5f))) {
            member.CancelActions(CancelScope::KeepUncancellable);
            member.OrderMoveTo(throwPoint, int(MoveMode::Run), 0);
            if (member.HasActions()) {
                float time = member.GetQueuedDuration();
                member.SwitchHeldItem(grenade, true);
                member.QueueGrenadeThrow(aim, false, false, GameRandom());
                member.AppendMoveTo(own, int(MoveMode::Run), 0);
                GrantOwnFireGrace(member, 10);
                return time + FuseTime(*grenade).value_or(4);
            }
        }
    }
    Vector3 origin = member.GetHandPoint();
    Vector3 u = Normalize(Flat(firing.Position + AxisSum(firing) * 0.1f - origin));
    Vector3 aim = origin + u * std::max(distance, 9.0f);
    aim.Y = nearest->Position().Y + 0.3f;
    if (LengthSquared(aim - nearest->Position()) > 64) {
        aim = member.Position() + u;
        aim.Y = nearest->Position().Y + 0.2f;
    }
    ComputeShotGeometry(member, aim, member.CurrentPose(), grenade);
    if (LengthSquared(aim - member.Position()) <= 0.25f) return 0;
    bool near = LengthSquared(aim - member.Position()) <= NearThrowSq;
    member.SwitchHeldItem(grenade, true);
    member.QueueGrenadeThrow(aim, near, false, GameRandom());
    if (near) return 0;
    std::optional<float> fuse = FuseTime(*grenade);
    return fuse ? *fuse / 2 : 2;
}

}  // namespace w9
