// The world's effects in a save: the id counter, the marks on the level's surfaces and the
// entries that a save keeps (rounds in flight, particles and their emitters, smoke, blast waves
// and the timers of explosives), each made again by its own maker and then given back its serial,
// id and flags. Every other entry (sounds, flashes, sparks) is what a moment shows and is not
// kept.
//
// Entries are written oldest first, so that reading, which puts each at the head of its list,
// gives the lists their order again.
#include "save/records/effect_records.h"

#include <cmath>
#include <vector>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item_database.h"
#include "level/geometry/collision_triangle.h"
#include "level/geometry/level_geometry.h"
#include "monster/combat/projectile.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "scene/effects/blast_wave.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/particle_records.h"
#include "scene/effects/smoke_clouds.h"

namespace w9 {
namespace {

constexpr std::string_view NoTexture = "(NULL)";
// Longer than any fuse or alarm: a damaged record cannot hold a timer for ever.
constexpr float MaxTimerSeconds = 3600.0f;

bool Finite(float value) { return std::isfinite(value); }
bool Finite(const Vector3& v) { return Finite(v.X) && Finite(v.Y) && Finite(v.Z); }

// The keyword of a kept entry, or empty for one that a save does not keep.
std::string_view KeywordOf(const EffectEntry& entry) {
    switch (entry.Type()) {
        case EffectType::Particle: return "Particle";
        case EffectType::ParticleEmitter: return "ParticleSystem";
        case EffectType::Projectile: return "ShootData";
        case EffectType::BlastArea: return "ExplosionWave";
        case EffectType::SmokeCloud: return entry.InSecondList() ? "" : "Smoke";
        case EffectType::Timer: {
            auto* timer = dynamic_cast<const EffectTimer*>(&entry.Behaviour());
            if (!timer) return "";
            // A remark and a timer that owns its data belong to what made them, which a save
            // does not keep.
            bool kept = timer->Kind() != TimerKind::OwnsData && timer->Kind() != TimerKind::Remark;
            return kept ? "Timer" : "";
        }
        default: return "";
    }
}

// ---- decals ----

std::string TextureName(const TextureResource* texture) {
    if (!texture) return std::string(NoTexture);
    if (texture->Source && !texture->Source->Name.empty()) return texture->Source->Name;
    return texture->CacheKey.empty() ? std::string(NoTexture) : texture->CacheKey;
}

void WriteDecal(const Decal& decal, TextStream& out) {
    out.WriteKeyword("TimeToLive");
    out.WriteFloat(decal.Life);
    out.WriteKeyword("Right");
    out.WriteVector3(decal.AxisU);
    out.WriteKeyword("Up");
    out.WriteVector3(decal.AxisV);
    out.WriteKeyword("vertex");
    out.WriteVector3(decal.Position);
    out.WriteKeyword("Colour");
    out.WriteInt(static_cast<int>(decal.Colour));
    out.WriteKeyword("Visible");
    out.WriteByte(decal.Visible ? 1 : 0);
    out.WriteKeyword("type");
    out.WriteInt(decal.Kind);
    out.WriteKeyword("Map");
    out.WriteQuoted(TextureName(decal.Texture));
    if (decal.Triangle) {
        out.WriteKeyword("TriUID");
        out.WriteInt(decal.Triangle->Id);
    }
}

bool ReadDecal(Decal& decal, TextReader& in, EffectSurroundings& surroundings) {
    decal = {};
    if (!in.TestKeyword("TimeToLive")) return false;
    decal.Life = in.GetFloat();
    if (!in.TestKeyword("Right")) return false;
    decal.AxisU = in.GetVector3();
    if (!in.TestKeyword("Up")) return false;
    decal.AxisV = in.GetVector3();
    if (!in.TestKeyword("vertex")) return false;
    decal.Position = in.GetVector3();
    if (!Finite(decal.Life) || !Finite(decal.AxisU) || !Finite(decal.AxisV) ||
        !Finite(decal.Position))
        return false;
    if (in.TestKeyword("Colour")) decal.Colour = static_cast<Argb>(in.GetInt());
    if (!in.TestKeyword("Visible")) return false;
    decal.Visible = in.GetInt() != 0;
    if (!in.TestKeyword("type")) return false;
    decal.Kind = in.GetInt();
    if (!in.TestKeyword("Map")) return false;
    std::string map = in.ReadDelimited();
    if (map != NoTexture) {
        TextureCache* textures = surroundings.Textures();
        decal.Texture = textures ? textures->GetTexture(map) : nullptr;
        // A mark whose picture the game no longer has is not drawn.
        if (!decal.Texture) decal.Visible = false;
    }
    if (in.TestKeyword("TriUID")) {
        std::int32_t id = in.GetInt();
        const LevelGeometry* geometry = surroundings.Geometry();
        decal.Triangle = geometry && id >= 0 ? geometry->TriangleById(id) : nullptr;
    }
    return true;
}

void WriteDecals(const EffectWorld& effects, TextStream& out) {
    const DecalRing& ring = effects.Decals();
    out.WriteKeyword("DecalManager");
    out.WriteKeyword("Current");
    out.WriteInt(ring.LastIndex());
    std::vector<int> live;
    for (int slot = 0; slot < DecalRing::Slots; ++slot)
        if (ring.At(slot).Alive()) live.push_back(slot);
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(live.size()));
    for (int slot : live) {
        out.WriteKeyword("Slot");
        out.WriteInt(slot);
        WriteDecal(ring.At(slot), out);
    }
}

bool ReadDecals(EffectWorld& effects, TextReader& in) {
    if (!in.TestKeyword("DecalManager") || !in.TestKeyword("Current")) return false;
    int current = in.GetInt();
    if (current < 0 || current >= DecalRing::Slots || !in.TestKeyword("Count")) return false;
    int count = in.GetInt();
    if (count < 0 || count > DecalRing::Slots) return false;
    DecalRing& ring = effects.Decals();
    for (int slot = 0; slot < DecalRing::Slots; ++slot) ring.Edit(slot) = {};
    ring.SetLastIndex(current);
    for (int i = 0; i < count; ++i) {
        if (!in.TestKeyword("Slot")) return false;
        int slot = in.GetInt();
        if (slot < 0 || slot >= DecalRing::Slots) return false;
        if (!ReadDecal(ring.Edit(slot), in, effects.Surroundings())) return false;
    }
    return true;
}

// ---- timers ----

void WriteTimer(const EffectTimer& timer, TextStream& out) {
    out.WriteKeyword("TimeLeft");
    out.WriteFloat(timer.Remaining());
    out.WriteKeyword("FuncType");
    out.WriteInt(static_cast<int>(timer.Kind()));
    if (timer.Repeats()) {
        out.WriteKeyword("Interval");
        out.WriteFloat(timer.Delay());
    }
    if (timer.Subject() != EffectTimer::NoSubject) {
        out.WriteKeyword("GroundObjectID");
        out.WriteInt(timer.Subject());
    }
}

// The timer waits without a callback until the explosive of its object takes it back.
EffectEntry* ReadTimer(EffectWorld& effects, TextReader& in) {
    if (!in.TestKeyword("TimeLeft")) return nullptr;
    float left = in.GetFloat();
    if (!Finite(left) || std::fabs(left) > MaxTimerSeconds || !in.TestKeyword("FuncType"))
        return nullptr;
    int kind = in.GetInt();
    if (kind != static_cast<int>(TimerKind::Fuse) && kind != static_cast<int>(TimerKind::Delay) &&
        kind != static_cast<int>(TimerKind::Alarm))
        return nullptr;
    bool repeat = false;
    float interval = left;
    if (in.TestKeyword("Interval")) {
        interval = in.GetFloat();
        if (!Finite(interval) || interval <= 0 || interval > MaxTimerSeconds) return nullptr;
        repeat = true;
    }
    std::int32_t subject = EffectTimer::NoSubject;
    if (in.TestKeyword("GroundObjectID")) subject = in.GetInt();
    // Only a timer of an explosive's object has anything to call.
    if (subject < 0) return nullptr;
    EffectEntry& entry = CreateEffectTimer(effects, static_cast<TimerKind>(kind), interval, nullptr,
                                           false, repeat, subject);
    static_cast<EffectTimer&>(entry.Behaviour()).SetRemaining(left);
    return &entry;
}

// ---- blast waves ----

EffectEntry* ReadWave(EffectWorld& effects, TextReader& in) {
    BlastSite* site = FindLevelWaveSite();
    if (!site) return nullptr;
    std::unique_ptr<ExplosionWave> wave = ExplosionWave::Read(in, *site, 0, 0);
    // The wave's reach and force are those of the explosive that its item type names.
    const ItemType* type = ItemTypes().At(wave->ItemType);
    std::optional<ExplosiveValues> values = type ? ExplosiveValuesOf(*type) : std::nullopt;
    if (!values || !Finite(wave->Centre) || !Finite(wave->Radius) || !Finite(wave->LastRadius))
        return nullptr;
    wave->MaxRadius = values->WaveRadius;
    wave->Force = values->WaveForce;
    EffectEntry& entry = effects.Add(EffectType::BlastArea, std::move(wave));
    entry.RealTime = false;
    return &entry;
}

// ---- entries ----

void WriteCommon(const EffectEntry& entry, TextStream& out) {
    out.WriteKeyword("EffItemData");
    out.WriteKeyword("ID");
    out.WriteInt(entry.Id);
    out.WriteKeyword("GEIID");
    out.WriteInt(entry.Serial());
    out.WriteInt(static_cast<int>(entry.Type()));
    out.WriteByte(entry.Pauses ? 1 : 0);
    out.WriteByte(entry.RealTime ? 1 : 0);
    out.WriteVector3(entry.Velocity());
    out.WriteByte(entry.HasVelocity() ? 1 : 0);
}

bool ReadCommon(EffectWorld& effects, EffectEntry& entry, TextReader& in) {
    if (!in.TestKeyword("EffItemData") || !in.TestKeyword("ID")) return false;
    std::int32_t id = in.GetInt();
    if (!in.TestKeyword("GEIID")) return false;
    std::int32_t serial = in.GetInt();
    if (in.GetInt() != static_cast<int>(entry.Type())) return false;
    bool pauses = in.GetInt() != 0;
    bool realTime = in.GetInt() != 0;
    Vector3 velocity = in.GetVector3();
    bool moving = in.GetInt() != 0;
    if (!Finite(velocity) || !effects.Renumber(entry, serial)) return false;
    entry.Id = id;
    entry.Pauses = pauses;
    entry.RealTime = realTime;
    if (moving) entry.SetVelocity(velocity);
    if (auto* projectile = dynamic_cast<Projectile*>(&entry.Behaviour()))
        projectile->Entry = entry.Handle();
    return true;
}

void WriteEntry(const EffectEntry& entry, std::string_view keyword, TextStream& out) {
    out.WriteKeyword(keyword);
    Effect& effect = entry.Behaviour();
    switch (entry.Type()) {
        case EffectType::Particle: WriteParticle(static_cast<const Particle&>(effect), out); break;
        case EffectType::ParticleEmitter:
            WriteParticleSystem(static_cast<const ParticleEmitter&>(effect), out);
            break;
        case EffectType::Projectile: static_cast<const Projectile&>(effect).Write(out); break;
        case EffectType::BlastArea: static_cast<const ExplosionWave&>(effect).Write(out); break;
        case EffectType::SmokeCloud:
            WriteSmokeCloud(out, static_cast<SmokeCloudEffect&>(effect).Cloud());
            break;
        case EffectType::Timer: WriteTimer(static_cast<const EffectTimer&>(effect), out); break;
        default: break;
    }
    WriteCommon(entry, out);
}

// The entry of the record that follows the keyword, or null for a damaged record.
EffectEntry* ReadEntry(EffectWorld& effects, std::string_view keyword, TextReader& in) {
    if (keyword == "Particle") return ReadParticle(effects, in);
    if (keyword == "ParticleSystem") return ReadParticleSystem(effects, in);
    if (keyword == "ShootData") return effects.Resolve(Projectile::Read(in));
    if (keyword == "ExplosionWave") return ReadWave(effects, in);
    if (keyword == "Smoke") return effects.Resolve(ReadSmokeCloud(in, effects, nullptr));
    if (keyword == "Timer") return ReadTimer(effects, in);
    return nullptr;
}

constexpr std::string_view EntryKeywords[] = {"Particle",      "ParticleSystem", "ShootData",
                                              "ExplosionWave", "Smoke",          "Timer"};

}  // namespace

void WriteEffectWorld(const EffectWorld& effects, TextStream& out) {
    out.WriteKeyword("NextID");
    out.WriteInt(effects.NextId());
    WriteDecals(effects, out);
    std::vector<const EffectEntry*> active, second;
    for (EffectHandle handle : effects.Entries()) {
        const EffectEntry* entry = effects.Resolve(handle);
        if (entry && !entry->Done) (entry->InSecondList() ? second : active).push_back(entry);
    }
    for (const auto* list : {&active, &second}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            std::string_view keyword = KeywordOf(**it);
            if (!keyword.empty()) WriteEntry(**it, keyword, out);
        }
    }
}

bool ReadEffectWorld(EffectWorld& effects, TextReader& in) {
    if (!in.TestKeyword("NextID")) return false;
    int next = in.GetInt();
    if (next < 0) return false;
    effects.SetNextId(next);
    if (!ReadDecals(effects, in)) return false;
    for (;;) {
        std::string_view keyword;
        for (std::string_view candidate : EntryKeywords)
            if (in.TestKeyword(candidate)) keyword = candidate;
        if (keyword.empty()) return true;
        EffectEntry* entry = ReadEntry(effects, keyword, in);
        if (!entry) return false;
        if (!ReadCommon(effects, *entry, in)) {
            EffectHandle handle = entry->Handle();
            effects.Remove(handle);
            return false;
        }
    }
}

}  // namespace w9
