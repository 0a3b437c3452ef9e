#include <cmath>

#include "audio/game_sounds.h"
#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "items/item.h"
#include "model/model_instance.h"
#include "monster/animation/gait_speeds.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "quest/quest_events.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Between these squared distances a watcher pushed off its post walks back to it.
constexpr float DriftMin = 0.0001f;
constexpr float DriftMax = 4.0f;
// A knocked-down character stands up only with more energy than this.
constexpr float StandUpEnergy = 7.0f;
constexpr float TiredShare = 0.1f;
// The weight of a newly noticed enemy's camera event: its stun time up to this, or the short
// weight when the event pauses the game.
constexpr float LongestNoticeWeight = 1.0f;
constexpr float PausingNoticeWeight = 0.3f;
constexpr std::string_view EnemyNoticedSound = "GUI\\Enemy.WAV";
constexpr std::string_view StrafeLieEvent = "Strafe Lie";
// The difficulty option under which turning and changing pose cost no energy.
constexpr int FreeTurnsAndPosesFlag = 5;

bool FreeTurnsAndPoses() {
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(FreeTurnsAndPosesFlag);
}

// The speed of the actor's gait for a walk type and pose, 1 where it lists none.
float ActorGaitSpeed(const Monster& character, MoveMode mode, Pose pose) {
    GaitConditions conditions;
    if (const ModelInstance* model = character.Model(); model && model->Actor)
        conditions.Speeds = &model->Actor->Type().Speeds;
    std::optional<Gait> gait = GaitFor(mode, pose);
    return gait ? GaitSpeed(conditions, *gait) : 1.0f;
}

// The view-area toggles of the HUD show what the character sees from where it stands: they pop
// up once it walks away.
void ReleaseViewAreaToggles(const Monster& character) {
    if (MainSelectedCharacter() != &character) return;
    MainHud* hud = MainHudWindow();
    PlayerController* controller = FindPlayerController();
    if (!hud || !controller) return;
    for (HudSlot slot : {HudSlot::FieldOfView, HudSlot::FieldOfFire})
        if (GuiControl* toggle = hud->Slot(slot); toggle && toggle->Checked)
            controller->ClickControl(*toggle);
}

}  // namespace

void MonsterMotion::SetPose(Pose pose) {
    m_Pose = pose;
    if (pose == Pose::Lay) m_WalkType = MoveMode::Walk;
}

void MonsterMotion::SetPoseNow(Pose pose, MoveMode mode) {
    m_Pose = pose;
    m_WalkType = mode;
}

void MonsterMotion::RequestPose(Pose pose, MoveMode mode) {
    Monster& self = SelfOf(*this);
    if (pose != Pose::Lay && self.CannotWalk()) return;
    if (self.HoldsLauncherWeapon() && self.LauncherFirstByte() != 0) mode = MoveMode::Creep;
    self.QueueSetPose(pose, mode, !self.IsControlled());
}

void MonsterMotion::SetAltMoveMode(int alternative, bool fromNetwork) {
    bool creep = alternative != 0;
    if (IsCreeping(m_WalkType) == creep) return;
    if (creep)
        m_WalkType = m_WalkType == MoveMode::Run || m_WalkType == MoveMode::Sprint
                         ? MoveMode::RunCreep
                         : MoveMode::Creep;
    else
        m_WalkType = m_WalkType == MoveMode::RunCreep ? MoveMode::Run : MoveMode::Walk;
    if (!fromNetwork && (IsMultiplayerGame() || IsRecording()))
        BroadcastMessage(BuildMoveModeMessage(SelfOf(*this).Id().Value, int(m_WalkType)));
}

void MonsterMotion::AnnouncePoseChange(Pose pose) {
    Monster& self = SelfOf(*this);
    const GameMode* mode = FindGameMode();
    if (mode && mode->Is(ScreenId::MainHud) && MainSelectedCharacter() == &self)
        if (MainHud* hud = MainHudWindow()) hud->RefreshFireTrigger();
    PostTutorialEvent(pose == Pose::Lay   ? "SetPose Lay"
                      : pose == Pose::Sit ? "SetPose Sit"
                                          : "SetPose Stand");
}

void MonsterMotion::ChargeEnergy(int action, MoveMode mode, Pose pose, float slice) {
    if (slice <= 0) return;
    Monster& self = SelfOf(*this);
    self.Body().ChangeEnergy(self.Body().Energy - self.EnergyRate(action, mode, pose) * slice);
}

void MonsterMotion::PlayAimOrIdle() {
    Monster& self = SelfOf(*this);
    FireMode aim = self.AimMode();
    if (aim == FireMode::SnapFire) return self.PlayAnimation(Anim::RaimStand);
    if (aim >= FireMode::RoughFire && aim <= FireMode::AimOptFire)
        return self.PlayAnimation(ByPose(m_Pose, Anim::AimLay, Anim::AimSit, Anim::AimStand));
    self.PlayAnimation(IdleAnimationFor(m_Pose, self.IsWounded()));
}

bool MonsterMotion::ExecuteMove(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    const auto& move = *node.As<action::Move>();
    if (slice <= 0) {
        self.PlayAnimation(move.Animation);
        return true;
    }
    auto next = std::next(self.Actions().begin());
    auto* melee = next != self.Actions().end() ? next->As<action::MeleeAttack>() : nullptr;
    if (self.IsRunHere() && melee) {
        Monster* ahead = FindBlockerAhead();
        if (ahead && ahead->Id() == melee->Melee.Target) {
            melee->Melee.FirstRun = false;
            next->NetworkId = -1;
            self.PopHeadAction();
            return false;
        }
    }

    ReleaseViewAreaToggles(self);

    DecodedMotion motion = DecodeMoveAnimation(move.Animation);
    MoveMode w = motion.Mode;
    bool running = m_WalkType == MoveMode::Run || m_WalkType == MoveMode::Sprint;
    if (IsCreeping(w) && !IsCreeping(m_WalkType))
        self.SetQueuedGait(m_Pose, running ? MoveMode::Run : MoveMode::Walk);
    else if (IsCreeping(m_WalkType) && !IsCreeping(w))
        self.SetQueuedGait(m_Pose,
                           m_WalkType == MoveMode::RunCreep ? MoveMode::RunCreep : MoveMode::Creep);
    else if (w != MoveMode::Walk && m_Pose == Pose::Lay)
        self.SetQueuedGait(Pose::Lay, IsCreeping(m_WalkType) ? MoveMode::Creep : MoveMode::Walk);
    else if (motion.PoseValue != m_Pose)
        self.SetQueuedGait(m_Pose, w);

    // The gait change may have given the node another animation.
    int animation = node.As<action::Move>()->Animation;
    self.PlayAnimation(self.SideType() == 2 && animation == 2 ? int(Anim::PanicStand) : animation);

    bool result = false;
    if (StepMove()) {
        if (IsCreeping(m_WalkType))
            self.SetWeaponRaised(false);
        else
            self.LowerWeapon(true);
        ChargeEnergy(0, w, motion.PoseValue, slice);
        float walked =
            ActorGaitSpeed(self, w, motion.PoseValue) * self.Skills().GetSpeedFactor() * slice;
        self.GainSkill(Skill::AGT, walked);
        self.GainSkill(Skill::STR, walked);
        result = true;
    } else if (self.IsRunHere() && melee) {
        Monster* target = FindMonsterById(melee->Melee.Target);
        if (target && self.IsInMeleeReach(*target)) {
            node.Remaining = 0;
            result = true;
        }
    }
    if (m_Pose == Pose::Lay && w == MoveMode::SideStepLying) PostTutorialEvent(StrafeLieEvent);
    return result;
}

bool MonsterMotion::ExecuteTurn(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    FaceHeadNode();
    if (!FreeTurnsAndPoses()) ChargeEnergy(1, MoveMode::Walk, m_Pose, slice);
    const auto& turn = *node.As<action::Turn>();
    auto next = std::next(self.Actions().begin());
    bool fireNext = next != self.Actions().end() && next->Is(ActionKind::FireAt);
    bool aimed = IsCreeping(m_WalkType) || (self.WeaponRaised() && fireNext);
    if (node.Remaining > 0) {
        if (aimed) {
            PlayAimOrIdle();
        } else if (turn.Group != -1) {
            self.PlayAnimation(
                ByPose(m_Pose, Anim::Turnr45Lay, Anim::Turnr45Sit, Anim::Turnr45Stand));
            self.LowerWeapon(true);
        }
    } else if (turn.Group != -1) {
        self.PlayAnimation(ByPose(m_Pose, Anim::Turnl15Lay, Anim::Turnl15Sit, Anim::Turnl15Stand));
    }
    return true;
}

bool MonsterMotion::ExecutePlayMotion(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    self.PlayAnimation(node.As<action::PlayMotion>()->Animation);
    bool moved = StepMotion();
    if (moved) {
        self.LowerWeapon(false);
        if (!IsReplayPlaying() && !IsReplayPaused()) ChargeEnergy(2, MoveMode::Run, m_Pose, slice);
    }
    if (node.Remaining <= 0) self.SetAimModeAfterMotion();
    return moved;
}

bool MonsterMotion::ExecuteSetPose(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    auto& change = *node.As<action::SetPose>();
    Pose p = change.Wanted;
    MoveMode w = change.Mode;
    if (IsCreeping(m_WalkType)) {
        if (w == MoveMode::Walk) w = MoveMode::Creep;
        if (w == MoveMode::Run || w == MoveMode::Sprint) w = MoveMode::RunCreep;
    }
    if (change.Check == PoseCheck::TestFirst) {
        change.Check = PoseCheck::Plain;
        // The body is tested as it would be in the new pose, not as it lies or sits now.
        if (!self.CanTakePose(p)) {
            change.Check = PoseCheck::TestFailed;
            node.Remaining = -1.0f;
        }
    }
    if (change.Check != PoseCheck::Plain) return true;
    if (PoseClass(int(p)) != PoseClass(int(m_Pose))) {
        if (p == Pose::Lay)
            self.PlayAnimation(Anim::DoLay);
        else if (p == Pose::Sit)
            self.PlayAnimation(m_Pose == Pose::Stand ? Anim::DoSit : Anim::DoSitLay);
        else
            self.PlayAnimation(Anim::DoStand);
    }
    if (node.Remaining <= 0) {
        m_Pose = p;
        m_WalkType = w;
        self.SetCollisionBox(PoseBoxOf(static_cast<PoseBoxKind>(int(PoseClass(int(p))))));
        self.SetQueuedGait(p, w);
        self.AnnouncePoseChange(p);
    }
    if (p == Pose::Lay) self.LowerWeapon(true);
    if (!FreeTurnsAndPoses()) ChargeEnergy(3, MoveMode::Run, m_Pose, slice);
    return true;
}

bool MonsterMotion::ExecuteWait(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    auto& wait = *node.As<action::Wait>();
    bool aiming = false;
    bool endedAiming = false;
    if (self.IsOnLadder()) {
        self.PlayAnimation(
            self.HasAnimation(Anim::ClimbDownStand) ? Anim::ClimbDownStand : Anim::ClimbUpStand,
            true);
    } else {
        Vector3 drift = self.Position() - node.Origin;
        float d2 = Dot(drift, drift);
        if (d2 >= DriftMin && d2 < DriftMax) {
            if (Aims(wait.WatchMode)) {
                ReplanWait(node.Origin, node.Destination, wait.WatchMode);
                return false;
            }
            node.Origin = node.Destination = self.Position();
        }
        if (wait.WatchMode >= FireMode::SnapFire && wait.WatchMode <= FireMode::Launcher) {
            aiming = true;
            self.PlayAnimation(wait.WatchMode == FireMode::SnapFire
                                   ? Anim::RaimStand
                                   : ByPose(m_Pose, Anim::AimLay, Anim::AimSit, Anim::AimStand));
            self.IsAimingPoint = true;
            if (Monster* enemy = self.IsLocalSide() ? self.SpotNewEnemy() : nullptr) {
                node.Remaining = 0;
                PlayInterfaceSound(EnemyNoticedSound);
                bool pauses = CameraRulePauses(camera_event::NewEnemy);
                float weight = pauses
                                   ? PausingNoticeWeight
                                   : std::min(enemy->Skills().GetStunTime(), LongestNoticeWeight);
                QueueAutoCameraEvent(camera_event::NewEnemy, self.Id().Value, enemy->Id().Value,
                                     weight);
                return true;
            }
            float factor = wait.WatchMode == FireMode::SnapFire ? 1.0f
                           : m_Pose == Pose::Lay                ? 0.0f
                           : m_Pose == Pose::Sit                ? 0.7f
                                                                : 1.0f;
            if (slice > 0 && !FreeTurnsAndPoses() &&
                !(wait.WatchMode != FireMode::SnapFire && self.IsComputerSide())) {
                // What tires a watcher is holding up what it has in its hands.
                const Item* held = self.ItemInHand();
                float weight = self.Skills().GetWeightFactor(
                    float(int(2.0f * (held ? held->GetWeight() : 0))));
                self.Body().ChangeEnergy(self.Body().Energy - weight * slice * factor);
            }
        } else if (self.IsWounded() && m_Pose == Pose::Stand) {
            self.PlayAnimation(Anim::IdleWoundedStand);
        } else if (self.SideType() == 2 && m_Pose == Pose::Sit) {
            self.PlayAnimation(Anim::PanicSit);
        } else {
            self.PlayAnimation(IdleAnimationFor(m_Pose, false));
        }
        if (self.IsLocalSide() && self.Body().Energy < TiredShare * self.Body().MaxEnergy) {
            endedAiming = aiming && wait.WatchMode != FireMode::None;
            wait.WatchMode = FireMode::None;
            self.SetAimMode(FireMode::None);
        }
    }
    if (wait.Endless) {
        if (node.Remaining > 0) return true;
        node.Remaining = 0;
        return false;
    }
    if (node.Remaining > 0) return true;
    if (!self.IsLocalSide()) return true;
    return endedAiming;
}

bool MonsterMotion::ExecutePause(ActionNode& node, float slice) {
    Monster& self = SelfOf(*this);
    self.PlayAnimation(IdleAnimationFor(m_Pose, self.IsWounded()));
    const auto& pause = *node.As<action::Pause>();
    // A wait for a character that has gone ends by its time.
    if (!pause.WaitedFor || !FindMonsterById(pause.WaitedFor, true)) return true;
    if (node.Remaining > 0) return true;
    node.Remaining = -slice;
    return false;
}

bool MonsterMotion::ExecuteLadder(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    bool up = node.Is(ActionKind::LadderUp);
    if (!(up ? StepLadderUp() : StepLadderDown())) return false;
    int ladder = up ? node.As<action::LadderUp>()->Ladder : node.As<action::LadderDown>()->Ladder;
    bool stays = up ? node.As<action::LadderUp>()->Climb : !node.As<action::LadderDown>()->Climb;
    self.SetOnLadderId(node.Remaining > 0 || stays ? ladder : -1);
    return true;
}

bool MonsterMotion::ExecuteHitReaction(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    int k = node.As<action::HitReaction>()->Reaction;
    bool result = true;
    if (k != 1 && self.Body().Energy >= 0) {
        if (k != 2) {
            PlayAimOrIdle();
        } else {
            FireMode aim = self.AimMode();
            if (aim >= FireMode::RoughFire && aim <= FireMode::AimOptFire)
                self.PlayAnimation(
                    ByPose(m_Pose, Anim::HurtAimedLay, Anim::HurtAimedSit, Anim::HurtAimedStand));
            else
                self.PlayAnimation(
                    ByPose(m_Pose, Anim::HurtLay, Anim::HurtSit,
                           self.IsWounded() ? Anim::HurtWoundedStand : Anim::HurtStand));
        }
    } else {
        Anim standUp = ByPose(m_Pose, Anim::StandfdLay, Anim::StandfdSit, Anim::StandfdStand);
        if (node.Remaining > self.GetAnimationLength(standUp)) {
            self.PlayAnimation(ByPose(m_Pose, Anim::DeathLay, Anim::DeathSit4, Anim::DeathStand5));
        } else if (self.Body().Energy > StandUpEnergy) {
            self.PlayAnimation(standUp);
        } else {
            result = false;
        }
    }
    if (node.Remaining <= 0) self.PerformIdleChecks = 0;
    return result;
}

bool MonsterMotion::ExecuteWakeUp(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    self.PlayAnimation(Anim::SleepToStand);
    if (node.Remaining <= 0) SetPose(Pose::Stand);
    return true;
}

bool MonsterMotion::ExecuteVictory(ActionNode&, float) {
    SelfOf(*this).PlayAnimation(Anim::StandWin);
    return true;
}

void MonsterMotion::ReplanWait(const Vector3& origin, const Vector3& destination,
                               FireMode watchMode) {
    Monster& self = SelfOf(*this);
    ActionList old;
    old.splice(old.end(), self.Actions());
    self.OrderMoveTo(origin, int(MoveMode::Run), 0);
    self.QueueTurnTo(destination, false);
    float plain = self.GetQueuedDuration();
    ActionList first;
    first.splice(first.end(), self.Actions());
    MoveMode side =
        self.GetQueuedPose() == Pose::Lay ? MoveMode::SideStepLying : MoveMode::SideStep;
    self.OrderMoveTo(origin, int(side), 0);
    self.QueueTurnTo(destination, false);
    if (self.GetQueuedDuration() < 1.2f * plain) {
        self.ForgetNodes(first);
    } else {
        self.ForgetNodes(self.Actions());
        self.Actions().splice(self.Actions().end(), first);
    }
    if (Aims(watchMode)) self.QueueAimAhead(watchMode);
    self.EnqueueActions(std::move(old));
}

void MonsterMotion::SmoothPath() {
    Monster& self = SelfOf(*this);
    if (!self.IsRunHere()) return;
    ActionList& queue = self.Actions();
    if (queue.size() < 2) return;
    auto head = queue.begin();
    auto n = std::next(head);
    auto groupOf = [](const ActionNode& node) {
        if (const auto* move = node.As<action::Move>()) return move->Group;
        if (const auto* turn = node.As<action::Turn>()) return turn->Group;
        return 0;
    };
    int group = groupOf(*n);
    if (group == 0 || !(n->Is(ActionKind::Move) || n->Is(ActionKind::Turn))) return;
    auto passes = [&](const ActionNode& node) {
        return (node.Is(ActionKind::Turn) || node.Is(ActionKind::MeetCharacter)) &&
               (node.Is(ActionKind::MeetCharacter) || groupOf(node) == group);
    };
    Vector3 start = self.Position();
    auto from = n;
    if (head->Is(ActionKind::Move) && groupOf(*head) != group) {
        while (from != queue.end() && passes(*from)) ++from;
        if (from == queue.end() || !from->Is(ActionKind::Move) || groupOf(*from) != group) return;
        start = from->Origin;
    }
    std::optional<Vector3> end;
    auto last = from;
    for (auto it = from; it != queue.end(); ++it) {
        if (it->Is(ActionKind::Move) && groupOf(*it) == group) {
            end = it->Destination;
            last = it;
        } else if (!passes(*it)) {
            break;
        }
    }
    if (!end) return;
    std::vector<MonsterId> blockers = TakeBlockers();
    bool straight = self.CanWalkStraight(start, *end);
    PutBackBlockers(std::move(blockers));
    if (!straight) return;

    int animation = -1;
    for (auto it = n; it != queue.end(); ++it)
        if (const auto* move = it->As<action::Move>()) {
            animation = move->Animation;
            break;
        }
    if (animation == -1)
        animation = ChooseAnimationForPose(MotionMove, m_WalkType, m_Pose, self.IsWounded());
    ActionNode joined{action::Move{animation, group, {}}, start, *end, 0};
    self.SetActionDuration(joined);
    ActionList rest;
    rest.splice(rest.end(), queue, std::next(last), queue.end());
    ActionList old;
    old.splice(old.end(), queue, n, queue.end());
    self.ForgetNodes(old);
    self.CancelActions(CancelScope::KeepUncancellable);
    ActionList plan;
    plan.push_back(std::move(joined));
    self.EnqueueActions(std::move(plan));
    self.EnqueueActions(std::move(rest));
}

}  // namespace w9
