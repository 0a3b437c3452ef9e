// What one hit does to a character: the fatal and wound rolls of the part struck, the wound, the
// loss of stamina with the knock-down, stagger or knock-out it brings, and what the player is
// told and hears.
#include <algorithm>
#include <cmath>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "control/camera.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/vitals/armour.h"
#include "monster/vitals/hit_messages.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "quest/quest_events.h"
#include "scene/effects/effect_world.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

// The difficulty options that spare the player's own side.
constexpr int AllZonesFlag = 1;
constexpr int GentleHitsFlag = 2;
constexpr float GentleDamageCap = 15.0f;
constexpr float GentleStaminaCap = 20.0f;
constexpr float BlowBleeding = 0.1f;
constexpr float BulletBleedShare = 0.7407407f;
constexpr float LadderPush = 10.0f;
constexpr float KnockBackPush = 100.0f;
constexpr float KnockBackRange = 4.0f;
constexpr int KnockBackClass = 2;
// While the tutorial's script sets this variable, no hit counts.
constexpr int TutorialNoHitsVariable = 1147;
constexpr Argb NoEffectGreen = 0xFF00FF00u;

struct PartRule {
    float ReferenceFactor;  // of the maximum health
    float Fatal;
    float Damage;
    float Wound;
    float StaminaFactor;
};

PartRule RuleOf(BodyPart part) {
    switch (part) {
        case BodyPart::Head: return {1, 1.0f, 0.1f, 0.6f, 1};
        case BodyPart::RightArm:
        case BodyPart::LeftArm: return {3, 0.02f, 0.05f, 0.8f, 0.25f};
        case BodyPart::Legs: return {3, 0.02f, 0.1f, 0.7f, 0.25f};
        case BodyPart::Torso: break;
    }
    return {1, 0.2f, 0.25f, 0.15f, 1};
}

bool ComplexityFlagSet(int flag) {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(flag);
}

GameType CurrentGameType() {
    GameMode* mode = FindGameMode();
    return mode ? mode->Type() : GameType::Campaign;
}

bool ReplayRunning() { return IsReplayPlaying() || IsReplayPaused(); }

void PlayAt(std::string_view name, const Vector3& point, float minDistance, float range,
            float noise, Monster* source) {
    if (name.empty()) return;
    if (SoundManager* sounds = CurrentSoundManager())
        sounds->PlaySoundAt(name, point, minDistance, range, noise, source, true, true);
}

// The surface under the character as the sound tables know it.
SurfaceMaterial GroundMaterial(Monster& character) {
    int material = character.SurfaceMaterial();
    if (material < 1 || material >= SurfaceMaterialCount) {
        character.UpdateGroundInfo(false);
        material = character.SurfaceMaterial();
    }
    if (material < 0 || material >= SurfaceMaterialCount) material = 0;
    return static_cast<SurfaceMaterial>(material);
}

const std::string& PickFallSound(Monster& character) {
    return PickWeightedName(CurrentSoundTables().FallBody[int(GroundMaterial(character))],
                            SoundRandom());
}

// The item in the hands falls from the hand.
void DropHeldItem(Monster& character) { character.DropItemInHand(nullptr); }

// The sum of the remaining times of the queue's head run up to the first node not yet started.
float RunningQueueTime(const Monster& character) {
    float sum = 0;
    bool first = true;
    for (const ActionNode& node : character.Actions()) {
        if (!first && !node.HasStarted()) break;
        sum += node.Remaining;
        first = false;
    }
    return sum;
}

Anim FallAnimation(Pose pose) {
    switch (pose) {
        case Pose::Lay: return Anim::StandfdLay;
        case Pose::Sit: return Anim::StandfdSit;
        case Pose::Stand: break;
    }
    return Anim::StandfdStand;
}

Anim GetUpAnimation(Pose pose) {
    switch (pose) {
        case Pose::Lay: return Anim::DeathLay;
        case Pose::Sit: return Anim::DeathSit4;
        case Pose::Stand: break;
    }
    return Anim::DeathStand5;
}

Anim HurtAnimation(Pose pose) {
    switch (pose) {
        case Pose::Lay: return Anim::HurtLay;
        case Pose::Sit: return Anim::HurtSit;
        case Pose::Stand: break;
    }
    return Anim::HurtStand;
}

// The victim's side takes the attack on one of its members as an act of war.
void Provoke(Monster& victim, Monster& attacker) {
    if (IsMultiplayerGame() || ReplayRunning() || !victim.ReactsToAttack ||
        attacker.IsComputerSide())
        return;
    if (RelationBetweenSides(victim.SideIndex(), attacker.SideIndex()) != Relation::Neutral) return;
    victim.ProvokeNeutral(attacker);
}

// A forceful hit throws a climber off the ladder.
void KnockOffLadder(Monster& victim) {
    int ladder = victim.OnLadderId();
    victim.CancelActions(CancelScope::All);
    victim.SetOnLadderId(-1);
    const Level* level = CurrentLevel();
    Vector3 centre = victim.Position();
    if (level && ladder >= 0 && ladder < static_cast<int>(level->Ladders().size())) {
        const LevelLadder& l = level->Ladders()[static_cast<std::size_t>(ladder)];
        if (l.Lower && l.Upper) centre = (l.Lower->Position + l.Upper->Position) * 0.5f;
    }
    centre.Y = victim.Position().Y + 0.5f;
    victim.ApplyPush(victim.Position() - centre, LadderPush);
}

void PlayImpactSound(Monster& victim, BodyPart part, bool killedOutright) {
    std::string_view name = "bullets\\bullet_flash1(body).wav";
    if (killedOutright)
        name = "bullets\\bullet_flash2(body_throu).wav";
    else if (part == BodyPart::Head)
        name = "bullets\\bullet_flash(head).wav";
    else if (part != BodyPart::Torso)
        name = "bullets\\bullet_flash4(leg).wav";
    EmitSoundAt(name, victim.Position(), 40.0f, 10.0f, &victim);
}

void PlayArmourSound(Monster& victim, BodyPart part) {
    if (part == BodyPart::Torso && victim.GetBodyArmour())
        PlayAt("MiscFX\\Stroke\\BodyArmor.wav", victim.Position(), 1.0f, 30.0f, 0, nullptr);
    else if (part == BodyPart::Head && victim.GetHeadArmour())
        PlayAt("MiscFX\\Stroke\\HeadArmor.wav", victim.Position(), 1.0f, 30.0f, 0, nullptr);
}

}  // namespace

float MonsterVitals::TakeHit(Monster* attacker, int hitType, float healthDamage,
                             float staminaDamage, BodyPart part, bool forceful) {
    Monster& self = SelfOf(*this);
    const GameType gameType = CurrentGameType();
    const bool network = gameType == GameType::Multiplayer;
    if (!network && ConsoleVars().ImmortalCheat != 0 && self.IsLocalSide()) return 0;
    if (gameType == GameType::Tutorial &&
        (RelationBetweenSides(LocalSideIndex(), self.SideIndex()) != Relation::Enemy ||
         QuestIntVariable(TutorialNoHitsVariable) != 0))
        return 0;
    part = BodyPartFromIndex(static_cast<int>(part));

    if (self.IsComputerSide())
        self.RemoveNodesOfKinds({ActionKind::FireAtCharacter, ActionKind::Aim, ActionKind::FireAt,
                                 ActionKind::Marker28});

    float result = 0;
    bool killedOutright = false;
    float fatalChance = -1;
    bool fatalHit = false;
    float woundChance = -1;
    bool woundHit = false;
    const int attackerId = attacker ? attacker->Id().Value : -1;
    if (healthDamage <= 0 && staminaDamage <= 0) {
        Vector3 top = self.Position();
        top.Y += self.CollisionBox().Max.Y + 0.2f;
        SpawnDynamicTextureEffect("0", top, NoEffectGreen);
        ReportHit(HitMessage::NoEffect, self, attacker, part);
    } else {
        float t = std::min(1.0f, staminaDamage / (m_Body.MaxEnergy + 0.01f));
        AddAdrenaline(3, 2 * t + 3);

        const PartRule rule = RuleOf(part);
        const float reference = rule.ReferenceFactor * m_Body.MaxHealth;
        staminaDamage *= rule.StaminaFactor;
        PlayArmourSound(self, part);

        const bool gentle = self.IsLocalSide() && ComplexityFlagSet(GentleHitsFlag);
        float fatal = rule.Fatal;
        if (self.IsComputerSide() && m_Body.Energy <= 0) fatal *= 2;
        fatalChance = reference > 0 ? fatal * healthDamage / reference : 0;
        if (!gentle && RandomUnit() < fatalChance) {
            fatalHit = true;
            m_Body.ApplyWound(attackerId, hitType, part, m_Body.Health + m_Body.MaxHealth,
                              MonsterBody::KillingBleeding);
            self.Remarks().KilledByFirstHit = !self.Remarks().Hit;
            self.Remarks().Killed = true;
            result = m_Body.Health + m_Body.MaxHealth;
            killedOutright = true;
        } else {
            woundChance = reference > 0 ? rule.Wound * healthDamage / reference : 0;
            if (RandomUnit() < woundChance) {
                woundHit = true;
                ApplyPartWound(part, attacker);
            }
            float damage = rule.Damage * healthDamage;
            if (gentle) {
                damage = std::min(damage, GentleDamageCap);
                staminaDamage = std::min(staminaDamage, GentleStaminaCap);
            }
            float bleeding = hitType == HitType::Melee || hitType == HitType::Thrown
                                 ? BlowBleeding
                                 : damage * BulletBleedShare;
            m_Body.ApplyWound(attackerId, hitType, part, damage, bleeding);
            self.RecordWound();
            self.Remarks().Hit = true;
            result = damage;
            LoseStamina(staminaDamage, attacker);

            if (staminaDamage > 0.5f * m_Body.MaxEnergy && m_Body.MaxEnergy > 0) {
                float p = (staminaDamage - 0.5f * m_Body.MaxEnergy) * 0.1f / m_Body.MaxEnergy;
                if (RandomUnit() < p * p) {
                    m_Body.ApplyWound(attackerId, hitType, part, 2 * m_Body.MaxHealth,
                                      MonsterBody::KillingBleeding);
                    self.Remarks().KilledByFirstHit = !self.Remarks().Hit;
                    self.Remarks().Killed = true;
                }
            }
        }
    }

    FinishHit(attacker, part, forceful, result, killedOutright);
    if (attacker) {
        // A roll that was skipped counts as a miss.
        if (fatalChance >= 0)
            attacker->AddLuck(fatalHit ? HitSurprise(fatalChance) : -HitSurprise(1 - fatalChance));
        if (woundChance >= 0)
            attacker->AddLuck(woundHit ? HitSurprise(woundChance) : -HitSurprise(1 - woundChance));
    }
    return result;
}

void MonsterVitals::ApplyPartWound(BodyPart part, Monster* attacker) {
    Monster& self = SelfOf(*this);
    switch (part) {
        case BodyPart::Torso:
            HearVisCam[2] *= 0.5f;
            HearVisCam[1] = 0;
            break;
        case BodyPart::Head:
            m_Body.ChangeEnergy(-m_Body.MaxEnergy);
            m_Body.HeadWounded = true;
            HearVisCam[1] = 0;
            HearVisCam[2] = 0;
            break;
        case BodyPart::RightArm:
            m_Body.RightArmWounded = true;
            DropHeldItem(self);
            break;
        case BodyPart::LeftArm:
            m_Body.LeftArmWounded = true;
            DropHeldItem(self);
            break;
        case BodyPart::Legs:
            if (!m_Body.LegsWounded) {
                ReportHit(HitMessage::LegsWounded, self, attacker, part);
                PlayAt(PickFallSound(self), self.Position(), 0.5f, 40.0f, 0, nullptr);
                self.SayPhrase("PC cannot move ");
            }
            m_Body.LegsWounded = true;
            self.SetPose(Pose::Lay);
            break;
    }
}

void MonsterVitals::LoseStamina(float staminaDamage, Monster* attacker) {
    Monster& self = SelfOf(*this);
    const bool wasOut = self.IsIncapacitated();
    m_Body.ChangeEnergy(m_Body.Energy - staminaDamage);
    const bool nowOut = self.IsIncapacitated();
    bool knockedOut = wasOut != nowOut;

    if (!nowOut) {
        float maxEnergy = std::max(m_Body.MaxEnergy, 0.01f);
        float x = 4 * staminaDamage / maxEnergy;
        Pose pose = self.CurrentPose();
        if (m_Body.Energy < 0) {
            // Knocked down: the fall and the getting up set how long the stun lasts.
            x *= 3.75f;
            float fall = self.GetAnimationLength(FallAnimation(pose)) +
                         self.GetAnimationLength(GetUpAnimation(pose)) + 0.1f;
            x = std::max(x, fall);
            float s = RunningQueueTime(self);
            x = s * 0.3f + x >= s ? s * 0.3f + x : x * 0.3f + s;
            self.CancelActions(CancelScope::All);
            self.LowerWeapon(true);
            m_Body.ChangeEnergy(-0.01f * x * m_Body.MaxEnergy);
            if (self.IsIncapacitated()) knockedOut = true;
            DropHeldItem(self);
        } else {
            float t = self.GetAnimationLength(HurtAnimation(pose));
            NetworkRole role = CurrentNetworkRole();
            bool decides = role == NetworkRole::None || self.IsLocalSide() ||
                           (role == NetworkRole::Server && self.IsComputerSide());
            if (decides) {
                self.Actions().push_front(
                    ActionNode{action::HitReaction{2}, self.Position(), self.Position(), t});
            }
            x -= t;
        }
        if (x > 0) Stun(x, false);
    }

    if (knockedOut) {
        self.CancelActions(CancelScope::All);
        self.LowerWeapon(true);
        ReportHit(HitMessage::KnockedOut, self, attacker, BodyPart::Torso);
        SoundEvent cry = self.GetSex() == 1 ? SoundEvent::WomanDeath : SoundEvent::ManDeath;
        PlayAt(CurrentSoundTables().PickEvent(cry), self.Position(), 2.0f, 60.0f, 30.0f, &self);
    }
}

void MonsterVitals::FinishHit(Monster* attacker, BodyPart part, bool forceful, float result,
                              bool killedOutright) {
    Monster& self = SelfOf(*this);
    const bool network = IsMultiplayerGame();
    GameMode* mode = Installed<GameMode>::Find();
    if (self.IsLocalSide() && mode) {
        ScreenId screen = ScreenId::MainHud;
        if (IsLocalSideEliminated())
            screen = ScreenId::MultiplayerCountdown;
        else if (mode->Is(ScreenId::ReplayPanel))
            screen = ScreenId::ReplayPanel;
        if (!mode->Is(screen)) SwitchScreen(screen);
    }
    if (attacker && attacker->IsLocalSide())
        self.Remarks().AttackerRelation =
            int(RelationBetweenSides(self.SideIndex(), attacker->SideIndex()));
    if (forceful && attacker && !network) Provoke(self, *attacker);
    if (forceful) {
        if (self.IsLocalSide() && (!attacker || !self.FindFriendlySpotter(*attacker)))
            self.CancelActions(CancelScope::KeepUncancellable);
        self.LowerWeapon(true);
        if (self.IsOnLadder()) KnockOffLadder(self);
    }
    if (result > 0) PlayImpactSound(self, part, killedOutright);
    if (self.IsLocalSide()) {
        QueueAutoCameraEvent(camera_event::Wounded, self.Id().Value, -1, 1.5f);
        PauseForCameraRule(camera_event::Wounded);
    }
}

float MonsterVitals::TakeProjectileHit(Monster* attacker, int hitType, float relativeSpeed,
                                       Item& round, BodyPart part, const Vector3& origin,
                                       const Vector3& impact, bool armourApplies) {
    Monster& self = SelfOf(*this);
    if (self.IsDead()) return 0;
    part = BodyPartFromIndex(static_cast<int>(part));
    const bool limp = self.IsComputerSide() && m_Body.Energy <= 0;
    Item* armour = nullptr;
    if (limp && part != BodyPart::Head) part = BodyPart::Torso;
    if (part == BodyPart::Torso)
        armour = GetBodyArmour();
    else if (part == BodyPart::Head)
        armour = GetHeadArmour();

    const AmmoData& ammo = round.Type().Ammo;
    float d = VectorDistance(origin, impact);
    float v = std::max(0.0f, relativeSpeed * ammo.MuzzleSpeed - d * ammo.SpeedLoss);
    float e0 = 0.001f * 0.5f * ammo.Mass * v * v;
    ArmourPassage passage;
    passage.Energy = limp ? e0 : (0.6f + 0.4f * RandomUnit()) * e0;
    const bool forceful = passage.Energy > 0;

    if (passage.Energy > 0 && armour && armourApplies) {
        passage.Piercing = passage.Energy * round.Round.Piercing;
        if (passage.Piercing > 0) {
            ArmourSide side = ArmourHitSide(Normalize(impact - origin), self.Heading());
            const bool allZones = self.IsLocalSide() && ComplexityFlagSet(AllZonesFlag);
            const auto& zones = armour->Type().Zones;
            for (int i = 0; i < static_cast<int>(zones.size()); ++i) {
                ArmourSide zoneSide = zones[static_cast<std::size_t>(i)].Side;
                if (zoneSide != ArmourSide::Full && zoneSide != side && !allZones) continue;
                if (RandomUnit() > armour->ZoneCondition(i)) continue;
                if (Item* plate = armour->Plate(i);
                    plate && RandomUnit() <= plate->ZoneCondition(0)) {
                    if (!PenetrateArmourZone(round, *plate, 0, passage)) break;
                    passage.Piercing = passage.Energy * round.Round.Piercing;
                }
                if (!PenetrateArmourZone(round, *armour, i, passage)) break;
                passage.Piercing = passage.Energy * round.Round.Piercing;
            }
        }
    }

    if (self.IsLocalSide() && hitType >= HitType::Blast && hitType <= HitType::Blast + 2) {
        QueueAutoCameraEvent(camera_event::Exploded, self.Id().Value, -1, 0);
        PauseForCameraRule(camera_event::Exploded);
    }
    float healthDamage = passage.Energy * round.Round.Damage + passage.BluntHealth;
    float staminaDamage =
        (0.2f + 0.8f * RandomUnit()) * round.Round.Shock * passage.Energy + passage.BluntStamina;
    float result = TakeHit(attacker, hitType, healthDamage, staminaDamage, part, forceful);
    if (result > 0 && ammo.KnockBack >= KnockBackClass && attacker &&
        VectorDistance(self.Position(), attacker->Position()) < KnockBackRange)
        self.ApplyPush(self.Position() - attacker->Position(), KnockBackPush);
    return result;
}

float MonsterVitals::TakeThrownItemHit(Monster* thrower, const Vector3& point, float speed) {
    Monster& self = SelfOf(*this);
    if (self.IsDead()) return 0;
    BodyPart part = self.GetBodyPartAt(point);
    Item* armour = part == BodyPart::Torso  ? GetBodyArmour()
                   : part == BodyPart::Head ? GetHeadArmour()
                                            : nullptr;
    float s = std::max(speed, 0.0f);
    float blow = (0.6f + 0.4f * RandomUnit()) * 0.6f * s * s;
    if (blow <= 0 || !armour) {
        float staminaDamage = (0.7f + 0.3f * RandomUnit()) * blow * 0.3f;
        return TakeHit(thrower, HitType::Thrown, blow, staminaDamage, part, blow > 0);
    }
    if (thrower) Provoke(self, *thrower);
    return 0;
}

float MonsterVitals::ComputeFitness() const {
    float w = m_Body.LegsWounded ? 0.4f : 0.5f;
    if (m_Body.LeftArmWounded) w -= 0.05f;
    if (m_Body.RightArmWounded) w -= 0.2f;
    if (m_Body.HeadWounded) w -= 0.15f;
    float energy = m_Body.MaxEnergy > 0 ? m_Body.Energy / m_Body.MaxEnergy : 0;
    float health = m_Body.MaxHealth > 0 ? m_Body.Health / m_Body.MaxHealth : 0;
    return 0.2f * energy + 0.3f * health + w;
}

Item* MonsterVitals::GetBodyArmour() const {
    return ArmourIn(PocketKind::Back, ItemKind::BodyArmour);
}

Item* MonsterVitals::GetHeadArmour() const {
    return ArmourIn(PocketKind::Head, ItemKind::HeadArmour);
}

Item* MonsterVitals::ArmourIn(PocketKind pocket, ItemKind kind) const {
    if (!m_Inventory) return nullptr;
    Pocket* place = m_Inventory->FindPocket(pocket);
    if (!place) return nullptr;
    for (const PlacedItem& placed : place->Items())
        if (placed.Held && placed.Held->Kind() == kind) return placed.Held.get();
    return nullptr;
}

}  // namespace w9
