#include "monster/executor/action_executor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/executor/action_tally.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "strategy/sector.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// A Wait of a local character this close to its end takes the rest of the frame.
constexpr float WaitEndSlack = 0.01f;
constexpr float ReportedTurn = 0.17453293f;
constexpr float LadderFallPush = 1.0f;
constexpr float LadderFallResponse = 0.5f;
constexpr float FreeFall = 1000000.0f;
constexpr float AreaPollPeriod = 2.0f;

bool ReplayHoldsNodes() { return IsReplayPlaying() || IsReplayPaused(); }

// The movement stance of a walk type, held while the game is paused in sight of enemies.
std::optional<Anim> StanceOf(Pose pose, MoveMode mode, bool wounded) {
    switch (pose) {
        case Pose::Lay: return Anim::WalkLay;
        case Pose::Sit:
            switch (mode) {
                case MoveMode::Walk: return wounded ? Anim::WalkWoundedSit : Anim::WalkSit;
                case MoveMode::Run: return Anim::RunSit;
                case MoveMode::Creep: return Anim::CreepSit;
                case MoveMode::RunCreep: return Anim::RuncreepSit;
                default: return std::nullopt;
            }
        case Pose::Stand:
            switch (mode) {
                case MoveMode::Walk: return wounded ? Anim::WalkWoundedStand : Anim::WalkStand;
                case MoveMode::Run: return Anim::RunStand;
                case MoveMode::Sprint: return Anim::FrunStand;
                case MoveMode::Creep: return Anim::CreepStand;
                case MoveMode::RunCreep: return Anim::RuncreepStand;
                default: return std::nullopt;
            }
    }
    return std::nullopt;
}

bool OnTalkScreen() {
    GameMode* mode = FindGameMode();
    return mode && mode->Is(ScreenId::Talk);
}

}  // namespace

bool IsReportedKind(const ActionNode& node) {
    switch (node.Kind()) {
        case ActionKind::Move:
        case ActionKind::PlayMotion:
        case ActionKind::SetPose:
        case ActionKind::FireAt:
        case ActionKind::Marker7:
        case ActionKind::FireAtCharacter:
        case ActionKind::ThrowGrenade:
        case ActionKind::LaunchGrenade:
        case ActionKind::Aim:
        case ActionKind::Reload:
        case ActionKind::PickUp:
        case ActionKind::ThrowItem:
        case ActionKind::UseItem:
        case ActionKind::ApplyItem:
        case ActionKind::UseDoor:
        case ActionKind::UseSwitch:
        case ActionKind::LadderUp:
        case ActionKind::LadderDown:
        case ActionKind::MeleeAttack:
        case ActionKind::ThrowKnife:
        case ActionKind::HitReaction:
        case ActionKind::Marker28:
        case ActionKind::Revive:
        case ActionKind::LeaveSector:
        case ActionKind::ReLock:
        case ActionKind::WakeUp:
        case ActionKind::Victory: return true;
        case ActionKind::Turn: return TurnSize(node) > ReportedTurn;
        default: return false;
    }
}

float ActionExecutor::RunQueue(float frameTime) {
    Monster& self = SelfOf(*this);
    float left = frameTime;
    float slice = frameTime;
    bool endedEarly = false;
    while (left > 0 && self.HasActions()) {
        ActionNode* head = self.Head();
        if (head->Remaining == TimeFromAnimation)
            self.SetDurationFromAnimation(*head, self.CurrentPose());
        if (head->Remaining > left) {
            head->Remaining -= left;
            slice = left;
            break;
        }
        left -= head->Remaining;
        slice = head->Remaining;
        if (head->Is(ActionKind::Wait) && self.IsLocalSide() && head->Remaining <= WaitEndSlack)
            slice = left;
        head->Remaining = 0;
        ActionKind kind = head->Kind();
        if (!self.ExecuteAction(slice, false)) {
            // An executor that removed its own node has nothing to give back to.
            if (self.Head() == head) head->Remaining += slice;
            endedEarly = true;
            break;
        }
        if (self.LeftTheLevel()) return -1;
        // An executor that ended its own node has left the next one at the head: that one has
        // not run yet and stays.
        bool sameHead = self.Head() == head;
        self.SetLastPerformedAction(sameHead ? head->Kind() : kind);
        if (!sameHead) continue;
        if (IsMultiplayerGame()) {
            ReportFinishedHead(self);
            if (CurrentNetworkRole() == NetworkRole::Client) left = 0;
        } else if (ReplayHoldsNodes()) {
            left = 0;
        } else {
            self.PopHeadAction();
        }
        if (IsRecording()) RecordActionEnd(self);
    }
    if (endedEarly) return slice;

    if (ActionNode* head = self.Head(); head && head->Remaining == TimeFromAnimation)
        self.SetDurationFromAnimation(*head, self.CurrentPose());
    if (slice < 0) return slice;
    ActionNode* head = self.Head();
    if (!self.ExecuteAction(slice, false)) {
        if (head && self.Head() == head) {
            head->Remaining = std::min(head->Remaining + slice, head->Total);
        }
    } else if (head && self.Head() == head && head->Remaining <= 0) {
        EndHead();
    }
    return slice;
}

void ActionExecutor::EndHead() {
    Monster& self = SelfOf(*this);
    if (IsMultiplayerGame()) return ReportFinishedHead(self);
    if (IsRecording()) RecordActionEnd(self);
    if (ReplayHoldsNodes()) return;
    self.PopHeadAction();
}

bool ActionExecutor::ExecuteAction(float slice, bool forced) {
    Monster& self = SelfOf(*this);
    if (self.LeftTheLevel()) return false;
    bool result = true;
    if (ActionNode* head = self.Head()) {
        if (auto* thrown = head->As<action::ThrowItem>(); thrown && !thrown->Throw.Thrown)
            self.TakeItemInTransitInto(thrown->Throw);
        if (auto* pick = head->As<action::PickUp>();
            pick && pick->GroundObject == -1 && pick->NamedObject != -1) {
            head->NetworkId = -1;
            pick->GroundObject = pick->NamedObject;
            pick->NamedObject = -1;
        }
    }
    if (!self.HoldsWeapon()) self.LowerWeapon(true);

    if (self.IsDead() || self.IsIncapacitated()) {
        if (self.IsOnLadder()) FallOffLadder();
        ChooseDeathAnimation(true);
        return false;
    }
    if (self.PhysicsDriven()) {
        self.SetOnLadderId(-1);
        PlayHurt();
        return false;
    }
    if (self.Body().Sleeping && SleepsOn(result)) return result;
    m_DeathAnim = -1;

    ActionNode* head = self.Head();
    if (head && IsMultiplayerGame() && !forced && !NetworkAllowsHead(self)) {
        bool runsHalf = IsReportedKind(*head) && !IsGamePaused() && self.IsRunHere() &&
                        head->Is(ActionKind::Move);
        if (!runsHalf) return Epilogue(false);
        slice *= 0.5f;
    }
    if (IsRecording()) RecordHeadAction(self, slice);
    if (head) result = Dispatch(*head, slice);
    return Epilogue(result);
}

bool ActionExecutor::Dispatch(ActionNode& head, float slice) {
    Monster& self = SelfOf(*this);
    if (ActionTally* tally = Installed<ActionTally>::Find()) tally->Count(head.Kind());
    switch (head.Kind()) {
        case ActionKind::Move: return self.ExecuteMove(head, slice);
        case ActionKind::Turn: return self.ExecuteTurn(head, slice);
        case ActionKind::PlayMotion: return self.ExecutePlayMotion(head, slice);
        case ActionKind::SetPose: return self.ExecuteSetPose(head, slice);
        case ActionKind::Wait: return self.ExecuteWait(head, slice);
        case ActionKind::Pause: return self.ExecutePause(head, slice);
        case ActionKind::FireAt: return self.ExecuteFireAt(head, slice);
        case ActionKind::FireAtCharacter: return self.ExecuteFireAtCharacter(head, slice);
        case ActionKind::ThrowGrenade: return self.ExecuteThrowGrenade(head, slice);
        case ActionKind::LaunchGrenade: return self.ExecuteLaunchGrenade(head, slice);
        case ActionKind::PlantMine:
        case ActionKind::DisarmMine:
        case ActionKind::PickUp:
        case ActionKind::ThrowItem:
        case ActionKind::UseItem:
        case ActionKind::ApplyItem:
        case ActionKind::ThrowKnife:
        case ActionKind::MoveItem: return self.ExecuteItemAction(head, slice);
        case ActionKind::Aim: return self.ExecuteAim(head, slice);
        case ActionKind::Reload: return self.ExecuteReload(head, slice);
        case ActionKind::UseDoor:
        case ActionKind::UseSwitch:
        case ActionKind::MeetCharacter:
        case ActionKind::Speak:
        case ActionKind::Revive:
        case ActionKind::TalkTo:
        case ActionKind::LeaveSector:
        case ActionKind::ResumeActionGraph:
        case ActionKind::CustomAction: return self.ExecuteScriptedAction(head, slice);
        case ActionKind::LadderUp:
        case ActionKind::LadderDown: return self.ExecuteLadder(head, slice);
        case ActionKind::MeleeAttack: return self.ExecuteMeleeAttack(head, slice);
        case ActionKind::HitReaction: return self.ExecuteHitReaction(head, slice);
        case ActionKind::ReLock: return self.ExecuteReLock(head, slice);
        case ActionKind::WeaponCommand: return self.ExecuteWeaponCommand(head, slice);
        case ActionKind::WakeUp: return self.ExecuteWakeUp(head, slice);
        case ActionKind::Victory: return self.ExecuteVictory(head, slice);
        case ActionKind::Marker7:
        case ActionKind::Marker28:
        case ActionKind::Marker30: return true;
    }
    return true;
}

bool ActionExecutor::Epilogue(bool result) {
    Monster& self = SelfOf(*this);
    if (self.HasActions()) return result;
    Pose pose = self.CurrentPose();
    bool wounded = self.IsWounded();
    if (OnTalkScreen() && MainSelectedCharacter() == &self && pose == Pose::Stand) {
        self.PlayAnimation(Anim::StandTalk);
    } else if (self.IsOnLadder()) {
        self.PlayAnimation(
            self.HasAnimation(Anim::ClimbDownStand) ? Anim::ClimbDownStand : Anim::ClimbUpStand,
            true);
    } else if (self.AimMode() == FireMode::SnapFire) {
        self.PlayAnimation(Anim::RaimStand);
    } else if (self.AimMode() >= FireMode::RoughFire && self.AimMode() <= FireMode::Launcher) {
        self.PlayAnimation(ByPose(pose, Anim::AimLay, Anim::AimSit, Anim::AimStand));
    } else if (IsGamePaused() && !self.IsComputerSide() &&
               SideHasEnemiesPresent(LocalSideIndex())) {
        if (auto stance = StanceOf(pose, self.CurWalkType(), wounded))
            self.PlayAnimation(*stance, true);
    } else {
        self.PlayAnimation(IdleAnimationFor(pose, wounded));
    }
    return result;
}

bool ActionExecutor::SleepsOn(bool& result) {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    if (!head || head->Is(ActionKind::Wait)) {
        self.SetPose(Pose::Lay);
        self.PlayAnimation(Anim::Sleep);
        result = false;
        return true;
    }
    if (!self.TryWakeUp()) {
        self.CancelActions(CancelScope::All);
        result = true;
        return true;
    }
    // Orders to stand up are done by waking.
    ActionList& queue = self.Actions();
    auto end = queue.begin();
    while (end != queue.end() && end->Is(ActionKind::SetPose) && std::next(end) != queue.end())
        ++end;
    if (end != queue.begin() && std::prev(end)->As<action::SetPose>()->Wanted == Pose::Stand) {
        ActionList gone;
        gone.splice(gone.end(), queue, queue.begin(), end);
        self.ForgetNodes(gone);
    }
    ActionNode wake{action::WakeUp{}, self.Position(), self.Position(), 0};
    wake.Cancellable = false;
    wake.Divisible = false;
    self.SetActionDuration(wake);
    queue.push_front(std::move(wake));
    result = false;
    return true;
}

void ActionExecutor::FallOffLadder() {
    Monster& self = SelfOf(*this);
    int ladder = self.OnLadderId();
    self.SetOnLadderId(-1);
    const Level* level = CurrentLevel();
    if (!level || ladder < 0 || ladder >= int(level->Ladders().size())) return;
    const LevelLadder& ends = level->Ladders()[ladder];
    if (!ends.Lower || !ends.Upper) return;
    // A blow from the side of the foot: the body drops back against the ladder, at half the
    // speed of a plain blow.
    Vector3 towardFoot = ends.Lower->Position - ends.Upper->Position;
    towardFoot.Y = 0;
    float length = Length(towardFoot);
    if (length > 0) towardFoot = towardFoot * (1 / length);
    self.SetHitResponse(LadderFallResponse);
    self.ApplyHit(towardFoot, LadderFallPush);
}

void ActionExecutor::PlayHurt() {
    Monster& self = SelfOf(*this);
    Pose pose = self.CurrentPose();
    if (self.IsBlastShocked() && pose != Pose::Lay)
        return self.PlayAnimation(pose == Pose::Sit ? Anim::ExplSit : Anim::ExplStand);
    FireMode aim = self.AimMode();
    if (aim >= FireMode::RoughFire && aim <= FireMode::AimOptFire)
        return self.PlayAnimation(
            ByPose(pose, Anim::HurtAimedLay, Anim::HurtAimedSit, Anim::HurtAimedStand));
    self.PlayAnimation(ByPose(pose, Anim::HurtLay, Anim::HurtSit,
                              self.IsWounded() ? Anim::HurtWoundedStand : Anim::HurtStand));
}

int ActionExecutor::ChooseDeathAnimation(bool play) {
    Monster& self = SelfOf(*this);
    if (m_DeathAnim == -1) {
        Pose pose = self.CurrentPose();
        if (pose == Pose::Lay) {
            m_DeathAnim = int(Anim::DeathLay);
        } else {
            int first = int(pose == Pose::Sit ? Anim::DeathSit1 : Anim::DeathStand1);
            int count = pose == Pose::Sit ? 8 : 7;
            std::vector<int> free;
            int best = -1;
            float bestClearance = 0;
            for (int i = 0; i < count; ++i) {
                float clearance = self.MeasureAnimationClearance(first + i);
                if (clearance == FreeFall) {
                    free.push_back(first + i);
                } else if (clearance > bestClearance) {
                    bestClearance = clearance;
                    best = first + i;
                }
            }
            auto isFree = [&](int anim) {
                return std::find(free.begin(), free.end(), anim) != free.end();
            };
            int variant = self.AnimationVariant();
            if (variant == 9 && isFree(first)) {
                m_DeathAnim = first;
            } else if (variant == 3 && isFree(int(Anim::DeathSit2))) {
                m_DeathAnim = int(Anim::DeathSit2);
            } else if (!free.empty()) {
                int index = IsMultiplayerGame() ? self.Id().Value % int(free.size())
                                                : RandomInt(int(free.size()));
                m_DeathAnim = free[std::max(index, 0)];
            } else {
                m_DeathAnim = best != -1 ? best : int(Anim::DeathStand1);
            }
        }
    }
    // The fall runs out and holds: the death clips end lying.
    if (play) self.PlayAnimation(m_DeathAnim, false);
    return m_DeathAnim;
}

void ActionExecutor::FinishHeadAction(std::int32_t networkId) {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    if (!head) return;
    float taken = head->Remaining;
    head->Remaining = 0;
    ActionNode copy = *head;
    self.ExecuteAction(taken, true);
    ActionNode* now = self.Head();
    if (now && now->NetworkId == networkId) return;
    if (now) self.PopHeadAction();
    self.ReplaceActions(std::move(copy));
}

void ActionExecutor::UpdateAreaPoll(float realStep, float step) {
    AreaPollTimer -= realStep;
    if (AreaPollTimer <= 0) {
        AreaPollTimer = AreaPollPeriod;
        if (!FindLoadedSectorExitArea(SelfOf(*this).Position())) {
            TriggerCountdown = ExitCountdownOff;
        } else if (TriggerCountdown == ExitCountdownOff) {
            TriggerCountdown = FullExitCountdown;
        }
    }
    if (TriggerCountdown != ExitCountdownOff)
        TriggerCountdown = std::max(0.0f, TriggerCountdown - step);
}

}  // namespace w9
