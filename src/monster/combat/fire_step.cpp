// The FireAt node at the head of the queue: it keeps the shooter turned toward the target, keeps
// the aim on the target's body or gives the target up, shortens the aiming to what the shooter
// needs, and in the frame its time runs out lays out the whole burst: where every round goes and
// whether it is a planned hit, a planned miss or a sure hit.
#include <algorithm>
#include <cmath>

#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/combat/combat.h"
#include "monster/combat/shot_line.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr float CloseTarget = 1.5f;
constexpr float RecentreCosine = 0.98f;
constexpr float KeepTargetAngle = 0.17453294f;
constexpr float ProbeReach = 300.0f;
constexpr float MuzzleClearance = 0.5f;
constexpr float BeyondOffset = 20.0f;
constexpr std::uint32_t ShotMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread16;
constexpr std::uint32_t ShotMaskWithModels = trace_mask::LevelAndModels;
constexpr float LeastChance = 0.05f;
constexpr float ForcedMissEdge = 0.05001f;

Vector3 BodyCentre(const Monster& target) {
    return target.Position() + target.CollisionBox().Centre();
}

// The point lies more than about 11.5 degrees off a target farther than 1.5 m.
bool NeedsRecentre(const Monster& shooter, const Monster& target, const Vector3& point) {
    Vector3 toTarget = target.Position() - shooter.Position();
    if (Length(toTarget) <= CloseTarget) return false;
    return Dot(Normalize(toTarget), Normalize(point - shooter.Position())) < RecentreCosine;
}

void TurnToward(Monster& shooter, const Vector3& point) {
    Vector3 angles = shooter.Orientation();
    angles.Y = HeadingTo(shooter.Position(), point);
    shooter.SetOrientation(angles);
}

bool LevelTrace(const Vector3& from, const Vector3& to, std::uint32_t mask, TraceResult& result) {
    result = {};
    Level* level = CurrentLevel();
    return level && level->TraceSegment(from, to, mask, trace_mode::All, result);
}

// With a target the shot passes friends; without one it meets models only when the level
// does not stop it first.
bool ShotTrace(const Monster& shooter, const Monster* target, const Vector3& from,
               const Vector3& to, TraceResult& result) {
    if (target) return TraceShotPastFriends(shooter.SideIndex(), from, to, result);
    if (LevelTrace(from, to, ShotMask, result)) return true;
    return LevelTrace(from, to, ShotMaskWithModels, result);
}

ActionList::iterator FirstFireAt(ActionList& queue) {
    return std::find_if(queue.begin(), queue.end(),
                        [](const ActionNode& node) { return node.Is(ActionKind::FireAt); });
}

bool LaysOutBursts(const Monster& shooter) {
    if (IsReplayPlaying() || IsReplayPaused()) return false;
    if (!IsMultiplayerGame()) return true;
    NetworkRole role = CurrentNetworkRole();
    if (role != NetworkRole::Client && role != NetworkRole::Server) return true;
    return shooter.IsLocalSide() || (role == NetworkRole::Server && shooter.IsComputerSide());
}

// The weights of the shooting skills by fire mode: SHT, SNP, GFT.
bool SkillWeights(FireMode fireMode, std::array<float, 3>& weights) {
    switch (fireMode) {
        case FireMode::SnapFire: weights = {0.05f, 0, 0.5f}; return true;
        case FireMode::RoughFire: weights = {0.5f, 0, 0.2f}; return true;
        case FireMode::AimFire: weights = {1, 0, 0}; return true;
        case FireMode::AimOptFire: weights = {0, 1, 0}; return true;
        default: return false;
    }
}

float WeaponSway(const Monster& shooter, const Item& weapon) {
    TargetPose pose = shooter.CurrentPose() == Pose::Lay   ? TargetPose::Lie
                      : shooter.CurrentPose() == Pose::Sit ? TargetPose::Sit
                                                           : TargetPose::Stand;
    const MonsterBody& body = shooter.Body();
    float energy = body.MaxEnergy > 0 ? body.Energy / body.MaxEnergy : 0;
    return SwayFactor(pose, float(weapon.GetWeight()), energy);
}

// Keeps a drift inside its limit, a little short of it.
float HoldDrift(float drift, float limit) {
    if (drift > limit) return (1 - 0.2f * RandomUnit()) * limit;
    if (drift < -limit) return -(1 - 0.2f * RandomUnit()) * limit;
    return drift;
}

}  // namespace

void MonsterCombat::StepFireAt(const Vector3& destination, FireRecord& record, bool fireNow,
                               bool fromFireAt) {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    if (fireNow) self.SetWeaponRaised(true);
    Monster* target = FindMonsterById(record.Target, false);

    if (!fromFireAt || !self.IsLocalSide()) {
        record.SawTarget = true;
    } else if (target && !target->IsDead() && self.IsHeldWeaponReady() &&
               self.SeesCharacter(*target)) {
        record.SawTarget = true;
    } else {
        if (record.SawTarget && target && !target->IsDead() && self.IsHeldWeaponReady() &&
            !HasAutoCameraEvent(AutoCameraEvent::NoTarget, self.Id().Value)) {
            // The player is told that the shooter has lost its target, and may want to stop.
            record.SawTarget = false;
            const ActionNode* head = self.Head();
            QueueAutoCameraEvent(camera_event::NoTarget, self.Id().Value, -1,
                                 head ? head->Remaining : 0);
            if (CameraRulePauses(camera_event::NoTarget))
                if (PauseState* pause = FindPause()) pause->RequestHardPause(true);
        }
        if (record.Repeat) {
            record.Repeat = false;
            if (ActionNode* head = self.Head()) head->Remaining = 0;
            self.DropNodesAfterHead();
        }
    }
    if (!LaysOutBursts(self)) fireNow = false;
    self.SetAimModeOnly(record.PointMode ? record.Mode : FireMode::None);

    auto fireAt = FirstFireAt(queue);
    if (fireAt == queue.end()) return;
    ActionNode* head = self.Head();
    ActionNode* headAim = head && head->Is(ActionKind::Aim) ? head : nullptr;
    bool aimedMode = record.Mode == FireMode::AimFire || record.Mode == FireMode::AimOptFire;

    Vector3 aim = destination;
    if (!record.PointMode && target) {
        aim = aimedMode ? target->Position() + destination : target->ModelBoxCentre();
        Vector3 first = aim;
        auto recentre = [&] {
            aim = BodyCentre(*target);
            if (headAim) headAim->Destination = aim;
            fireAt->Destination = aim - target->Position();
        };
        if (self.SeesCharacter(*target)) {
            if (NeedsRecentre(self, *target, aim)) recentre();
            TurnToward(self, aim);
        } else {
            float h = self.Heading();
            Vector3 ahead =
                self.GetWeaponPoint() + Vector3{-std::sin(h), 0, std::cos(h)} * ProbeReach;
            if (NeedsRecentre(self, *target, ahead)) recentre();
            TurnToward(self, aim);
            if (fireNow || AngleAtPoint(aim, self.Position(), first) > KeepTargetAngle) {
                // The target is lost: the rounds keep their line and the order its point.
                Vector3 old = fireAt->Destination;
                auto round = queue.begin();
                while (round != queue.end() &&
                       (round->Is(ActionKind::FireAt) || round->Is(ActionKind::Aim)))
                    ++round;
                for (; round != queue.end() && round->Is(ActionKind::FireAtCharacter); ++round) {
                    auto& shot = *round->As<action::FireAtCharacter>();
                    if (shot.Target != target->Id()) continue;
                    shot.Target = {};
                    round->Destination = round->Destination - old + aim;
                    record.AimPoint = round->Destination;
                }
                if (headAim) headAim->Destination = aim;
                record.PointMode = true;
                fireAt->Destination = aim;
                record.Target = {};
                target = nullptr;
            }
        }
    } else if (target) {
        if (NeedsRecentre(self, *target, aim)) {
            aim = BodyCentre(*target);
            if (headAim) headAim->Destination = aim;
            fireAt->Destination = aim;
            record.AimPoint = aim;
            record.Target = {};
            record.PointMode = true;
            for (auto round = std::next(fireAt);
                 round != queue.end() && round->Is(ActionKind::FireAtCharacter); ++round) {
                round->Destination = aim;
                round->As<action::FireAtCharacter>()->Target = {};
            }
            target = nullptr;
        }
        TurnToward(self, aim);
    } else {
        TurnToward(self, aim);
    }
    self.SetAimPoint(aim);

    FireMode aimMode = record.Mode;
    if (!target && !record.PointMode) aimMode = FireMode::None;
    self.SetAimModeOnly(aimMode);
    if (target && head) {
        float distance = Length(aim - self.Position());
        float aimTime =
            ComputeHitChanceWithRange(self, nullptr, aimMode, target, distance, 1.0f).AimTime;
        if (aimTime < head->Total) {
            head->Remaining = head->Total > 0 ? aimTime * head->Remaining / head->Total : 0;
            head->Total = aimTime;
        }
    }
    bool ready = self.IsHeldWeaponReady() || self.HeldLauncherHasAmmo();
    self.AimPoseVector = record.AimPoseVector;
    if (!fireNow || !ready) return;
    LayOutBurst(record, fireAt->Destination);
}

void MonsterCombat::LayOutBurst(FireRecord& record, const Vector3& fireAtDestination) {
    Monster& self = SelfOf(*this);
    ActionList& queue = self.Actions();
    auto fireAt = FirstFireAt(queue);
    auto first = fireAt == queue.end() ? queue.end() : std::next(fireAt);
    Monster* target = FindMonsterById(record.Target, false);
    bool targetMode = !record.PointMode && target;
    Item* weapon = self.ItemInHand();
    if (IsMultiplayerGame())
        for (Monster* member : CharactersInSideOrder()) member->UpdateAnimation(0, 0, true);

    self.AddWeaponAdoption(weapon, 1);
    Vector3 muzzle = self.GetWeaponPoint();
    Vector3 burstPoint = record.AimPoint + (targetMode ? target->Position() : Vector3{});

    bool skillFlag = false;
    std::array<float, 3> weights{};
    bool firstIsRound = first != queue.end() && first->Is(ActionKind::FireAtCharacter);
    if (target && firstIsRound &&
        RelationBetweenSides(self.SideIndex(), target->SideIndex()) == Relation::Enemy) {
        self.GainSkill(Skill::EXP, 1.0f);
        skillFlag = SkillWeights(record.Mode, weights);
    }

    const FiringData* firing = weapon ? &weapon->Type().Firing : nullptr;
    float sway = weapon ? WeaponSway(self, *weapon) : 1.0f;
    if (self.HasBipodSupport())
        sway *= 0.25f;
    else if (weapon && weapon->FindAttachment(AttachmentKind::ILauncher))
        sway *= 0.7f;
    else if (weapon && weapon->FindAttachment(AttachmentKind::Bayonet))
        sway *= 0.9f;
    float maxYaw = sway * 0.2617994f;
    float maxPitch = sway * 0.17453294f;

    const SkillSet& skills = self.Skills();
    float step = float(skills[Skill::SHT] + 50) / 1500;
    float steadiness =
        (self.GetWeaponAdoption(weapon) + float(skills[Skill::EXP] + 10) / 110) / 2.2f;
    int hitStart = firing ? firing->BurstHitStart : 2;
    WeaponRange range =
        firing ? WeaponRange{firing->EffectiveRange, firing->RangeCurvature, firing->MaxRange}
               : WeaponRange{};
    int roundCount = 1;
    float multiplier = 1;
    float yawDrift = 0, pitchDrift = 0;
    Vector2 o1, o2, o3;
    bool prone = self.CurrentPose() == Pose::Lay;

    auto clearOfMuzzle = [&](Vector3 a) {
        Vector3 base{self.Position().X, muzzle.Y, self.Position().Z};
        if (Length(a - muzzle) < MuzzleClearance)
            a = base + Normalize(a - base) * (Length(a - base) + 1);
        return muzzle + Normalize(a - muzzle) * ProbeReach;
    };

    for (auto round = first; round != queue.end() && round->Is(ActionKind::FireAtCharacter);
         ++round) {
        auto& shot = *round->As<action::FireAtCharacter>();
        if (!shot.Plan) shot.Plan = ShotPlan{};
        std::int32_t& option = shot.Plan->Option;

        Vector3 aim;
        if (round->Destination == fireAtDestination) {
            aim = burstPoint;
            if (roundCount > 1) multiplier = std::min(multiplier + step, 1.5f);
        } else {
            multiplier = 1;
            if (targetMode) {
                Vector3 offset = LengthSquared(round->Destination - fireAtDestination) <= 1
                                     ? round->Destination
                                     : fireAtDestination;
                aim = target->Position() + offset;
            } else {
                aim = round->Destination;
            }
        }
        aim = clearOfMuzzle(aim);
        if (target && NeedsRecentre(self, *target, aim)) {
            aim = target->Position() + round->Destination;
            if (NeedsRecentre(self, *target, aim)) aim = BodyCentre(*target);
            aim = clearOfMuzzle(aim);
        }
        TraceResult trace;
        bool hit = ShotTrace(self, target, muzzle, aim, trace);
        if (roundCount == 1 && target) {
            float reach = Length(target->Position() - muzzle) + MuzzleClearance;
            if (!(hit && Length(trace.Point - muzzle) <= reach)) {
                aim = self.GetAimPointOnBody(*target, aim, muzzle, false, false, GameRandom());
                aim = muzzle + Normalize(aim - muzzle) * ProbeReach;
                hit = ShotTrace(self, target, muzzle, aim, trace);
            }
        }

        if (!hit) {
            round->Destination = aim;
            record.AimPoint = aim;
            option &= ~ShotFlags::Outcome;
        } else {
            aim = trace.Point;
            float distance = Length(aim - muzzle);
            Monster* victim = CharacterHitBy(trace);
            float light = victim ? 1.0f : ComputeLightLevel(aim);
            float chance =
                ComputeHitChanceWithRange(self, nullptr, self.AimMode(), victim, distance, light)
                    .Chance *
                multiplier;
            bool bonusSkipped = false;
            if (BeginnerBonusKills() > 0) {
                if (self.IsLocalSide()) {
                    chance *= 2;
                } else if (victim && victim->IsLocalSide()) {
                    chance = LeastChance;
                    skillFlag = false;
                    bonusSkipped = true;
                }
            }
            if (!bonusSkipped) {
                if (chance < LeastChance) {
                    chance = LeastChance;
                    skillFlag = false;
                }
                chance = std::min(chance, 1.0f);
                if (chance < 0.5f)
                    skillFlag = false;
                else
                    for (float& weight : weights) weight *= 2 * (chance - 0.5f);
            }
            bool sure = chance > 0.99f;
            bool miss = false;
            if (ThreePercentRule()) {
                miss = RangeFalloff(range, distance) <= ForcedMissEdge;
                if (chance <= ForcedMissEdge && RandomUnit() < 0.7f) miss = true;
            }
            Vector2 draw = SampleAimOffset(chance, distance, prone);
            Vector2 offset;
            if (roundCount == 1) {
                offset = o1 = o2 = o3 = draw;
            } else {
                offset = {(draw.X + o1.X + o2.X + o3.X) / 4, (draw.Y + o1.Y + o2.Y + o3.Y) / 4};
                o3 = o2;
                o2 = o1;
                o1 = offset;
            }
            Vector2 across{std::sin(yawDrift) * distance + offset.X,
                           std::sin(pitchDrift) * distance + offset.Y};
            Vector3 direction = OffsetAimPoint(muzzle, aim, across);
            round->Destination = aim;
            record.AimPoint = aim;
            Vector3 beyond = aim + direction * BeyondOffset;

            TraceResult final;
            bool struck = victim ? TraceShotPastFriends(self.SideIndex(), muzzle, beyond, final)
                                 : LevelTrace(muzzle, beyond, ShotMask, final);
            Vector3 end = struck ? final.Point : beyond;
            Monster* planned = struck ? CharacterHitBy(final) : nullptr;
            bool wallHit = struck && final.Model < 0;
            std::int32_t outcome = 0;
            bool nobody = !planned;
            if (!planned && sure && target) {
                float targetDistance = Length(target->Position() - muzzle);
                if (!(wallHit && Length(end - muzzle) <= targetDistance + 1)) {
                    planned = target;
                    nobody = false;
                }
            }
            if (!nobody) {
                shot.Target = planned->Id();
                outcome = miss ? ShotFlags::AgainstCharacter | ShotFlags::PlannedMiss
                               : ShotFlags::AgainstCharacter | ShotFlags::PlannedHit;
                if (!miss && sure) outcome |= ShotFlags::SureHit;
            } else {
                outcome = miss ? ShotFlags::AgainstCharacter | ShotFlags::PlannedMiss
                               : ShotFlags::NoCharacterOnLine | ShotFlags::PlannedMiss;
                if (skillFlag) {
                    bool wallFirst =
                        wallHit && target &&
                        LengthSquared(end - muzzle) < LengthSquared(target->Position() - muzzle);
                    if (!wallFirst) {
                        self.GainSkill(Skill::SHT, weights[0]);
                        self.GainSkill(Skill::SNP, weights[1]);
                        self.GainSkill(Skill::GFT, weights[2]);
                    }
                    skillFlag = false;
                }
            }
            option = (option & ~ShotFlags::Outcome) | outcome;
        }

        ++roundCount;
        if (roundCount >= hitStart) {
            float speed = 0.5f * steadiness + 0.2f;
            yawDrift = yawDrift - RandomUnit() * speed * yawDrift - 0.10471976f * sway;
            pitchDrift = pitchDrift - RandomUnit() * speed * pitchDrift - 0.06981317f * sway;
            int j = roundCount - hitStart;
            float q = j >= 2 ? steadiness
                             : steadiness * (float(j) * (1 - steadiness) + 1) /
                                   (2 * (1 - steadiness) + 1);
            float unsteady = 1 - q;
            yawDrift += ((RandomUnit() - 0.6f) * unsteady + 1) * 0.6f * sway * 0.17453292f;
            pitchDrift += ((RandomUnit() - 0.6f) * unsteady + 1) * 0.4f * sway * 0.17453292f;
            yawDrift = HoldDrift(yawDrift, maxYaw);
            pitchDrift = HoldDrift(pitchDrift, maxPitch);
        }
    }
    if (firing && firing->Class == WeaponClass::MachineGun)
        self.GainSkill(Skill::HWP, float(roundCount));

    for (auto round = first; round != queue.end() && round->Is(ActionKind::FireAtCharacter);
         ++round) {
        round->Origin = round->Destination;
        auto next = std::next(round);
        if (next != queue.end() && next->Is(ActionKind::FireAtCharacter))
            round->Destination = next->Destination;
    }
    for (auto round = first; round != queue.end() && round->Is(ActionKind::FireAtCharacter);
         ++round) {
        auto& shot = *round->As<action::FireAtCharacter>();
        if (const Monster* victim = FindMonsterById(shot.Target, false)) {
            shot.Plan->AimAtOrigin = false;
            shot.Plan->Offset = round->Origin - victim->Position();
        }
    }

    if (targetMode)
        record.AimPoint = record.Mode == FireMode::AimFire || record.Mode == FireMode::AimOptFire
                              ? fireAtDestination + target->Position()
                              : target->ModelBoxCentre();
    else
        record.AimPoint = fireAtDestination;

    // A point that no round can leave toward (behind the muzzle, too steep for the pose) is not
    // fired at again: the repeat would go on for ever without a shot.
    if (record.Repeat && (self.IsHeldWeaponReady() || self.HeldLauncherHasAmmo()) &&
        CanShootToward(self, record.AimPoint)) {
        self.SetWeaponRaised(false);
        bool launcher = first != queue.end() && first->Is(ActionKind::FireAtCharacter) &&
                        (first->As<action::FireAtCharacter>()->Plan->Option & ShotFlags::Launcher);
        Vector3 point = record.AimPoint;
        self.QueueFireAction(target, point, false, launcher, true, GameRandom());
    }
}

void MonsterCombat::ApplyFireAim(const FireRecord& record) {
    Monster& self = SelfOf(*this);
    const Monster* target = FindMonsterById(record.Target, false);
    Vector3 aim = record.AimPoint;
    bool aimedMode = record.Mode == FireMode::AimFire || record.Mode == FireMode::AimOptFire;
    if (target && !record.PointMode)
        aim = aimedMode ? target->Position() + record.AimPoint : target->ModelBoxCentre();
    else if (target && NeedsRecentre(self, *target, aim))
        aim = BodyCentre(*target);
    self.SetAimPoint(aim);
    self.SetAimModeOnly(!target && !record.PointMode ? FireMode::None : record.Mode);
    self.AimPoseVector = record.AimPoseVector;
}

}  // namespace w9
