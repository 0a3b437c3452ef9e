#include <algorithm>
#include <cmath>
#include <optional>

#include "core/math/angles.h"

#include "control/hud/main_hud.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"

namespace w9 {
namespace {

// Planned legs are tested with the pose box raised by this much.
constexpr float LegLift = 0.1875f;
// A blocker stands in the way when it lies at or beyond the end of the step.
constexpr float AheadOfStep = 0.999f;
constexpr float BlockerWait = 2.0f;
// How far up and down climbers on one ladder keep apart.
constexpr float LadderGapBelow = 1.7f;
constexpr float LadderGapAtTop = 0.4f;

bool LadderEnds(int ladder, Vector3& lower, Vector3& upper) {
    const Level* level = CurrentLevel();
    if (!level || ladder < 0 || ladder >= int(level->Ladders().size())) return false;
    const LevelLadder& record = level->Ladders()[ladder];
    if (!record.Lower || !record.Upper) return false;
    lower = record.Lower->Position;
    upper = record.Upper->Position;
    return true;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    float dx = a.X - b.X;
    float dz = a.Z - b.Z;
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the point stands in the way of the step from a to b for the given clearance.
bool BlocksStep(const Vector3& point, const Vector3& a, const Vector3& b, float clearance) {
    Vector3 step = b - a;
    float length2 = Dot(step, step);
    if (length2 == 0) return false;
    float t = Dot(point - a, step) / length2;
    if (t <= AheadOfStep) return false;
    float clamped = std::min(t, 1.0f);
    return Length(point - (a + step * clamped)) < clearance;
}

bool ReplayHoldsSteps() { return IsReplayPlaying() || IsReplayPaused(); }

const ActionNode* FirstMove(const Monster& character) {
    for (const ActionNode& node : character.Actions())
        if (node.Is(ActionKind::Move)) return &node;
    return nullptr;
}

}  // namespace

Monster* FindBlockingCharacter(const Monster& mover, const Vector3& from) {
    const Vector3& to = mover.Position();
    for (Monster* other : CharactersInSideOrder()) {
        if (other == &mover || other->MoveFreely() || other->Body().Energy <= 0 || other->IsDead())
            continue;
        if (mover.IsHandlingBlocker(other->Id())) continue;
        float clearance = (0.75f * mover.CollisionSize() + other->CollisionSize()) / 2;
        Vector3 lower, upper;
        if (other->IsOnLadder() && other->SideType() != 2 &&
            LadderEnds(other->OnLadderId(), lower, upper)) {
            if (BlocksStep(lower, from, to, clearance) || BlocksStep(upper, from, to, clearance))
                return other;
            continue;
        }
        if (BlocksStep(other->Position(), from, to, clearance)) return other;
    }
    return nullptr;
}

Monster* MonsterMotion::FindBlockerAhead() {
    Monster& self = SelfOf(*this);
    for (ActionNode& node : self.Actions()) {
        if (node.Is(ActionKind::Turn)) continue;
        if (!node.Is(ActionKind::Move)) return nullptr;
        Vector3 real = self.Position();
        float later = node.Remaining - 0.01f;
        self.SetPosition(node.PointAt(node.Total != 0 ? 1 - later / node.Total : 1));
        Monster* blocker = FindBlockingCharacter(self, real);
        self.SetPosition(real);
        return blocker;
    }
    return nullptr;
}

bool MonsterMotion::StepMove() {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    if (!head) return true;
    Vector3 p0 = self.Position();
    self.SetPosition(head->CurrentPoint());
    if (IsMultiplayerGame() && !self.IsRunHere()) return true;

    if (!self.UpdateGroundInfo(false)) {
        if (p0 == head->Origin) self.UpdateGroundInfo(true);
        self.SetPosition(p0);
        head->Origin = p0;
        head->Total = head->Remaining;
        return true;
    }
    // A replay is told where a walk was held and what the step answered then: it does not look
    // for blockers itself, since what it keeps of the characters' queues (their heads) is not
    // what the recorded game looked at.
    if (ReplayHoldsSteps()) {
        std::optional<bool> held = TakeReplayedHeldStep(self.Id().Value);
        if (!held) {
            UpdateFootsteps(p0);
            return true;
        }
        self.SetPosition(p0);
        return *held;
    }
    Monster* blocker = FindBlockingCharacter(self, p0);
    if (!blocker) {
        UpdateFootsteps(p0);
        return true;
    }
    // Every way of meeting a blocker holds the walker where he stood.
    auto meetBlocker = [&]() -> bool {
        auto giveUp = [&]() {
            self.ClearQueueForBlocker(*blocker);
            self.SetPosition(p0);
            return true;
        };
        auto wait = [&]() {
            self.SetPosition(p0);
            return false;
        };

        if ((blocker->IsOnLadder() && blocker->SideType() != 2) || blocker->SeesAsEnemy(self)) {
            self.SetPosition(p0);
            if (self.IsComputerSide()) return false;
            self.ClearQueueForBlocker(*blocker);
            return true;
        }
        float r = std::max(self.CollisionSize(), blocker->CollisionSize());
        auto lastMoveGoal = [&]() -> std::optional<Vector3> {
            for (auto it = self.Actions().rbegin(); it != self.Actions().rend(); ++it)
                if (it->Is(ActionKind::Move)) return it->Destination;
            return std::nullopt;
        };
        auto replan = [&](const Vector3& goal, bool goalIsHead) {
            self.SetPosition(p0);
            return ReplanAround(*blocker, goal, goalIsHead);
        };
        if (head->Is(ActionKind::PlayMotion)) {
            if (auto goal = lastMoveGoal()) return replan(*goal, false);
        } else if (Length(head->Destination - p0) >= r) {
            return replan(head->Destination, true);
        }

        bool farEnd = Length(self.GetQueuedEndPosition() - p0) >= r;
        auto askAside = [&]() {
            return StepAsideSideways(self, *blocker, r) || StepAsideForward(self, *blocker, r);
        };
        if (blocker->IsMovingOrWaitingForMeet()) {
            const ActionNode* other = blocker->Head();
            if (!other || !other->Is(ActionKind::Move) ||
                Length(other->Destination - blocker->Position()) >= r)
                return wait();
            if (farEnd)
                if (auto goal = lastMoveGoal()) return replan(*goal, false);
            if (self.IsComputerSide()) {
                if (Length(blocker->GetQueuedEndPosition() - blocker->Position()) >= r)
                    return wait();
                self.SetPosition(p0);
                if (askAside()) return false;
            }
            return giveUp();
        }
        if (farEnd)
            if (auto goal = lastMoveGoal()) return replan(*goal, false);
        if (self.IsComputerSide()) {
            self.SetPosition(p0);
            if (askAside()) return false;
        }
        return giveUp();
    };
    bool answer = meetBlocker();
    if (IsRecording()) RecordHeldStep(self.Id().Value, answer);
    return answer;
}

bool MonsterMotion::ReplanAround(Monster& blocker, const Vector3& goal, bool goalIsHead) {
    Monster& self = SelfOf(*this);
    ActionList old;
    old.splice(old.end(), self.Actions());
    // The node the plan replaces, and everything before it.
    auto goalNode = old.begin();
    if (!goalIsHead) {
        for (auto it = old.begin(); it != old.end(); ++it)
            if (it->Is(ActionKind::Move)) goalNode = it;
    }
    int walk = 0;
    if (const auto* move = goalNode->As<action::Move>()) {
        int mode = int(DecodeMoveAnimation(move->Animation).Mode);
        if (mode == 0 || mode == 1) walk = mode;
    }
    ActionList plan;
    {
        ActionQueue::SetAside blockerQueue(blocker);
        plan = self.PlanMove(goal, walk, true, 0);
        if (m_Blockers.empty())
            for (const ActionNode& node : plan)
                if (node.Is(ActionKind::Move) && !self.LegIsClearOfCharacters(node, LegLift)) {
                    plan.clear();
                    break;
                }
    }
    if (!plan.empty()) {
        ActionList replaced;
        replaced.splice(replaced.end(), old, old.begin(), std::next(goalNode));
        self.ForgetNodes(replaced);
        self.EnqueueActions(std::move(plan));
        self.EnqueueActions(std::move(old));
        AddBlocker(blocker, BlockerWait);
        return true;
    }
    self.Actions().splice(self.Actions().end(), old);
    if (self.IsComputerSide()) {
        float r = std::max(self.CollisionSize(), blocker.CollisionSize());
        if (!StepAsideSideways(self, blocker, r) && !StepAsideForward(self, blocker, r))
            self.CancelActions(CancelScope::KeepUncancellable);
        return true;
    }
    if (!blocker.IsMovingOrWaitingForMeet()) {
        self.RemovePendingMoves();
    } else if (blocker.FindBlockerAhead() == &self) {
        // The blocker's own step is held up by this character: each would wait for the other
        // for ever. The blocker waits instead while this one passes.
        AddBlocker(blocker, BlockerWait);
    }
    return false;
}

namespace {

// The blocker tries a point to step to for the mover: walkable, and no character in the way.
bool TryStepAside(Monster& mover, Monster& blocker, const Vector3& point) {
    const Level* level = CurrentLevel();
    BoundingBox box = blocker.CollisionBox();
    box.Min.Y += LegLift;
    box.Refresh();
    if (level && NavEdgeCost(level->Geometry(), blocker.Position(), point, box) >= BlockedCost)
        return false;
    ActionNode leg{action::Move{}, blocker.Position(), point, 0};
    bool clear;
    {
        ActionQueue::SetAside moverQueue(mover);
        std::vector<MonsterId> blockers = blocker.TakeBlockers();
        clear = blocker.LegIsClearOfCharacters(leg, LegLift);
        blocker.PutBackBlockers(std::move(blockers));
    }
    if (!clear) return false;
    float duration = SendMeeting(mover, blocker, point);
    blocker.AddBlocker(mover, duration);
    return true;
}

Vector3 HeadDirection(const Monster& mover) {
    const ActionNode* move = FirstMove(mover);
    if (!move) return mover.Facing();
    Vector3 u = move->Destination - move->Origin;
    u.Y = 0;
    float length = Length(u);
    return length > 0 ? u * (1 / length) : mover.Facing();
}

}  // namespace

bool StepAsideSideways(Monster& mover, Monster& blocker, float distance) {
    Vector3 u = HeadDirection(mover);
    Vector3 side{-u.Z, 0, u.X};
    return TryStepAside(mover, blocker, blocker.Position() + side * distance) ||
           TryStepAside(mover, blocker, blocker.Position() - side * distance);
}

bool StepAsideForward(Monster& mover, Monster& blocker, float distance) {
    return TryStepAside(mover, blocker, blocker.Position() + HeadDirection(mover) * distance);
}

float MonsterMotion::QueueMeeting(Monster& partner, const Vector3& point) {
    Monster& self = SelfOf(*this);
    ActionNode meet{action::MeetCharacter{partner.Id()}, point, point, 0};
    if (self.IsMovingOrWaitingForMeet()) {
        ActionList old;
        old.splice(old.end(), self.Actions());
        bool free = self.MoveFreely();
        self.SetMoveFreely(true);
        self.OrderMoveTo(point, 0, 0);
        self.SetMoveFreely(free);
        ActionList meeting;
        meeting.push_back(meet);
        self.EnqueueActions(std::move(meeting));
        float duration = self.GetQueuedDuration();
        if (!old.empty()) {
            int walk = 0;
            if (const auto* move = old.front().As<action::Move>())
                walk = int(DecodeMoveAnimation(move->Animation).Mode);
            self.AppendMoveTo(old.front().Destination, walk, 0);
            old.pop_front();
        }
        self.EnqueueActions(std::move(old));
        return duration;
    }
    if (self.IsComputerSide() && self.WeaponRaised()) self.QueueAimAhead(self.AimMode());
    ActionList old;
    old.splice(old.end(), self.Actions());
    auto planWith = [&](int walk) {
        self.OrderMoveTo(point, walk, 0);
        ActionList meeting;
        meeting.push_back(meet);
        self.EnqueueActions(std::move(meeting));
        ActionList plan;
        plan.splice(plan.end(), self.Actions());
        return plan;
    };
    ActionList plain = planWith(0);
    float plainTime = SumActionDurations(plain);
    ActionList side = planWith(self.GetQueuedPose() == Pose::Lay ? int(MoveMode::SideStepLying)
                                                                 : int(MoveMode::SideStep));
    float sideTime = SumActionDurations(side);
    bool sideWins = sideTime < 1.2f * plainTime;
    self.Actions().splice(self.Actions().end(), sideWins ? side : plain);
    self.ForgetNodes(sideWins ? plain : side);
    float duration = self.GetQueuedDuration();
    self.EnqueueActions(std::move(old));
    return duration;
}

float SendMeeting(Monster& partner, Monster& mover, const Vector3& point) {
    if (mover.IsRunHere()) return mover.QueueMeeting(partner, point);
    // The mover's own machine plans the meeting; here a copy of its queue gives the time.
    float duration = 0;
    {
        ActionQueue::SetAside parked(mover);
        mover.Actions() = parked.Parked();
        duration = mover.QueueMeeting(partner, point);
    }
    SendMeetingMessage(partner.Id().Value, mover, point);
    return duration;
}

void MonsterMotion::ReleasePassedBlockers() {
    Monster& self = SelfOf(*this);
    if (!self.HasActions() || self.IsIncapacitated()) return ReleaseAllBlockers(true, true, false);
    std::erase_if(m_Blockers, [](MonsterId id) { return !FindMonsterById(id, true); });
    for (MonsterId id : m_Blockers) {
        Monster* blocker = FindMonsterById(id, true);
        const ActionNode* move = FirstMove(*blocker);
        bool passed = blocker->IsIncapacitated() || !move;
        if (!passed) {
            float ahead = move->Total > 0 ? 0.1f / move->Total : 1;
            Vector3 from = blocker->Position();
            Vector3 to = move->PointAt(std::min(move->ElapsedFraction() + ahead, 1.0f));
            Vector3 step = to - from;
            float length2 = Dot(step, step);
            float t =
                length2 > 0 ? std::clamp(Dot(self.Position() - from, step) / length2, 0.f, 1.f) : 0;
            float gap = Length(self.Position() - (from + step * t));
            passed = gap >= (self.CollisionSize() + blocker->CollisionSize()) / 2;
        }
        if (passed) {
            RemoveBlockerAndNotify(id, true, true);
            return;
        }
    }
}

bool MonsterMotion::StepMotion() {
    Monster& self = SelfOf(*this);
    bool moved = StepMove();
    ActionNode* head = self.Head();
    if (!moved || !head) return moved;
    auto* play = head->As<action::PlayMotion>();
    if (!play) return moved;
    if (!play->Directions) {
        head->Data = action::Move{play->Animation, 0, {}};
        return moved;
    }
    // The record holds the orientations of a turn node: the body turns along with the step.
    const DirectionPair& turn = *play->Directions;
    Vector3 angles = head->Total == 0 ? turn.Destination
                                      : turn.Origin + (turn.Destination - turn.Origin) *
                                                          (1 - head->Remaining / head->Total);
    if (angles.Y < 0) angles.Y += TwoPi;
    self.SetOrientation(angles);
    return moved;
}

bool MonsterMotion::FaceHeadNode() {
    Monster& self = SelfOf(*this);
    if (ActionNode* head = self.Head()) {
        if (head->Is(ActionKind::Turn)) {
            Vector3 angles = head->CurrentPoint();
            self.SetOrientation({angles.X, angles.Y < 0 ? angles.Y + TwoPi : angles.Y, angles.Z});
        } else {
            self.SetOrientationFromVector(head->CurrentPoint() - self.Position());
        }
    }
    return true;
}

namespace {

// What keeps a climber waiting: another member on the same ladder, or one of the local side at
// the end it climbs to.
enum class LadderWait { None, SameLadder, InTheWay };

LadderWait LadderBusy(const Monster& self, int ladder, bool steppingOff, Vector3 target,
                      bool goingDown) {
    if (self.SideType() == PeacefulSideType) return LadderWait::None;
    for (Monster* other : CharactersInSideOrder()) {
        if (other == &self) continue;
        if (self.IsComputerSide() && other->SideType() == PeacefulSideType) continue;
        if (other->OnLadderId() == ladder && ladder != -1) return LadderWait::SameLadder;
        if (!other->IsLocalSide()) continue;
        float reach = (0.75f * self.CollisionSize() + other->CollisionSize()) / 2;
        if (HorizontalDistance(other->Position(), goingDown ? target : self.Position()) >= reach)
            continue;
        if (steppingOff && !goingDown && other->Position().Y <= self.Position().Y &&
            self.Position().Y - other->Position().Y <= LadderGapBelow)
            return LadderWait::InTheWay;
        if (goingDown && std::fabs(other->Position().Y - target.Y) <= LadderGapAtTop)
            return LadderWait::InTheWay;
    }
    return LadderWait::None;
}

// Off the ladder, the main character's fire-trigger pictures show what it can fire again.
void RefreshTriggerPanel(const Monster& self) {
    if (MainSelectedCharacter() != &self || !OnMainHud()) return;
    if (MainHud* hud = MainHudWindow()) hud->RefreshFireTrigger();
}

}  // namespace

bool MonsterMotion::StepLadderUp() {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    auto* climb = head ? head->As<action::LadderUp>() : nullptr;
    if (!climb) return true;
    m_Pose = Pose::Stand;
    if (head->Total == 0) {
        self.SetPosition(head->Destination);
        return true;
    }
    if (LadderWait wait = LadderBusy(self, climb->Ladder, !climb->Climb, head->Destination, false);
        wait != LadderWait::None) {
        if (wait == LadderWait::InTheWay) self.PlayAnimation(Anim::ClimbDownStand);
        return false;
    }
    self.SetPosition(head->CurrentPoint());
    if (climb->Climb) {
        self.PlayAnimation(Anim::ClimbUpStand);
        return true;
    }
    if (head->Remaining <= 0) {
        m_Pose = Pose::Stand;
        if (self.IsRunHere()) self.SetQueuedGait(m_Pose, m_WalkType);
        RefreshTriggerPanel(self);
    }
    return true;
}

bool MonsterMotion::StepLadderDown() {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    auto* climb = head ? head->As<action::LadderDown>() : nullptr;
    if (!climb) return true;
    if (LadderWait wait = LadderBusy(self, climb->Ladder, false, head->Destination, true);
        wait != LadderWait::None) {
        if (wait == LadderWait::InTheWay) self.PlayAnimation(Anim::ClimbUpFinalStand, true);
        return false;
    }
    if (climb->Climb) {
        if (head->Remaining > 0) {
            self.SetPosition(head->Origin);
            self.PlayAnimation(Anim::ClimbUpFinalStand);
            return true;
        }
        self.SetPosition(head->Destination);
        m_Pose = Pose::Sit;
        if (self.IsRunHere()) self.SetQueuedGait(m_Pose, m_WalkType);
        RefreshTriggerPanel(self);
        return true;
    }
    self.SetOrientationFromVector(head->Origin - head->Destination);
    self.SetPosition({head->Destination.X, head->Origin.Y, head->Destination.Z});
    self.PlayAnimation(Anim::ClimbDownFinalStand);
    return true;
}

}  // namespace w9
