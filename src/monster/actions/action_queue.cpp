#include "monster/actions/action_queue.h"

#include <cmath>
#include <optional>

#include "core/math/angles.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"

namespace w9 {
namespace {

// Points closer than this in every coordinate count as the same place.
constexpr float SamePlace = 0.1f;
// Turns below this are not worth a node.
constexpr float SmallTurn = 0.1f;
constexpr float AimNodeTime = 0.05f;
constexpr float KnockDownTime = 2.0f;

bool Differs(const Vector3& a, const Vector3& b) {
    return std::fabs(a.X - b.X) > SamePlace || std::fabs(a.Y - b.Y) > SamePlace ||
           std::fabs(a.Z - b.Z) > SamePlace;
}

float Wrap(float yaw) {
    yaw = std::fmod(yaw, TwoPi);
    return yaw < 0 ? yaw + TwoPi : yaw;
}

// The ends of a ladder, lower and upper, when the level has both.
bool LadderEnds(int ladder, Vector3& lower, Vector3& upper) {
    const Level* level = CurrentLevel();
    if (!level || ladder < 0 || ladder >= int(level->Ladders().size())) return false;
    const LevelLadder& record = level->Ladders()[ladder];
    if (!record.Lower || !record.Upper) return false;
    lower = record.Lower->Position;
    upper = record.Upper->Position;
    return true;
}

// The aim point of a fire order at a target: an offset from the target's feet for the aimed
// modes, else the middle of its body.
Vector3 AimPointAt(const Monster& target, FireMode mode, const Vector3& offset) {
    if (mode == FireMode::AimFire || mode == FireMode::AimOptFire)
        return target.Position() + offset;
    return target.ModelBoxCentre();
}

// The predicted state of the character at the end of what is queued.
struct Predicted {
    Vector3 Position;
    Vector3 Orientation;
    Pose PoseValue = Pose::Stand;
    MoveMode Mode = MoveMode::Walk;
    int Ladder = -1;
    // The pose and mode before a step onto a ladder at its top, which sits the character down:
    // the climb down gives them back.
    std::optional<PoseAndMode> BeforeLadder;
};

}  // namespace

void ActionQueue::FreeNodes(ActionList& list) { Discard(list); }

void ActionQueue::DropWaitNodes() {
    if (SelfOf(*this).IsComputerSide()) return;
    for (auto it = m_Actions.begin(); it != m_Actions.end();) {
        if (it->Is(ActionKind::Wait))
            m_Removed.splice(m_Removed.end(), m_Actions, it++);
        else
            ++it;
    }
}

void ActionQueue::EnqueueActions(ActionList list) {
    if (list.empty()) return;
    Monster& self = SelfOf(*this);
    DropWaitNodes();
    if (self.CannotWalk() && self.CurrentPose() != Pose::Lay) {
        SendLieDownCommand(self);
        self.SetPose(Pose::Lay);
    }
    auto first = list.begin();
    m_Actions.splice(m_Actions.end(), list);
    NormaliseAppended(first);
}

void ActionQueue::NormaliseAppended(ActionList::iterator first) {
    Monster& self = SelfOf(*this);
    // The state before the appended nodes.
    Predicted state;
    {
        ActionList appended;
        appended.splice(appended.end(), m_Actions, first, m_Actions.end());
        state.Position = GetQueuedEndPosition();
        state.Orientation = GetQueuedEndOrientation();
        state.PoseValue = GetQueuedPose();
        state.Mode = GetQueuedMoveMode();
        state.Ladder = GetQueuedLadder();
        first = appended.begin();
        m_Actions.splice(m_Actions.end(), appended);
    }
    bool fireSeenInList = false;
    bool fireBefore = false;
    for (auto it = m_Actions.begin(); it != first; ++it)
        if (it->Is(ActionKind::FireAt)) fireBefore = true;

    auto insert = [&](ActionList::iterator before, ActionNode node) {
        self.SetActionDuration(node);
        if (node.Remaining == TimeFromAnimation)
            self.SetDurationFromAnimation(node, state.PoseValue);
        return m_Actions.insert(before, std::move(node));
    };
    auto poseNode = [&](Pose pose, MoveMode mode, const Vector3& at) {
        ActionNode node{action::SetPose{pose, mode, PoseCheck::Plain}, at, at, 0};
        return node;
    };
    auto approach = [&](ActionList::iterator before, const Vector3& to, int animation) {
        ActionNode turn = MakeTurnNode(state.Orientation, state.Position, to, state.Mode);
        turn.As<action::Turn>()->Animation =
            ChooseAnimationForPose(MotionTurn, state.Mode, state.PoseValue);
        state.Orientation = turn.Destination;
        insert(before, std::move(turn));
        ActionNode move{action::Move{animation, 0, {}}, state.Position, to, 0};
        insert(before, std::move(move));
        state.Position = to;
    };
    auto drop = [&](ActionList::iterator it) {
        ActionList gone;
        gone.splice(gone.end(), m_Actions, it);
        Discard(gone);
    };

    for (auto it = first; it != m_Actions.end();) {
        ActionNode& node = *it;
        if (node.Remaining == TimeFromAnimation)
            self.SetDurationFromAnimation(node, state.PoseValue);
        else
            node.Rebase();

        ActionKind kind = node.Kind();
        if (state.Ladder != -1 && kind != ActionKind::Wait && kind != ActionKind::LadderUp &&
            kind != ActionKind::LadderDown) {
            drop(it++);
            continue;
        }

        switch (kind) {
            case ActionKind::Move:
            case ActionKind::PlayMotion: {
                int animation = kind == ActionKind::Move ? node.As<action::Move>()->Animation
                                                         : node.As<action::PlayMotion>()->Animation;
                DecodedMotion motion = DecodeMoveAnimation(animation);
                if (state.PoseValue == Pose::Lay && kind == ActionKind::PlayMotion) {
                    insert(it, poseNode(Pose::Sit, MoveMode::Walk, state.Position));
                    state.PoseValue = Pose::Sit;
                }
                if (Differs(state.Position, node.Origin)) approach(it, node.Origin, animation);
                if (kind == ActionKind::Move) {
                    ActionNode turn =
                        MakeTurnNode(state.Orientation, node.Origin, node.Destination, motion.Mode);
                    if (TurnSize(turn) > SmallTurn) {
                        const action::Move& move = *node.As<action::Move>();
                        *turn.As<action::Turn>() = {move.Animation, move.Group, move.Blocker};
                        state.Orientation = turn.Destination;
                        insert(it, std::move(turn));
                    }
                }
                state.Position = node.Destination;
                if (const auto* play = node.As<action::PlayMotion>(); play && play->Directions)
                    state.Orientation = play->Directions->Destination;
                break;
            }
            case ActionKind::Turn: {
                float current = Wrap(state.Orientation.Y);
                float origin = Wrap(node.Origin.Y);
                if (std::fabs(current - origin) > SmallTurn) node.Origin = state.Orientation;
                node.Origin.Y = Wrap(node.Origin.Y);
                node.Destination.Y = Wrap(node.Destination.Y);
                float turn = node.Destination.Y - node.Origin.Y;
                if (turn > Pi) node.Destination.Y -= TwoPi;
                if (turn < -Pi) node.Destination.Y += TwoPi;
                self.SetActionDuration(node);
                state.Orientation = node.Destination;
                break;
            }
            case ActionKind::SetPose: {
                action::SetPose& wanted = *node.As<action::SetPose>();
                if (wanted.Wanted == Pose::Lay) wanted.Mode = MoveMode::Walk;
                MoveMode predictedMode = state.PoseValue == Pose::Lay ? MoveMode::Walk : state.Mode;
                if ((wanted.Wanted == state.PoseValue && wanted.Mode == predictedMode) ||
                    (wanted.Wanted != Pose::Lay && self.CannotWalk())) {
                    drop(it++);
                    continue;
                }
                // Between lying and standing the character passes through sitting.
                int from = PoseLevel(state.PoseValue, predictedMode);
                int to = PoseLevel(wanted.Wanted, wanted.Mode);
                bool crossesSit = (state.PoseValue == Pose::Lay && wanted.Wanted == Pose::Stand) ||
                                  (state.PoseValue == Pose::Stand && wanted.Wanted == Pose::Lay);
                if (crossesSit && from != to) {
                    PoseAndMode sit = PoseForLevel(1, predictedMode);
                    ActionNode step = poseNode(sit.PoseValue, sit.Mode, state.Position);
                    step.As<action::SetPose>()->Check = PoseCheck::TestFirst;
                    step.Remaining = step.Total = TimeFromAnimation;
                    insert(it, std::move(step));
                    state.PoseValue = sit.PoseValue;
                }
                wanted.Check = PoseCheck::TestFirst;
                node.Remaining = node.Total = TimeFromAnimation;
                self.SetDurationFromAnimation(node, state.PoseValue);
                state.PoseValue = wanted.Wanted;
                state.Mode = wanted.Mode;
                break;
            }
            case ActionKind::FireAt: {
                fireSeenInList = true;
                FireRecord& fire = node.As<action::FireAt>()->Fire;
                auto next = std::next(it);
                if (fire.PointMode) break;
                Monster* target = nullptr;
                Vector3 offset = node.Destination;
                if (next != m_Actions.end() && next->Is(ActionKind::FireAtCharacter)) {
                    target = FindMonsterById(next->As<action::FireAtCharacter>()->Target);
                    offset = next->Destination;
                }
                if (!target) target = FindMonsterById(fire.Target);
                if (!target) {
                    fire.PointMode = true;
                    break;
                }
                Vector3 point = AimPointAt(*target, fire.Mode, offset);
                if (self.IsPointOnTargetLine(target, point)) break;
                point = target->ModelBoxCentre();
                node.Destination = point;
                fire.AimPoint = point;
                fire.Target = {};
                fire.PointMode = true;
                for (auto shot = next;
                     shot != m_Actions.end() && shot->Is(ActionKind::FireAtCharacter); ++shot) {
                    shot->Destination = point;
                    shot->As<action::FireAtCharacter>()->Target = {};
                }
                break;
            }
            case ActionKind::FireAtCharacter: {
                auto& shot = *node.As<action::FireAtCharacter>();
                Monster* target = FindMonsterById(shot.Target);
                if (fireSeenInList || fireBefore || !target) break;
                if (!shot.Plan) shot.Plan = ShotPlan{};
                Vector3 point;
                if (!shot.Plan->AimAtOrigin) {
                    point = target->Position() + shot.Plan->Offset;
                } else if (Length(node.Destination - target->Position()) < 2.0f) {
                    point = target->ModelBoxCentre();
                    shot.Target = {};
                } else {
                    point = target->Position() + node.Destination;
                }
                ActionNode turn =
                    MakeTurnNode(state.Orientation, state.Position, point, MoveMode::Walk);
                if (TurnSize(turn) > SmallTurn) {
                    turn.As<action::Turn>()->Animation =
                        ChooseAnimationForPose(MotionTurn, state.Mode, state.PoseValue);
                    state.Orientation = turn.Destination;
                    insert(it, std::move(turn));
                }
                break;
            }
            case ActionKind::PlantMine:
            case ActionKind::DisarmMine:
            case ActionKind::PickUp:
            case ActionKind::ApplyItem:
            case ActionKind::Revive:
                if (state.PoseValue == Pose::Stand) {
                    insert(it, poseNode(Pose::Sit, MoveMode::Walk, state.Position));
                    state.PoseValue = Pose::Sit;
                }
                break;
            case ActionKind::Aim: {
                FireMode mode = node.As<action::Aim>()->AimMode;
                std::optional<Pose> want;
                if (mode == FireMode::Launcher && state.PoseValue == Pose::Lay) want = Pose::Sit;
                if (mode == FireMode::SnapFire && state.PoseValue != Pose::Stand)
                    want = Pose::Stand;
                if (!want || *want == state.PoseValue) break;
                if (self.CannotWalk()) {
                    auto end = std::next(it);
                    while (end != m_Actions.end() &&
                           (end->Is(ActionKind::FireAt) || end->Is(ActionKind::FireAtCharacter) ||
                            end->Is(ActionKind::Aim)))
                        ++end;
                    ActionList gone;
                    gone.splice(gone.end(), m_Actions, it, end);
                    Discard(gone);
                    it = end;
                } else {
                    // The pose change is fitted like any other before the Aim comes again.
                    it = m_Actions.insert(it, poseNode(*want, MoveMode::Walk, state.Position));
                }
                continue;
            }
            case ActionKind::LadderUp: {
                auto& ladder = *node.As<action::LadderUp>();
                bool startsOnLadder = state.Ladder != -1;
                if (!startsOnLadder && Differs(state.Position, node.Origin))
                    approach(it, node.Origin,
                             ChooseAnimationForPose(MotionMove, MoveMode::Walk, state.PoseValue));
                PoseAndMode remembered{state.PoseValue, ladder.Climb ? state.Mode : MoveMode::Walk};
                // After a step on at the top the way down ends in the pose of before, said
                // again even when it is standing, since the queue ends sitting so far.
                bool fromTheTop = !ladder.Climb && state.BeforeLadder;
                if (fromTheTop) remembered = *state.BeforeLadder;
                state.BeforeLadder.reset();
                if (ladder.Climb && !startsOnLadder && state.PoseValue != Pose::Stand) {
                    insert(it, poseNode(Pose::Stand, MoveMode::Walk, state.Position));
                    state.PoseValue = Pose::Stand;
                }
                Vector3 lower, upper;
                if (!startsOnLadder && LadderEnds(ladder.Ladder, lower, upper)) {
                    Vector3 from = ladder.Climb ? lower : upper;
                    Vector3 to = ladder.Climb ? upper : lower;
                    ActionNode turn = MakeTurnNode(state.Orientation, from, to, MoveMode::Walk);
                    if (TurnSize(turn) > SmallTurn) {
                        state.Orientation = turn.Destination;
                        insert(it, std::move(turn));
                    }
                }
                state.Position = node.Destination;
                if (ladder.Climb) {
                    state.Ladder = ladder.Ladder;
                } else {
                    state.Ladder = -1;
                    state.PoseValue = Pose::Stand;
                    if (fromTheTop || remembered.PoseValue != Pose::Stand ||
                        remembered.Mode != state.Mode) {
                        insert(std::next(it),
                               poseNode(remembered.PoseValue, remembered.Mode, node.Destination));
                        state.PoseValue = remembered.PoseValue;
                        state.Mode = remembered.Mode;
                        ++it;  // the pose change back is in place; it is not fitted again
                    }
                }
                break;
            }
            case ActionKind::LadderDown: {
                auto& ladder = *node.As<action::LadderDown>();
                bool startsOnLadder = state.Ladder != -1;
                PoseAndMode remembered{state.PoseValue, state.Mode};
                if (!ladder.Climb && !startsOnLadder) {
                    if (Differs(state.Position, node.Origin))
                        approach(
                            it, node.Origin,
                            ChooseAnimationForPose(MotionMove, MoveMode::Walk, state.PoseValue));
                    state.BeforeLadder = PoseAndMode{state.PoseValue, state.Mode};
                    if (state.PoseValue != Pose::Sit) {
                        insert(it, poseNode(Pose::Sit, MoveMode::Walk, state.Position));
                        state.PoseValue = Pose::Sit;
                        state.Mode = MoveMode::Walk;
                    }
                    ActionNode turn = MakeTurnNode(state.Orientation, node.Origin, node.Destination,
                                                   MoveMode::Walk);
                    if (TurnSize(turn) > SmallTurn) {
                        state.Orientation = turn.Destination;
                        insert(it, std::move(turn));
                    }
                }
                state.Position = node.Destination;
                if (ladder.Climb) {
                    state.Ladder = -1;
                    state.PoseValue = Pose::Sit;
                    state.Mode = MoveMode::Walk;
                    if (remembered.PoseValue != Pose::Sit || remembered.Mode != MoveMode::Walk) {
                        insert(std::next(it),
                               poseNode(remembered.PoseValue, remembered.Mode, node.Destination));
                        state.PoseValue = remembered.PoseValue;
                        state.Mode = remembered.Mode;
                        ++it;
                    }
                } else {
                    state.Ladder = ladder.Ladder;
                }
                break;
            }
            default: break;
        }
        ++it;
    }
}

ActionNode* ActionQueue::QueueAction(ActionData data, const Vector3& origin,
                                     const Vector3& destination, float duration) {
    ActionNode node{std::move(data), origin, destination, duration};
    if (duration == -1) SelfOf(*this).SetActionDuration(node);
    ActionList list;
    list.push_back(std::move(node));
    ActionNode* made = &list.front();
    EnqueueActions(std::move(list));
    for (ActionNode& queued : m_Actions)
        if (&queued == made) return made;
    return nullptr;
}

void ActionQueue::InsertActions(ActionList list) {
    DropWaitNodes();
    ActionList kept, rest;
    SplitQueueAt(0, kept, rest);
    m_Actions.splice(m_Actions.end(), kept);
    EnqueueActions(std::move(list));
    EnqueueActions(std::move(rest));
}

void ActionQueue::CancelActions(CancelScope scope) {
    if (IsSaveLoading()) return;
    if (scope == CancelScope::All) return Discard(m_Actions);
    ActionList kept, rest;
    SplitQueueAt(0, kept, rest);
    m_Actions.splice(m_Actions.end(), kept);
    Discard(rest);
}

void ActionQueue::TrimActions(float seconds) {
    ActionList kept, rest;
    SplitQueueAt(seconds, kept, rest);
    m_Actions.splice(m_Actions.end(), kept);
    Discard(rest);
}

void ActionQueue::SplitQueueAt(float seconds, ActionList& kept, ActionList& rest) {
    kept.clear();
    rest.clear();
    float budget = seconds;
    auto it = m_Actions.begin();
    for (; it != m_Actions.end(); ++it) {
        ActionNode& node = *it;
        bool whole =
            node.Remaining < budget || !node.Cancellable || (!node.Divisible && node.HasStarted());
        if (!whole) break;
        budget -= node.Remaining;
    }
    if (it != m_Actions.end() && budget > 0 && it->Divisible) {
        ActionNode& node = *it;
        float left = node.Remaining - budget;
        Vector3 cut = node.Total != 0 ? node.PointAt(1 - left / node.Total) : node.Origin;
        ActionNode tail{node.Data};
        tail.Remaining = tail.Total = left;
        tail.Destination = node.Destination;
        tail.Origin = cut;
        node.Remaining = budget;
        node.Total -= left;
        node.Destination = cut;
        it = m_Actions.insert(std::next(it), std::move(tail));
    }
    kept.splice(kept.end(), m_Actions, m_Actions.begin(), it);
    rest.splice(rest.end(), m_Actions);

    // A burst cut after its aiming keeps firing at the point the target was at.
    if (kept.empty() || rest.empty() || !kept.back().Is(ActionKind::FireAt)) return;
    FireRecord& fire = kept.back().As<action::FireAt>()->Fire;
    auto* shot = rest.front().As<action::FireAtCharacter>();
    Monster* target = shot ? FindMonsterById(shot->Target) : nullptr;
    if (fire.PointMode || !target) return;
    Vector3 point = AimPointAt(*target, fire.Mode, rest.front().Destination);
    fire.PointMode = true;
    fire.Target = {};
    fire.AimPoint = point;
    kept.back().Destination = point;
    for (ActionNode& node : rest) {
        auto* next = node.As<action::FireAtCharacter>();
        if (!next) break;
        next->Target = {};
        node.Destination = point;
    }
}

void ActionQueue::RemovePendingMoves() {
    for (auto it = m_Actions.begin(); it != m_Actions.end();) {
        bool move = it->Is(ActionKind::Move) || it->Is(ActionKind::Turn);
        if (move && it->Divisible && it->Cancellable)
            m_Removed.splice(m_Removed.end(), m_Actions, it++);
        else
            ++it;
    }
}

ActionNode* ActionQueue::ClearQueueForBlocker(const Monster& blocker) {
    for (ActionNode& node : m_Actions)
        if (auto* melee = node.As<action::MeleeAttack>();
            melee && melee->Melee.Target == blocker.Id())
            return &node;
    auto revive = m_Actions.begin();
    while (revive != m_Actions.end() && !revive->Is(ActionKind::Revive)) ++revive;
    if (revive != m_Actions.end()) {
        // Keep the pose changes that lead straight into the care.
        auto keep = revive;
        while (keep != m_Actions.begin() && std::prev(keep)->Is(ActionKind::SetPose)) --keep;
        ActionList gone;
        gone.splice(gone.end(), m_Actions, m_Actions.begin(), keep);
        Discard(gone);
        return nullptr;
    }
    if (!IsSaveLoading()) Discard(m_Actions);
    return nullptr;
}

void ActionQueue::CheckBreath() {
    Monster& self = SelfOf(*this);
    MonsterBody& body = self.Body();
    // A body that lies dead has nothing left to collapse from.
    if (self.IsDead()) return;
    if (body.Energy <= 0) {
        const ActionNode* head = Head();
        const auto* reaction = head ? head->As<action::HitReaction>() : nullptr;
        if (!(reaction && reaction->Reaction == 1)) {
            if (self.IsRunHere()) {
                if (!IsSaveLoading()) {
                    ActionList kept, rest;
                    SplitQueueAt(0, kept, rest);
                    m_Actions.splice(m_Actions.end(), kept);
                    Discard(rest);
                }
                ActionNode down{action::HitReaction{1}, self.Position(), self.Position(),
                                KnockDownTime};
                down.Cancellable = false;
                m_Actions.push_front(std::move(down));
            }
            self.SetWalkType(MoveMode::Walk);
            return;
        }
    }
    float cost = self.BreathCost();
    if (body.Energy >= 3 * cost) {
        if (body.Energy > 4 * cost) m_WarnedOutOfBreath = false;
        return;
    }
    MoveMode mode = self.CurWalkType();
    MoveMode lowered = mode;
    if (mode == MoveMode::Run) lowered = MoveMode::Walk;
    if (mode == MoveMode::Sprint) lowered = MoveMode::Run;
    if (lowered != mode) self.SetWalkType(lowered);
    if (IsCreeping(mode)) self.SetAltMoveMode(0, false);
    SetQueuedGait(self.CurrentPose(), self.CurWalkType());
    if (self.CurWalkType() != mode && !m_WarnedOutOfBreath && RandomUnit() < 0.4f) {
        self.SayPhrase("PC is out of breath ");
        m_WarnedOutOfBreath = true;
    }
}

void ActionQueue::RemoveNodesOfKinds(std::initializer_list<ActionKind> kinds) {
    for (auto it = m_Actions.begin(); it != m_Actions.end();) {
        if (std::find(kinds.begin(), kinds.end(), it->Kind()) != kinds.end())
            m_Removed.splice(m_Removed.end(), m_Actions, it++);
        else
            ++it;
    }
}

void ActionQueue::DropNodesAfterHead() {
    if (m_Actions.size() > 1)
        m_Removed.splice(m_Removed.end(), m_Actions, std::next(m_Actions.begin()), m_Actions.end());
}

void ActionQueue::PopHeadAction() {
    if (!m_Actions.empty()) m_Removed.splice(m_Removed.end(), m_Actions, m_Actions.begin());
}

ActionNode* ActionQueue::ReplaceActions(ActionNode node) {
    Discard(m_Actions);
    m_Actions.push_back(std::move(node));
    return &m_Actions.front();
}

ActionNode ActionQueue::MakeAimNode(const Vector3& origin, const Vector3& destination,
                                    FireMode aimMode) {
    Monster& self = SelfOf(*this);
    ActionNode node{action::Aim{aimMode, 0}, origin, destination, AimNodeTime};
    if (self.HoldsLauncherWeapon())
        *node.As<action::Aim>() = {FireMode::Launcher, self.LauncherFirstByte()};
    self.SetActionDuration(node);
    self.FireDoneFlag = false;
    return node;
}

ActionQueue::SetAside::SetAside(ActionQueue& queue) : m_Queue(queue) {
    m_Parked.splice(m_Parked.end(), queue.m_Actions);
}

ActionQueue::SetAside::~SetAside() {
    m_Queue.Discard(m_Queue.m_Actions);
    m_Queue.m_Actions.splice(m_Queue.m_Actions.end(), m_Parked);
}

void ActionQueue::FreeRemovedActions() {
    Monster& self = SelfOf(*this);
    for (ActionNode& node : m_Removed) {
        auto* thrown = node.As<action::ThrowItem>();
        if (thrown && thrown->Throw.Thrown) self.DropItemAtFeet(thrown->Throw.Thrown.Take());
    }
    m_Removed.clear();
}

}  // namespace w9
