#include "scene/effects/ground_explosives.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ai/ai_events.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "control/camera.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/objects/scene_object.h"
#include "monster/combat/combat.h"
#include "monster/combat/projectile.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "physics/ground_object.h"
#include "quest/key_places.h"
#include "quest/quest_events.h"
#include "scene/effects/blast_wave.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/effects/thrown_explosive.h"
#include "scene/scene_frame.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Those on their way to pick the object up give that up.
void CancelPickUpsOf(std::int32_t objectId) {
    for (Monster* character : CharactersInSideOrder()) {
        bool wanted = std::any_of(character->Actions().begin(), character->Actions().end(),
                                  [&](const ActionNode& node) {
                                      const action::PickUp* pick = node.As<action::PickUp>();
                                      return pick && pick->GroundObject == objectId;
                                  });
        if (wanted) character->CancelActions(CancelScope::KeepUncancellable);
    }
}

// The quests hear of a blast at a key place of the loaded sector (not in a network game).
void TellKeyPlaces(std::string_view itemName, const Vector3& at) {
    const Level* level = CurrentLevel();
    if (!level || FindGameMode()->IsMultiplayer()) return;
    for (const KeyPlace& place : KeyPlaces().Places()) {
        if (place.Sector != level->SectorIndex()) continue;
        Vector3 d = at - place.Centre;
        float reach = place.Size.X + place.Size.Z;
        if (std::fabs(d.Y) > place.Size.Y + 2.5f) continue;
        if (d.X * d.X + d.Z * d.Z > reach * reach * 0.25f) continue;
        PostQuestEvent(fmt::format("Explosion {} at key place {}", itemName, place.Name));
    }
}

// A fragment meets the level, characters and scene objects; a peer that replays a blast traces
// the level alone and takes the characters hit from the record.
constexpr std::uint32_t FragmentMask = trace_mask::LevelAndModels;
constexpr std::int32_t FragmentMode = trace_mode::Characters | trace_mode::SceneObjects;
constexpr std::uint32_t ReplayedFragmentMask = trace_mask::LevelOnly;
// What shields a lamp from a blast: walls and the level's objects.
constexpr std::uint32_t LampBlockMask =
    trace_mask::Solid | trace_mask::SeeThrough | trace_mask::Class7;
// What shields a window pane from a blast.
constexpr std::uint32_t PaneBlockMask = trace_mask::SolidClasses | trace_mask::Models;
// A flash grenade dazzles those who look at it from nearer than the glare distance within the
// glare angle.
constexpr float GlareDistance = 10.0f;
constexpr float GlareAngle = 1.4137167f;
// A blast in someone's hands happens at the hand when that is this near the raised body.
constexpr float HandReach = 2.5f;
constexpr float HeldBlastHeight = 1.0f;
// A fragment's flight slows the game for at most this long.
constexpr float FragmentSlowTime = 0.05f;
// The item type of the fragments a blast fires.
constexpr std::string_view FragmentType = "Fragment";

// Whether the item is the likeness of the live explosive whose object lies hidden in the level
// (an armed grenade picked up keeps its object and fuse).
bool IsLikenessOf(const Item& item, std::int32_t objectId) {
    return item.Explosive && item.Explosive->GroundObjectId == objectId && IsItemFlagged(item, 1);
}

// The character who carries the likeness of the explosive in his inventory, or null.
Monster* FindHolder(std::int32_t objectId, Item*& held) {
    held = nullptr;
    for (Monster* character : CharactersInSideOrder()) {
        ItemContainer* inventory = character->Inventory();
        if (!inventory) continue;
        for (Pocket& pocket : inventory->Pockets())
            for (const PlacedItem& placed : pocket.Items()) {
                Item& item = *placed.Held;
                if (IsLikenessOf(item, objectId)) {
                    held = &item;
                    return character;
                }
            }
    }
    return nullptr;
}

// The character about to throw the likeness of the explosive, whose throw then has nothing
// left to throw; null when none is. The likeness is in the throw's node from the moment the
// throw begins, or in the hand-to-hand transit before it.
Monster* TakeFromThrow(std::int32_t objectId) {
    for (Monster* character : CharactersInSideOrder()) {
        if (const Item* moving = character->ItemInTransit();
            moving && IsLikenessOf(*moving, objectId)) {
            character->TakeItemInTransit();
            return character;
        }
        for (ActionNode& node : character->Actions()) {
            auto* thrown = node.As<action::ThrowItem>();
            const Item* item = thrown ? thrown->Throw.Thrown.Get() : nullptr;
            if (item && IsLikenessOf(*item, objectId)) {
                thrown->Throw.Thrown.Take();
                return character;
            }
        }
    }
    return nullptr;
}

bool InsideBox(const Monster& character, const Vector3& point) {
    return character.CollisionBox().Contains(point - character.Position());
}

// The flash grenade's glare and bang on one character at the distance from the blast point.
void StunCharacter(Monster& character, const Vector3& point, float radius) {
    float d = VectorDistance(point, character.Position());
    float e = d < radius / 2 ? 1.0f : d >= radius ? 0.0f : (radius - d) / (radius / 2);
    // Optics other than a collimator gather the whole glare.
    float b = e;
    if (character.AimMode() == FireMode::AimOptFire) {
        const Item* weapon = character.ItemInHand();
        const Item* scope = weapon ? weapon->FindAttachment(AttachmentKind::Scope) : nullptr;
        if (scope && scope->Type().Firing.ScopeType != 1) b = 1;
    }
    if (e <= 0 && b <= 0) return;
    character.HearVisCam[1] *= 1 - e;
    if (!character.IsPointInSight(point)) return;
    Vector3 toPoint = point - character.Position();
    toPoint.Y = 0;
    float off = 0;
    if (!IsZeroVector(toPoint))
        off = std::acos(std::clamp(Dot(Normalize(toPoint), character.Facing()), -1.0f, 1.0f));
    bool glare = off < GlareAngle && d < GlareDistance;
    if (!glare && !character.IsFacingPoint(point)) return;
    character.HearVisCam[2] *= 1 - b;
    character.ForgetSightings();
}

// Tells the other peers that the wave reached the target, with the seed its hit draws from here.
void ShareBlastHit(MessageKind kind, std::int32_t target, const ExplosionWave& wave) {
    std::uint32_t seed = ReseedRandom();
    BroadcastMessage(BuildBlastHitMessage(kind, target, wave.Id, seed));
}

// The wave of the network id (or serial), on a peer that is told of its hits.
ExplosionWave* FindWave(std::int32_t waveId) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return nullptr;
    for (EffectHandle handle : world->Entries())
        if (auto* wave = world->ResolveAs<ExplosionWave>(handle); wave && wave->Id == waveId)
            return wave;
    return nullptr;
}

SceneObject* FindLevelObject(std::int32_t id) {
    Level* level = CurrentLevel();
    if (!level) return nullptr;
    for (const auto& object : level->SceneObjectList())
        if (object && object->Id() == id) return object.get();
    return nullptr;
}

GroundObject* FindExplosiveObject(std::int32_t id) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return nullptr;
    for (GroundObjectList* list : {&lists->GroundObjects, &lists->PlacedCharges}) {
        PhysicsBody* body = list->FindById(id);
        if (body && body->IsGroundObject() && !body->RemoveMark)
            return static_cast<GroundObject*>(body);
    }
    return nullptr;
}

// The live state of the explosive an object carries; it goes with the object.
class GroundExplosive final : public GroundObjectAttachment, public ExplosiveCarrier {
public:
    GroundExplosive(GroundObject& object, ExplosiveValues values)
        : m_Object(object), m_Live(*this, std::move(values)) {}

    LiveExplosive& Live() { return m_Live; }

    std::int32_t ObjectId() const override { return m_Object.Id(); }
    OwnerMotion Motion() const override { return {m_Object.Position, m_Object.Velocity}; }
    void SetVelocity(const Vector3& velocity) override { m_Object.Velocity = velocity; }
    bool ThrownByLocalSide() const override {
        const Monster* thrower = FindMonsterById(m_Object.Master, false);
        return !thrower || thrower->IsLocalSide();
    }
    void GoOff() override {
        EffectWorld* world = CurrentEffectWorld();
        ExplosionSite* site = FindLevelExplosionSite();
        if (world && site) Explode(*world, *site, m_Object.Id(), m_Object.Position);
    }
    // Those of the local side who see the live explosive learn who threw it, as from a shot
    // that passed them.
    void AlertWatchers() override {
        if (m_Object.Hidden) return;
        Monster* thrower = FindMonsterById(m_Object.Master, false);
        if (!thrower) return;
        for (Monster* watcher : CharactersInSideOrder()) {
            if (watcher == thrower || !watcher->IsLocalSide() || watcher->IsDead()) continue;
            if (watcher->RelationToward(*thrower) != Relation::Enemy) continue;
            if (!watcher->IsPointInSight(m_Object.Position, true)) continue;
            PostAiEvent(watcher->SideIndex(), watcher->AssignedToGroup(), AiEventKind::UnderFire,
                        watcher, thrower);
        }
    }

    void StartFlightSound() override {
        SoundManager* sounds = CurrentSoundManager();
        if (!sounds) return;
        StopFlightSound();
        const std::string& name = CurrentSoundTables().PickEvent(SoundEvent::Rpg);
        m_FlightSound = sounds->PlayWorldSound(name, m_Object.Position, FlightSoundNear,
                                               FlightSoundFar, 0, nullptr, false, true, true);
    }
    void MoveFlightSound() override {
        if (SoundManager* sounds = CurrentSoundManager())
            sounds->SetSoundPosition(m_FlightSound, m_Object.Position);
    }
    void StopFlightSound() override {
        if (SoundManager* sounds = CurrentSoundManager()) sounds->StopSound(m_FlightSound);
        m_FlightSound = {};
    }

private:
    static constexpr float FlightSoundNear = 10.0f;
    static constexpr float FlightSoundFar = 200.0f;

    GroundObject& m_Object;
    SoundHandle m_FlightSound;
    LiveExplosive m_Live;  // last: its release stops the flight sound
};

// Fragments, waves and the removal of the object, for the game's level.
class GameExplosionSite final : public ExplosionSite, public BlastSite {
public:
    std::optional<ExplosiveValues> Explosive(std::int32_t objectId) override {
        GroundObject* object = FindExplosiveObject(objectId);
        if (!object || !object->GetItem()) return std::nullopt;
        return ExplosiveValuesOf(object->GetItem()->Type());
    }
    Vector3 PrepareBlast(std::int32_t objectId, const Vector3& position) override {
        GroundObject* object = FindExplosiveObject(objectId);
        if (!object) return position;
        m_Master = object->Master;
        m_ItemType = object->GetItem() ? object->GetItem()->Type().Index : -1;
        CancelPickUpsOf(objectId);
        Item* held = nullptr;
        Monster* holder = object->GetItem() ? FindHolder(objectId, held) : nullptr;
        if (holder)
            TakeFromHolder(*holder, *held);
        else if (object->GetItem() && !(holder = TakeFromThrow(objectId)))
            holder = TakeFromCursor(objectId);
        if (object->GetItem()) TellKeyPlaces(object->GetItem()->Type().Name, object->Position);
        if (holder) {
            // It goes off in the hand that holds it.
            Vector3 raised = holder->Position() + Vector3{0, HeldBlastHeight, 0};
            Vector3 hand = holder->GetHandPoint();
            object->Position = VectorDistance(hand, raised) <= HandReach ? hand : raised;
        }
        return object->Position;
    }
    void RemoveExplosive(std::int32_t objectId) override {
        if (GroundObject* object = FindExplosiveObject(objectId)) {
            // What was left of its life goes with it: timers, smoke trail, a rocket's roar.
            if (auto* live = dynamic_cast<GroundExplosive*>(object->Attachment.get()))
                live->Live().Release();
            object->Hide();
            object->RemoveMark = true;
        }
    }
    void SendExplosion(const ExplosionRecord& record) override {
        std::vector<std::byte> packed = PackExplosionRecord(record);
        BroadcastMessage(BuildExplosionMessage(
            {reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()}));
    }
    void PoseBodiesForFragments() override {
        // A server's characters may not have been drawn since they last moved.
        if (!IsMultiplayerGame()) return;
        for (Monster* character : CharactersInSideOrder()) character->UpdateAnimation(0, 0, true);
    }
    std::optional<FragmentHit> TraceFragment(const Vector3& start, const Vector3& end,
                                             float& distance) override {
        m_Surface = {};
        distance = Length(end - start);
        Level* level = CurrentLevel();
        if (!level) return std::nullopt;
        TraceResult result;
        EffectWorld* world = CurrentEffectWorld();
        bool decides = !world || world->Surroundings().DecidesOutcomes();
        if (!decides) {
            // The record names the characters hit; the level gives the rest of the way.
            if (level->TraceSegment(start, end, ReplayedFragmentMask, trace_mode::SceneObjects,
                                    result))
                NoteSurface(result, start, distance);
            return std::nullopt;
        }
        bool hit = level->TraceSegment(start, end, FragmentMask, FragmentMode, result);
        Monster* victim = hit ? CharacterHitBy(result) : nullptr;
        if (!victim && (!hit || result.Model < 0)) {
            // A fragment that starts inside a body hits it at once.
            for (Monster* character : CharactersInSideOrder()) {
                if (character->IsDead() || !InsideBox(*character, start)) continue;
                Vector3 at = start + Normalize(end - start) * 0.01f;
                distance = Length(at - start);
                return FragmentHit{0, character->Id().Value, int(character->GetBodyPartAt(at))};
            }
        }
        if (!hit) return std::nullopt;
        if (!victim) {
            NoteSurface(result, start, distance);
            return std::nullopt;
        }
        distance = Length(result.Point - start);
        return FragmentHit{0, victim->Id().Value, int(victim->GetBodyPartAt(result.Point))};
    }
    void FireFragment(const Vector3& start, const Vector3& end, float force,
                      const std::optional<FragmentHit>& hit, std::int32_t networkId) override {
        const ItemType* fragment = FindItemTypeByName(FragmentType);
        if (!fragment) return;
        ShotSpec shot;
        shot.Ammo = fragment;
        shot.SpeedFactor = force;
        shot.Start = start;
        shot.End = end;
        shot.Distance = Length(end - start);
        shot.Category = HitType::Blast;
        if (hit) {
            shot.CharacterHit = MonsterId(hit->Character);
            shot.BodyPart = hit->BodyPart;
        } else if (m_Surface) {
            shot.OnSurface = true;
            shot.SurfacePoint = m_Surface->Point;
            shot.SurfaceNormal = m_Surface->Normal;
            shot.Triangle = m_Surface->Triangle;
        }
        EffectHandle made = CreateProjectile(shot, FindMonsterById(m_Master, false));
        EffectWorld* world = CurrentEffectWorld();
        if (!world) return;
        if (auto* projectile = world->ResolveAs<Projectile>(made)) {
            projectile->ApplyGravity = true;  // no hit statistics for fragments
            projectile->SlowTimeLeft = std::min(projectile->SlowTimeLeft, FragmentSlowTime);
        }
        if (EffectEntry* entry = world->Resolve(made); entry && networkId != -1)
            entry->Id = networkId;
    }
    void Stun(const Vector3& point, float radius) override {
        for (Monster* character : CharactersInSideOrder())
            if (character->HasSide() && !character->IsDead())
                StunCharacter(*character, point, radius);
    }
    void StartWave(const Vector3& centre, std::int32_t, std::int32_t waveId, float radius,
                   float force) override {
        EffectWorld* world = CurrentEffectWorld();
        if (!world) return;
        EffectHandle handle =
            StartExplosionWave(*world, *this, centre, radius, force, m_ItemType, m_Master.Value);
        if (auto* wave = world->ResolveAs<ExplosionWave>(handle); wave && waveId != -1)
            wave->Id = waveId;
    }

    void CollectTargets(std::vector<BlastTarget>& targets) override {
        using Kind = BlastTarget::Kind;
        for (Monster* character : CharactersInSideOrder())
            if (character->HasSide() && !character->IsDead())
                targets.push_back({Kind::Character, character->Id().Value, character->Position()});
        Level* level = CurrentLevel();
        if (level) {
            const auto& objects = level->SceneObjectList();
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (objects[i] && objects[i]->Health > 0)
                    targets.push_back({Kind::LevelObject, objects[i]->Id(), objects[i]->Position});
        }
        for (const LevelLamp& lamp : UnbrokenLevelLamps())
            targets.push_back({Kind::Lamp, lamp.Key, lamp.Position});
        if (level) {
            for (const WindowPane& pane : level->Panes()) {
                if (pane.Broken || pane.Piece < 0 || pane.Piece >= int(level->Pieces().size()))
                    continue;
                targets.push_back(
                    {Kind::Pane, pane.Piece, level->Pieces()[pane.Piece].Box.Centre()});
            }
        }
        BodyLists* lists = FindBodyLists();
        if (!lists) return;
        // A hidden object is not there: a live grenade picked up keeps it out of sight until
        // it is thrown again.
        for (const auto& body : lists->GroundObjects.Bodies()) {
            auto* object = dynamic_cast<const GroundObject*>(body.get());
            if (body->RemoveMark || (object && object->Hidden)) continue;
            targets.push_back({Kind::GroundObject, body->Id(), body->Position});
        }
        std::int64_t key = 0;
        for (const auto& body : lists->Debris.Bodies())
            targets.push_back({Kind::LooseBody, key++, body->Position});
    }
    bool Reachable(const Vector3& centre, const BlastTarget& target) override {
        using Kind = BlastTarget::Kind;
        Level* level = CurrentLevel();
        if (!level) return true;
        TraceResult result;
        switch (target.What) {
            case Kind::Character: {
                Monster* character = FindMonsterById(MonsterId(std::int32_t(target.Key)), false);
                return character && character->CanSee(centre);
            }
            case Kind::Lamp:
                return !level->TraceSegment(centre, target.Position, LampBlockMask,
                                            trace_mode::SceneObjects, result);
            case Kind::Pane:
                return !level->TraceSegment(target.Position, centre, PaneBlockMask,
                                            trace_mode::None, result);
            default: {
                PhysicsBody* body = FindBody(target);
                return body && body->CanSee(centre);
            }
        }
    }
    void Hit(const BlastTarget& target, const ExplosionWave& wave, float distance) override {
        using Kind = BlastTarget::Kind;
        EffectWorld* world = CurrentEffectWorld();
        // Settled at once, the world tells nobody.
        bool shares = !wave.AtOnce && world && world->Surroundings().SharesOutcomes();
        switch (target.What) {
            case Kind::Lamp:
                if (shares)
                    BroadcastMessage(
                        BuildEffectMessage(MessageKind::LevelObjectHit, std::int32_t(target.Key)));
                return BreakLevelLamp(target.Key);
            case Kind::Character:
                if (Monster* character =
                        FindMonsterById(MonsterId(std::int32_t(target.Key)), false)) {
                    if (shares) {
                        // The others see the character where the blast finds it.
                        character->LastSentPosition = character->Position();
                        BroadcastMessage(BuildBodyMotionMessage(character->Id().Value,
                                                                character->Position(),
                                                                character->Orientation()));
                        ShareBlastHit(MessageKind::BlastHitCharacter, character->Id().Value, wave);
                    }
                    character->OnExplosion(&wave, wave.Force);
                }
                return;
            case Kind::LevelObject:
                if (shares)
                    ShareBlastHit(MessageKind::BlastHitBody, std::int32_t(target.Key), wave);
                break;
            case Kind::Pane:
                // Settled at once, every pane in reach breaks.
                if (Level* level = CurrentLevel(); level && wave.AtOnce)
                    level->HitPanes(std::int32_t(target.Key), PaneBreakDamage);
                else if (level)
                    level->ApplyBlast(std::int32_t(target.Key), wave.Centre);
                return;
            default: break;
        }
        PhysicsBody* body = FindBody(target);
        if (!body || body->RemoveMark) return;
        if (wave.AtOnce) body->Wake();
        if (target.What == Kind::LevelObject) return body->OnExplosion(wave.Centre, wave.Force);
        body->ApplyBlast(wave.Centre, wave.Force);
        auto* object = dynamic_cast<GroundObject*>(body);
        bool decides = wave.AtOnce || !world || world->Surroundings().DecidesOutcomes();
        if (!object || distance >= ExplosionWave::SetOffDistance || !decides) return;
        // A blast close by sets off what lies there: a live explosive through its own contact,
        // one that lies unarmed with its fuse burnt through at once.
        if (object->HasContactHandler()) {
            if (!object->CallContactHandler({})) object->RemoveMark = true;
            return;
        }
        // Only grenades and shells go off so; a mine that lies unplanted does not.
        const Item* item = object->GetItem();
        if (wave.AtOnce || !item || !item->Type().Grenade.Present) return;
        DetonateThrownItem(*object);
        if (auto* live = dynamic_cast<GroundExplosive*>(object->Attachment.get())) {
            live->Live().BurnFuse();
            live->Live().HandleContact({});
        }
    }
    void ShakeCamera(const Vector3& centre, float amplitude, float duration,
                     std::int32_t waveId) override {
        AddCameraShake(centre, amplitude, duration, waveId);
    }

private:
    struct Surface {
        Vector3 Point;
        Vector3 Normal;
        std::int32_t Triangle = -1;
    };

    // A fragment that ends on the level marks it there.
    void NoteSurface(const TraceResult& result, const Vector3& start, float& distance) {
        distance = Length(result.Point - start);
        if (!result.Triangle) return;
        m_Surface = Surface{result.Point, result.Normal, result.Triangle->Id};
    }

    PhysicsBody* FindBody(const BlastTarget& target) const {
        using Kind = BlastTarget::Kind;
        if (target.What == Kind::LevelObject) return FindLevelObject(std::int32_t(target.Key));
        BodyLists* lists = FindBodyLists();
        if (!lists) return nullptr;
        if (target.What == Kind::GroundObject)
            return lists->GroundObjects.FindById(std::int32_t(target.Key));
        if (target.What == Kind::LooseBody && target.Key < lists->Debris.Count())
            return lists->Debris.Bodies()[std::size_t(target.Key)].get();
        return nullptr;
    }

    // The likeness of the explosive leaves the holder's hands (or pockets).
    static void TakeFromHolder(Monster& holder, Item& held) {
        ItemContainer* inventory = holder.Inventory();
        if (!inventory) return;
        Pocket* hands = inventory->FindPocket(PocketKind::Hands);
        bool inHands = false;
        if (hands)
            for (const PlacedItem& placed : hands->Items())
                inHands = inHands || placed.Held.get() == &held;
        inventory->Remove(&held);
        if (inHands) holder.AttachHandModel(nullptr);
    }

    // The likeness of the explosive leaves the cursor it is carried on, and with it the
    // controller's carrying; the one it was taken from holds it when it goes off.
    static Monster* TakeFromCursor(std::int32_t objectId) {
        const Item* carried = ItemOnCursor();
        if (!carried || !IsLikenessOf(*carried, objectId)) return nullptr;
        CarriedItemSource source = CarriedSource();
        std::unique_ptr<Item> gone = TakeCarriedItem();
        if (PlayerController* controller = FindPlayerController()) EndCarrying(*controller);
        Monster* owner = FindMonsterById(source.Owner);
        if (owner && !owner->IsDead()) return owner;
        return MainSelectedCharacter();
    }

    MonsterId m_Master;
    std::int32_t m_ItemType = -1;
    std::optional<Surface> m_Surface;
};

}  // namespace

std::optional<ExplosiveValues> ExplosiveValuesOf(const ItemType& type) {
    if (type.Kind == ItemKind::Mine) {
        const MineData& mine = type.Mine;
        ExplosiveValues values;
        values.Type = ExplosiveType::HighExplosive;
        values.Sound = mine.ActionSound;
        values.Fragments = mine.ShiversCount;
        values.WaveRadius = mine.ExplWaveDist;
        values.WaveForce = mine.ExplForce;
        values.FragmentForce = 1;
        values.FragmentRange = mine.ShiversDist;
        return values;
    }
    const GrenadeData& grenade = type.Grenade;
    if (!grenade.Present) return std::nullopt;
    ExplosiveValues values;
    values.Type = grenade.Type;
    values.Sound = grenade.Sound;
    values.Fragments = grenade.Fragments;
    values.WaveRadius = grenade.Radius;
    values.WaveForce = grenade.WaveForce;
    values.SmokeDuration = grenade.Smoke;
    values.FuseMin = grenade.FuseMin;
    values.FuseMax = grenade.FuseMax;
    values.DelayMin = grenade.DelayMin;
    values.DelayMax = grenade.DelayMax;
    values.FragmentForce = grenade.FragmentForce;
    values.FragmentRange = grenade.FragmentRange;
    return values;
}

LevelBlastSite::LevelBlastSite() : m_Site(std::make_unique<GameExplosionSite>()) {}

LevelBlastSite::~LevelBlastSite() = default;

BlastSite& LevelBlastSite::Waves() { return static_cast<GameExplosionSite&>(*m_Site); }

BlastSite* FindLevelWaveSite() {
    LevelBlastSite* site = Installed<LevelBlastSite>::Find();
    return site ? &site->Waves() : nullptr;
}

bool ApplyCharacterBlastHit(std::int32_t character, std::int32_t waveId, std::uint32_t seed) {
    ExplosionWave* wave = FindWave(waveId);
    Monster* hit = FindMonsterById(MonsterId(character), false);
    if (!wave || !hit) return false;
    SeedRandom(seed);
    hit->OnExplosion(wave, wave->Force);
    return true;
}

bool ApplyObjectBlastHit(std::int32_t object, std::int32_t waveId, std::uint32_t seed) {
    ExplosionWave* wave = FindWave(waveId);
    SceneObject* hit = FindLevelObject(object);
    if (!wave || !hit || hit->RemoveMark) return false;
    SeedRandom(seed);
    hit->OnExplosion(wave->Centre, wave->Force);
    return true;
}

void ApplyLampBlastHit(std::int32_t lamp) { BreakLevelLamp(lamp); }

bool IsArmedExplosive(const GroundObject& object) {
    auto* live = dynamic_cast<GroundExplosive*>(object.Attachment.get());
    return live && live->Live().Armed();
}

namespace {

// The live state that the object carries, made when it has none; null for an object without an
// explosive item. The object's contacts go to it.
LiveExplosive* CarriedLiveState(GroundObject& object) {
    Item* item = object.GetItem();
    if (!item) return nullptr;
    std::optional<ExplosiveValues> values = ExplosiveValuesOf(item->Type());
    if (!values) return nullptr;
    auto* live = dynamic_cast<GroundExplosive*>(object.Attachment.get());
    if (!live) {
        auto made = std::make_unique<GroundExplosive>(object, *values);
        live = made.get();
        object.Attachment = std::move(made);
    }
    LiveExplosive* state = &live->Live();
    object.SetContactHandler(
        GrenadeContactHandler,
        [state](PhysicsBody&, const Vector3& normal) { return state->HandleContact(normal); }, 0);
    return state;
}

bool IsExplosiveTimer(TimerKind kind) {
    return kind == TimerKind::Fuse || kind == TimerKind::Delay || kind == TimerKind::Alarm;
}

}  // namespace

void RestoreArmedExplosives() {
    EffectWorld* world = CurrentEffectWorld();
    BodyLists* lists = FindBodyLists();
    if (!world || !lists) return;
    for (const auto& body : lists->GroundObjects.Bodies()) {
        if (!body->IsGroundObject()) continue;
        auto& object = static_cast<GroundObject&>(*body);
        const Item* item = object.GetItem();
        if (!item || !item->Explosive || !item->Explosive->Armed ||
            item->Explosive->GroundObjectId != object.Id())
            continue;
        if (LiveExplosive* state = CarriedLiveState(object)) state->Restore(*world);
    }
    for (EffectHandle handle : world->Entries()) {
        auto* timer = world->ResolveAs<EffectTimer>(handle);
        if (timer && IsExplosiveTimer(timer->Kind()) && !timer->HasCallback())
            world->Remove(handle);
        // A cloud whose grenade is gone stays where it is; a trail goes with its grenade.
        auto* smoke = world->ResolveAs<SmokeCloudEffect>(handle);
        if (smoke && !smoke->Cloud().HasOwner()) smoke->Cloud().ForgetOwner();
        auto* trail = world->ResolveAs<ParticleEmitter>(handle);
        if (trail && trail->Kind == EmitterKind::FuseSmoke && !trail->Owner) world->Remove(handle);
    }
}

void DetonateThrownItem(GroundObject& object) {
    Item* item = object.GetItem();
    EffectWorld* world = CurrentEffectWorld();
    if (!item || !world) return;
    LiveExplosive* state = CarriedLiveState(object);
    if (!state) return;
    state->Arm(*world);
    if (item->Explosive) {
        item->Explosive->Armed = true;
        item->Explosive->GroundObjectId = object.Id();
    }
    object.SetShapeKind(ShapeKind::Kind3);
}

}  // namespace w9
