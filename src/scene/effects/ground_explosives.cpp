#include "scene/effects/ground_explosives.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "core/math/random.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/combat/combat.h"
#include "monster/combat/projectile.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "quest/key_places.h"
#include "quest/quest_events.h"
#include "scene/effects/blast_wave.h"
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
    if (!level || CurrentGameMode().IsMultiplayer()) return;
    for (const KeyPlace& place : KeyPlaces().Places()) {
        if (place.Sector != level->SectorIndex()) continue;
        Vector3 d = at - place.Centre;
        float reach = place.Size.X + place.Size.Z;
        if (std::fabs(d.Y) > place.Size.Y + 2.5f) continue;
        if (d.X * d.X + d.Z * d.Z > reach * reach * 0.25f) continue;
        PostQuestEvent(fmt::format("Explosion {} at key place {}", itemName, place.Name));
    }
}

constexpr std::uint32_t FragmentMask = 0x1049F;
constexpr std::uint32_t WaveBlockMask = trace_mask::LevelOnly;
// What shields a lamp from a blast: walls and the level's objects.
constexpr std::uint32_t LampBlockMask = 161;
// The item type of the fragments a blast fires.
constexpr std::string_view FragmentType = "Fragment";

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
        if (EffectWorld* world = CurrentEffectWorld())
            Explode(*world, LevelExplosionSite(), m_Object.Id(), m_Object.Position);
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
        if (object) {
            m_Master = object->Master;
            m_ItemType = object->GetItem() ? object->GetItem()->Type().Index : -1;
            CancelPickUpsOf(objectId);
            if (object->GetItem()) TellKeyPlaces(object->GetItem()->Type().Name, object->Position);
            return object->Position;
        }
        return position;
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
    std::optional<FragmentHit> TraceFragment(const Vector3& start, const Vector3& end,
                                             float& distance) override {
        distance = Length(end - start);
        Level* level = CurrentLevel();
        TraceResult result;
        if (!level ||
            !level->TraceSegment(start, end, FragmentMask, trace_mode::Characters, result))
            return std::nullopt;
        distance = Length(result.Point - start);
        Monster* victim = CharacterHitBy(result);
        if (!victim) return std::nullopt;
        FragmentHit hit;
        hit.Character = victim->Id().Value;
        hit.BodyPart = int(victim->GetBodyPartAt(result.Point));
        return hit;
    }
    void FireFragment(const Vector3& start, const Vector3& end, float force,
                      const std::optional<FragmentHit>& hit, std::int32_t) override {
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
        }
        CreateProjectile(shot, FindMonsterById(m_Master, false));
    }
    void StartWave(const Vector3& centre, std::int32_t objectId, std::int32_t waveId) override {
        EffectWorld* world = CurrentEffectWorld();
        std::optional<ExplosiveValues> values = Explosive(objectId);
        if (!world) return;
        float radius = values ? values->WaveRadius : m_LastRadius;
        float force = values ? values->WaveForce : m_LastForce;
        m_LastRadius = radius;
        m_LastForce = force;
        EffectHandle handle =
            StartExplosionWave(*world, *this, centre, radius, force, m_ItemType, m_Master.Value);
        if (auto* wave = world->ResolveAs<ExplosionWave>(handle)) wave->Id = waveId;
    }

    void CollectTargets(std::vector<BlastTarget>& targets) override {
        BodyLists* lists = FindBodyLists();
        if (!lists) return;
        for (const auto& body : lists->GroundObjects.Bodies())
            if (!body->RemoveMark)
                targets.push_back({BlastTarget::Kind::GroundObject, body->Id(), body->Position});
        std::int64_t key = 0;
        for (const auto& body : lists->Debris.Bodies())
            targets.push_back({BlastTarget::Kind::LooseBody, key++, body->Position});
        for (const LevelLamp& lamp : UnbrokenLevelLamps())
            targets.push_back({BlastTarget::Kind::Lamp, lamp.Key, lamp.Position});
    }
    bool Reachable(const Vector3& centre, const BlastTarget& target) override {
        Level* level = CurrentLevel();
        TraceResult result;
        if (target.What == BlastTarget::Kind::Lamp)
            return !level || !level->TraceSegment(centre, target.Position, LampBlockMask,
                                                  trace_mode::SceneObjects, result);
        return !level || !level->TraceSegment(centre, target.Position, WaveBlockMask, 0, result);
    }
    void Hit(const BlastTarget& target, const ExplosionWave& wave, float) override {
        if (target.What == BlastTarget::Kind::Lamp) return BreakLevelLamp(target.Key);
        BodyLists* lists = FindBodyLists();
        if (!lists) return;
        PhysicsBody* body = nullptr;
        if (target.What == BlastTarget::Kind::GroundObject)
            body = lists->GroundObjects.FindById(std::int32_t(target.Key));
        else if (target.What == BlastTarget::Kind::LooseBody && target.Key < lists->Debris.Count())
            body = lists->Debris.Bodies()[std::size_t(target.Key)].get();
        if (!body || body->RemoveMark) return;
        if (auto* object = dynamic_cast<GroundObject*>(body);
            object && object->Attachment && IsArmedExplosive(*object)) {
            // A blast close by sets off a live grenade that lies there.
            static_cast<GroundExplosive&>(*object->Attachment).Live().HandleContact({});
        }
        body->ApplyBlast(wave.Centre, wave.Force);
    }

private:
    MonsterId m_Master;
    std::int32_t m_ItemType = -1;
    float m_LastRadius = 0;
    float m_LastForce = 0;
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

ExplosionSite& LevelExplosionSite() {
    static GameExplosionSite site;
    return site;
}

bool IsArmedExplosive(const GroundObject& object) {
    auto* live = dynamic_cast<GroundExplosive*>(object.Attachment.get());
    return live && live->Live().Armed();
}

void DetonateThrownItem(GroundObject& object) {
    Item* item = object.GetItem();
    if (!item) return;
    std::optional<ExplosiveValues> values = ExplosiveValuesOf(item->Type());
    EffectWorld* world = CurrentEffectWorld();
    if (!values || !world) return;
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
    state->Arm(*world);
    if (item->Explosive) {
        item->Explosive->Armed = true;
        item->Explosive->GroundObjectId = object.Id();
    }
    object.SetShapeKind(ShapeKind::Kind3);
}

}  // namespace w9
