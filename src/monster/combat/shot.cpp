// One pull of the trigger: the round node's planned shot worked out pellet by pellet (misfire,
// muzzle speed, start, end and predicted hit, neutral characters warned, the luck of it), fired
// as projectiles with the report and the flash, the spent case (and a belt's link) thrown out,
// and the round spent.
#include <algorithm>
#include <cmath>
#include <set>

#include "ai/ai_events.h"
#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "audio/footsteps.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "control/camera.h"
#include "control/hud/phrase_balloon.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "core/math/spread.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/combat/combat.h"
#include "monster/combat/projectile.h"
#include "monster/combat/shot_line.h"
#include "monster/combat/shot_record.h"
#include "monster/combat/spent_cases.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "quest/quest_events.h"

namespace w9 {
namespace {

constexpr std::string_view DryFireSound = "weapon\\dryfire.wav";
constexpr std::string_view ImpossiblePhrase = "Impossible to perform ";
constexpr float DryFireHearing = 15.0f;
constexpr float DryFireNoise = 5.0f;
constexpr float SilencerSpeedShare = 0.85f;
constexpr int DefaultRange = 300;
constexpr float SurfaceLift = 0.02f;
constexpr int MaxTracePasses = 20;
constexpr std::uint32_t ClearLineMask = trace_mask::LevelAndModels;
constexpr float PelletJitter = 0.05f;
constexpr float SpreadShare = 0.97f;
constexpr float SpreadCap = 1000000.0f;
constexpr float GlowTime = 0.5f;
constexpr float WornSilencer = 0.15f;
constexpr int LongBurst = 8;
constexpr float WhizReach = 104.0f;
// The kinds of shot a near miss tells apart.
constexpr int BulletKind = 1;
constexpr int LauncherShotKind = 2;
constexpr float CloseWhiz = 4.0f;
constexpr float MinCameraTime = 0.1f;
// Adrenaline kind of a round passing close.
constexpr int NearMissAdrenaline = 4;
// Camera events raised by shots.
constexpr int UnderFireEvent = 6;
constexpr int FiresEvent = 8;
// A long burst marks its line for the computer's people this wide.
constexpr float BurstWarningRadius = 1.0f;
// Characters near a shot's line: the reach of an enemy's alarm, the share of an enemy's distance
// when the nearest is looked for (enemies count as nearer), and the reach of a neutral's warning.
constexpr float UnderFireReach = 9.0f;
constexpr float EnemyDistanceShare = 0.3f;
constexpr float NeutralSearchStart = 1000000.0f;
constexpr float NeutralWarnReach = 3.0f;
constexpr std::string_view NeutralCurse = "%$&@ !!!";
constexpr float NeutralCurseSeconds = 1.5f;
constexpr Argb WhiteText = 0xFFFFFFFF;

bool ReplayHolds() { return IsReplayPlaying() || IsReplayPaused(); }

bool MisfiresOff() {
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(0);
}

// The vertical limits of a shot's direction by pose class; false outside them.
bool WithinPoseLimits(Pose pose, float up) {
    switch (pose) {
        case Pose::Lay: return up >= -0.5f && up <= 0.5f;
        case Pose::Sit: return up >= -0.985f && up <= 0.94f;
        case Pose::Stand: return up >= -0.985f && up <= 0.985f;
    }
    return false;
}

// Distance from a point to a segment, and the segment's parameter of the closest point.
float DistanceToSegment(const Vector3& point, const Vector3& a, const Vector3& b, float& t,
                        Vector3& closest) {
    Vector3 ab = b - a;
    float lengthSquared = LengthSquared(ab);
    t = lengthSquared > 0 ? Dot(point - a, ab) / lengthSquared : 0;
    closest = a + ab * std::clamp(t, 0.0f, 1.0f);
    return Length(point - closest);
}

const Item* Launcher(const Item& weapon) {
    return weapon.FindAttachment(AttachmentKind::ILauncher);
}

// A long burst of the player's people warns the computer of the line it sweeps: the farthest
// point off the last pellet's end that the rounds will reach at its distance.
void WarnOfLongBurst(const Monster& shooter, const Vector3& lastEnd) {
    if (shooter.IsComputerSide()) return;
    std::vector<const ActionNode*> rounds;
    for (const ActionNode& node : shooter.Actions()) {
        if (!node.Is(ActionKind::FireAtCharacter)) break;
        rounds.push_back(&node);
    }
    if (int(rounds.size()) <= LongBurst) return;
    const Vector3& position = shooter.Position();
    float reach = Length(lastEnd - position);
    Vector3 widest = lastEnd;
    float farthest = 0;
    for (const ActionNode* node : rounds) {
        Vector3 point = position + Normalize(node->Destination - position) * reach;
        float off = LengthSquared(point - lastEnd);
        if (off > farthest) {
            farthest = off;
            widest = point;
        }
    }
    AddLineOfFireWarning(int(WarningKind::LineOfFire), shooter.SideIndex(), position, widest,
                         widest, BurstWarningRadius);
}

// Rounds passing close to characters who can be provoked: the computer's people in front hear
// that they are under fire, and the nearest neutral in front that no pellet struck curses the
// first time; a neutral already warned that is shot at again (or by a shot at no one) turns
// hostile with its side.
void WarnNeutralsOfShot(Monster& shooter, const ShotRecord& record, const Monster* target) {
    const ShotPellet& first = record.Pellets.front();
    Monster* nearest = nullptr;
    float nearestDistance = NeutralSearchStart;
    for (Monster* character : CharactersInSideOrder()) {
        if (character == &shooter || !character->HasSide() || !character->ReactsToAttack) continue;
        const SideManager* sides = Sides();
        const MPSide* side = sides ? sides->Side(character->SideIndex()) : nullptr;
        if (!side || side->Player.Type != 1) continue;
        Relation relation = RelationBetweenSides(shooter.SideIndex(), character->SideIndex());
        if (relation == Relation::Friend) continue;
        const ModelInstance* model = character->Model();
        if (!model || !model->Visible) continue;
        float t;
        Vector3 closest;
        float distance =
            DistanceToSegment(character->Position(), first.Start, first.End, t, closest);
        if (relation == Relation::Enemy) {
            if (t > 0 && distance < UnderFireReach && character->IsComputerSide())
                PostAiEvent(character->SideIndex(), character->AssignedToGroup(),
                            AiEventKind::UnderFire, character, &shooter);
            distance *= EnemyDistanceShare;
        }
        if (t > 0 && distance < nearestDistance) {
            nearest = character;
            nearestDistance = distance;
        }
    }
    if (!nearest || nearestDistance >= NeutralWarnReach) return;
    for (const ShotPellet& pellet : record.Pellets)
        if (pellet.CharacterHit == nearest->Id()) return;
    if (RelationBetweenSides(shooter.SideIndex(), nearest->SideIndex()) != Relation::Neutral)
        return;
    if (!nearest->WarnedByShot || (target && target != nearest)) {
        if (const TextureResource* face = nearest->FacePicture())
            ShowPhraseBalloon(face, NeutralCurse, NeutralCurseSeconds, WhiteText);
        nearest->WarnedByShot = true;
        return;
    }
    nearest->ProvokeNeutral(shooter);
}

}  // namespace

bool ShotDirectionAllowed(const Monster& shooter, const Vector3& direction) {
    float heading = shooter.Heading();
    Vector3 forward{-std::sin(heading), 0, std::cos(heading)};
    return Dot(forward, direction) > 0 && WithinPoseLimits(shooter.CurrentPose(), direction.Y);
}

bool CanShootToward(const Monster& shooter, const Vector3& point) {
    Vector3 line = point - shooter.GetWeaponPoint();
    return Dot(line, line) > 0 && ShotDirectionAllowed(shooter, Normalize(line));
}

void MonsterCombat::FireShot(Vector3 aimPoint, Monster* target, std::int32_t flags) {
    Monster& self = SelfOf(*this);
    bool launcher = flags & ShotFlags::Launcher;
    bool camera = flags & ShotFlags::Camera;
    if (self.IsControlled()) {
        self.ConsumeShot(launcher);
        return;
    }
    if (CurrentNetworkRole() == NetworkRole::Client || ReplayHolds()) return;
    ShotRecord record;
    if (!PrepareShot(record, aimPoint, flags, target)) return;
    EffectWorld* world = CurrentEffectWorld();
    std::int32_t id = world ? world->TakeNextId() : 0;
    WarnOfLongBurst(self, aimPoint);
    Shoot(record, camera, launcher, target, id);
    // Every peer and the gameplay player fire the same pellets from the record.
    if (IsMultiplayerGame() || IsRecording()) {
        int targetId = target ? target->Id().Value : -1;
        BroadcastMessage(BuildShotMessage(self.Id().Value, record, camera, launcher, targetId, id));
    }
}

bool MonsterCombat::PrepareShot(ShotRecord& record, Vector3& aimPoint, std::int32_t flags,
                                Monster* target) {
    Monster& self = SelfOf(*this);
    bool launcher = flags & ShotFlags::Launcher;
    if (launcher ? !self.HeldLauncherHasAmmo() : !self.IsHeldWeaponReady()) return false;
    Item* weapon = self.ItemInHand();
    if (!weapon) return false;
    const Item* source = launcher ? Launcher(*weapon) : weapon;
    const ItemType* ammo = source ? source->GetAmmoType() : nullptr;
    // A weapon that counts as ready off the main screen may hold nothing to fire.
    if (!ammo) return false;
    float luck = 0;
    const FiringData& firing = weapon->Type().Firing;

    if (!IsMultiplayerGame() && self.IsLocalSide() && !launcher && !MisfiresOff()) {
        float wear = 0.95f - weapon->GetCondition();
        float clipCondition = weapon->Clip() ? weapon->Clip()->GetCondition() : 1.0f;
        float chance = wear < 0
                           ? 0
                           : ((1 - firing.MisfireProb) * wear * wear * wear + firing.MisfireProb) *
                                 (1.1f - 0.1f * clipCondition);
        if (RandomUnit() < chance) {
            if (!weapon->Jammed) weapon->UseRound();
            weapon->Jammed = true;
            EmitSoundAt(DryFireSound, self.Position(), DryFireHearing, DryFireNoise,
                        MainSelectedCharacter());
            if (self.IsLocalSide()) self.SayPhrase(ImpossiblePhrase);
            if (const ActionNode* head = self.Head();
                head && (head->Is(ActionKind::FireAt) || head->Is(ActionKind::FireAtCharacter)))
                self.DropNodesAfterHead();
            self.AddLuck(-HitSurprise(chance));
            return false;
        }
        luck += HitSurprise(1 - chance);
    }

    if (launcher) {
        record.SpeedFactor = 1.0f;
    } else {
        record.SpeedFactor = firing.SpeedModifier;
        if (weapon->FindAttachment(AttachmentKind::Silencer))
            record.SpeedFactor *= SilencerSpeedShare;
        if (firing.HeatCapacity > 0) {
            float heat = weapon->Heat / firing.HeatCapacity;
            if (heat > 0.5f) {
                float k = std::max(0.0f, 1 - (heat - 0.8f) * 0.8333333f);
                record.SpeedFactor *= 0.7f * k * k + 0.3f;
            }
        }
    }
    record.AmmoType = ammo->Index;
    record.Category = weapon->Type().Category;
    Vector3 muzzle = self.GetWeaponPoint();
    int pellets = std::clamp(ammo->Ammo.Pellets, 1, int(ShotRecord::MaxPellets));
    float range = float(ammo->Firing.Range > 0 ? ammo->Firing.Range : DefaultRange);
    if (IsMultiplayerGame())
        for (Monster* member : CharactersInSideOrder()) member->UpdateAnimation(0, 0, true);

    record.Pellets.assign(std::size_t(pellets), ShotPellet{});
    for (ShotPellet& pellet : record.Pellets) {
        Vector3 line = aimPoint - muzzle;
        Vector3 direction = line;
        pellet.Start = muzzle;
        if (pellets > 1) {
            Vector3 u = Normalize(line);
            Vector3 reference = std::abs(u.Y) > 0.999f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
            Vector3 r = Normalize(reference - u * Dot(reference, u));
            Vector3 s = Cross(u, r);
            Vector2 spread =
                SampleSpreadOffset(std::tan(ammo->Firing.SpreadAcross),
                                   std::tan(ammo->Firing.SpreadUp), SpreadShare, SpreadCap);
            direction = u + s * spread.X + r * spread.Y;
            pellet.Start = muzzle + direction * (PelletJitter * RandomUnit());
        }
        Vector3 unit = Normalize(direction);
        if (!ShotDirectionAllowed(self, unit)) return false;
        Vector3 end = pellet.Start + unit * range;

        Monster* victim = nullptr;
        TraceResult trace;
        for (int pass = 0; pass < MaxTracePasses; ++pass) {
            victim = nullptr;
            bool hit;
            if (flags & ShotFlags::NoCharacterOnLine) {
                trace = {};
                Level* level = CurrentLevel();
                hit = level &&
                      level->TraceSegment(pellet.Start, end, ClearLineMask, trace_mode::All, trace);
            } else {
                hit = TraceShotPastFriends(self.SideIndex(), pellet.Start, end, trace);
            }
            if (trace.Model < 0 && (flags & ShotFlags::SureHit) && target) {
                float reach = Length(target->Position() - pellet.Start);
                Vector3 v = (hit ? trace.Point : end) - pellet.Start;
                if (!(hit && Length(v) <= reach + 1)) {
                    hit = true;
                    trace.Point = pellet.Start + Normalize(v) * reach;
                    trace.Normal = Normalize(v) * -1.0f;
                    trace.Triangle = nullptr;
                    victim = target;
                }
            }
            if (hit) {
                end = trace.Point;
                pellet.SurfaceNormal = trace.Normal;
                pellet.SurfacePoint = trace.Point + trace.Normal * SurfaceLift;
                pellet.Distance = Length(end - pellet.Start);
                pellet.OnSurface = !victim && trace.Model < 0;
                if (!victim) victim = CharacterHitBy(trace);
                if (victim) {
                    pellet.OnSurface = false;
                    if (self.IsComputerSide() &&
                        RelationBetweenSides(self.SideIndex(), victim->SideIndex()) !=
                            Relation::Enemy)
                        return false;
                    pellet.BodyPart = int(victim->GetBodyPartAt(end));
                    if (flags & ShotFlags::PlannedMiss) {
                        // Stepped beside the body and traced again.
                        end = pellet.Start +
                              Normalize(victim->GetBodyPointNear(end, pellet.Start, 0) -
                                        pellet.Start) *
                                  range;
                        continue;
                    }
                }
            } else {
                pellet.Distance = range > 100 ? 0.5f * range : 0;
            }
            break;
        }
        pellet.Triangle = trace.Triangle ? trace.Triangle->Id : -1;
        pellet.End = end;
        pellet.CharacterHit =
            victim && !(flags & ShotFlags::PlannedMiss) ? victim->Id() : MonsterId{};
        aimPoint = end;
    }

    if (!self.IsComputerSide() && !IsMultiplayerGame() && !ReplayHolds())
        WarnNeutralsOfShot(self, record, target);

    if (target && !target->IsDead()) {
        float light = ComputeLightLevel(record.Pellets.back().End);
        bool hitTarget = false;
        std::set<std::int32_t> seen;
        for (const ShotPellet& pellet : record.Pellets) {
            if (!pellet.CharacterHit || !seen.insert(pellet.CharacterHit.Value).second) continue;
            if (pellet.CharacterHit == target->Id()) {
                hitTarget = true;
                continue;
            }
            const Monster* other = FindMonsterById(pellet.CharacterHit, true);
            if (!other) continue;
            float p = ComputeHitChanceWithRange(self, weapon, self.AimMode(), other,
                                                Length(other->Position() - self.Position()), light)
                          .Chance;
            bool enemy =
                RelationBetweenSides(self.SideIndex(), other->SideIndex()) == Relation::Enemy;
            luck += (enemy ? 10 : -10) * HitSurprise(p);
        }
        float p = ComputeHitChanceWithRange(self, weapon, self.AimMode(), target,
                                            Length(target->Position() - self.Position()), light)
                      .Chance;
        luck += hitTarget ? HitSurprise(p) : -HitSurprise(1 - p);
    }
    record.Luck = luck;
    return true;
}

void MonsterCombat::Shoot(ShotRecord& record, bool camera, bool launcher, Monster* target,
                          std::int32_t id) {
    Monster& self = SelfOf(*this);
    PostTutorialEvent("Shoot");
    self.RecordShot();
    // Every shot makes the dogs of the level more likely to bark and starts the battle music.
    AmbientSoundOnShot();
    PostMusicEvent(MusicEvent::UnderFire);
    Item* weapon = self.ItemInHand();
    if (!weapon || record.Pellets.empty()) return;
    const FiringData& firing = weapon->Type().Firing;
    const Item* silencer = weapon->FindAttachment(AttachmentKind::Silencer);
    bool silenced = silencer && silencer->GetCondition() >= WornSilencer;
    bool hasFlash = !firing.MuzzleFlash.empty();
    bool unnoticed = true;
    if (hasFlash) {
        if (launcher)
            unnoticed = false;
        else if (!silenced)
            unnoticed = RevealShooterByFlash(self, record.Pellets.front().Start);
    }
    bool visible = self.Model() && self.Model()->Visible;

    EffectWorld* world = CurrentEffectWorld();
    EffectHandle last;
    bool made = false;
    for (int i = 0; i < int(record.Pellets.size()); ++i) {
        ShotSpec shot;
        if (!record.GetPellet(shot, i)) continue;
        shot.FlashTime = GlowTime;
        const Monster* victim = FindMonsterById(shot.CharacterHit, true);
        if (self.IsComputerSide() && victim && victim->SideIndex() == self.SideIndex()) continue;
        if (made || silenced || (unnoticed && !visible)) shot.FlashTime = -1;
        EffectHandle entry = CreateProjectile(shot, &self);
        if (!entry) continue;
        if (world)
            if (EffectEntry* e = world->Resolve(entry)) e->Id = id;
        ++id;
        if (world && CurrentNetworkRole() != NetworkRole::Client) world->TakeNextId();
        last = entry;
        made = true;
    }
    if (!made) return;

    const ActionNode* head = self.Head();
    auto next = head ? std::next(self.Actions().begin()) : self.Actions().end();
    bool lastRound = next == self.Actions().end() || !next->Is(ActionKind::FireAtCharacter);
    const Projectile* flying = world ? world->ResolveAs<Projectile>(last) : nullptr;
    float flight = flying ? flying->BulletTimeLeft : 0;
    if (hasFlash && visible) PlayShotEffects(self, *weapon, last, launcher, unnoticed);
    if (target && target->IsLocalSide() && (camera || lastRound))
        QueueAutoCameraEvent(UnderFireEvent, target->Id().Value, self.Id().Value, flight);

    ShotSpec first;
    if (record.GetPellet(first, 0) && CurrentNetworkRole() != NetworkRole::Client &&
        !ReplayHolds()) {
        // Rounds passing close to enemies of the shooter frighten them.
        for (Monster* character : CharactersInSideOrder()) {
            float t;
            Vector3 closest;
            float distance =
                DistanceToSegment(character->Position(), first.Start, first.End, t, closest);
            // The local side hears the rounds pass once they have flown to the closest point.
            if (character != &self && character->IsLocalSide() && distance <= WhizReach) {
                float speed = flying ? flying->BulletSpeed : 0;
                float delay = speed > 0 ? VectorDistance(self.Position(), closest) / speed : 0;
                ReactToNearMiss(*character, delay, closest,
                                launcher ? LauncherShotKind : BulletKind, character == target);
            }
            if (RelationBetweenSides(self.SideIndex(), character->SideIndex()) != Relation::Enemy)
                continue;
            if (distance <= CloseWhiz)
                character->AddAdrenaline(NearMissAdrenaline,
                                         (CloseWhiz - distance) * 0.175f + 0.3f);
            else if (distance <= WhizReach)
                character->AddAdrenaline(NearMissAdrenaline, (WhizReach - distance) * 0.003f);
        }
    }
    if (self.IsLocalSide() && (camera || lastRound)) {
        const Monster* victim = FindMonsterById(first.CharacterHit, true);
        const Monster* shown = victim ? victim : target;
        QueueAutoCameraEvent(FiresEvent, self.Id().Value, shown ? shown->Id().Value : -1,
                             std::max(flight, MinCameraTime));
    }
    // The case of the round fired; a belt also sheds a link (an attachment's tube has none).
    if (const ItemType* ammo = ItemTypes().At(record.AmmoType)) {
        const Item* clip = launcher ? nullptr : weapon->Clip();
        EjectCasing(self, flying, *ammo, clip ? &clip->Type() : nullptr);
    }
    self.ConsumeShot(launcher);
    if (head && head->Is(ActionKind::FireAtCharacter)) self.SetAimPoint(head->Origin);
    self.AddLuck(record.Luck);
}

void MonsterCombat::ReLockWeapon(bool clearJam) {
    Monster& self = SelfOf(*this);
    Item* weapon = self.ItemInHand();
    if (weapon && weapon->Kind() == ItemKind::Weapon)
        if (SoundManager* sounds = CurrentSoundManager();
            sounds && !weapon->Type().Firing.ReLockSound.empty())
            sounds->PlaySoundAt(weapon->Type().Firing.ReLockSound, self.Position(), 1.0f, 30.0f,
                                15.0f, &self, true, true);
    NetworkRole role = CurrentNetworkRole();
    bool owner = (role != NetworkRole::Client && role != NetworkRole::Server) ||
                 self.IsLocalSide() || (role == NetworkRole::Server && self.IsComputerSide());
    if (owner && clearJam && weapon && weapon->Kind() == ItemKind::Weapon) weapon->Jammed = false;
}

}  // namespace w9
