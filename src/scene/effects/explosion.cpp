#include "scene/effects/explosion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/random.h"
#include "render/textures/texture_resource.h"
#include "render/world/world_batches.h"
#include "scene/effects/particle_emitter.h"

namespace w9 {

namespace {

constexpr std::size_t RecordBytes = 25;
constexpr std::size_t BytesPerHit = 6;
constexpr float SpriteSize = 0.005625f;
constexpr float TwistRate = 0.05235988f;  // 3 degrees

template <class T>
void Put(std::vector<std::byte>& out, T value) {
    std::byte bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the game runs on little-endian machines only
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <class T>
T Get(std::span<const std::byte> in, std::size_t at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    return value;
}

// The fire sprite's own step: it fades and shrinks faster as it ages, turns, slows, and is drawn
// turned by its twist.
void StepExplosionSprite(Particle& p, float dt) {
    EffectWorld* world = CurrentEffectWorld();
    float a = p.LifeSpan > 0 ? p.Age / p.LifeSpan : 1;
    BillboardParticle& b = p.Billboard;
    b.Alpha = std::max(0.0f, b.Alpha - a * dt * 2);
    float size = b.WidthScale - dt * a * b.WidthScale * 0.01f;
    b.WidthScale = b.HeightScale = std::max(0.0f, size);
    float s1 = p.Id % 2 == 0 ? 1.0f : -1.0f;
    float s2 = float(p.Id % 3);
    if (p.LifeSpan > 0.5f)
        p.Twist += dt * (1 - (p.Age - 0.5f) * 2 / (p.LifeSpan - 0.5f)) * s1 * s2 * TwistRate;
    p.Speed = 7 * std::exp(-p.Age);
    if (!world || b.Textures.empty() || b.Frame < 0 || b.Frame >= int(b.Textures.size())) return;
    WorldBatches* batches = world->Surroundings().Batches();
    TextureResource* frame = b.Textures[b.Frame];
    if (!batches || !frame) return;
    Matrix4 view = world->Surroundings().CameraView();
    Vector3 right = view.Column(0), up = view.Column(1);
    float c = std::cos(p.Twist), s = std::sin(p.Twist);
    BatchLook look{b.ColourOp, b.AlphaOp, b.Colour()};
    batches->QueueOrientedQuadEx(frame, b.Position, right * c + up * s, up * c - right * s,
                                 frame->Width * b.WidthScale * 2, frame->Height * b.HeightScale * 2,
                                 look, false);
}

void SpawnExplosionSprite(ParticleEmitter& emitter) {
    Particle& p = emitter.CreateParticle(StepExplosionSprite);
    p.Billboard.ColourOp = gfx::TextureOp::Modulate;
    p.Billboard.AlphaOp = gfx::TextureOp::Modulate;
    p.Billboard.Visible = false;  // drawn by its step, turned by its twist
    p.Direction = TurnedDirection(RandomUnit() * 6.2831855f, RandomUnit() * 6.2831855f);
    p.Speed = 1.0f;
}

}  // namespace

std::vector<std::byte> PackExplosionRecord(const ExplosionRecord& record) {
    std::vector<std::byte> out;
    std::size_t count = std::min<std::size_t>(record.Hits.size(), 255);
    out.reserve(RecordBytes + BytesPerHit * count);
    Put(out, record.ObjectId);
    Put(out, record.Position.X);
    Put(out, record.Position.Y);
    Put(out, record.Position.Z);
    Put(out, record.Seed);
    Put(out, record.ExplosionId);
    Put(out, std::uint8_t(count));
    for (std::size_t i = 0; i < count; ++i) Put(out, record.Hits[i].Fragment);
    for (std::size_t i = 0; i < count; ++i) Put(out, record.Hits[i].Character);
    for (std::size_t i = 0; i < count; ++i) Put(out, std::uint8_t(record.Hits[i].BodyPart));
    return out;
}

std::optional<ExplosionRecord> UnpackExplosionRecord(
    std::span<const std::byte> payload,
    const std::function<bool(std::int32_t character, std::int32_t part)>& known) {
    if (payload.size() < RecordBytes) return std::nullopt;
    ExplosionRecord record;
    record.ObjectId = Get<std::int32_t>(payload, 0);
    record.Position = {Get<float>(payload, 4), Get<float>(payload, 8), Get<float>(payload, 12)};
    record.Seed = Get<std::int32_t>(payload, 16);
    record.ExplosionId = Get<std::int32_t>(payload, 20);
    std::size_t count = std::size_t(Get<std::uint8_t>(payload, 24));
    if (payload.size() < RecordBytes + BytesPerHit * count) return std::nullopt;
    std::size_t fragments = RecordBytes;
    std::size_t characters = fragments + count;
    std::size_t parts = characters + 4 * count;
    for (std::size_t i = 0; i < count; ++i) {
        FragmentHit hit;
        hit.Fragment = Get<std::uint8_t>(payload, fragments + i);
        hit.Character = Get<std::int32_t>(payload, characters + 4 * i);
        hit.BodyPart = Get<std::uint8_t>(payload, parts + i);
        if (!known || known(hit.Character, hit.BodyPart)) record.Hits.push_back(hit);
    }
    return record;
}

Vector3 FragmentDirection() {
    float x, z, length;
    do {
        x = RandomUnit() * 2 - 1;
        z = RandomUnit() * 2 - 1;
        length = x * x + z * z;
    } while (length < 0.00001f || length > 1);
    Vector3 direction = Normalize({x, 0, z});
    direction.Y = 0.15f + 0.5f * RandomUnit();
    return Normalize(direction);
}

namespace {

BillboardParticle SpriteTemplate(const EffectPictures& pictures, const Vector3& position,
                                 float width, float height) {
    BillboardParticle particle;
    particle.Position = position;
    particle.Textures = pictures.Explosion;
    particle.FrameTime = 0.05f;
    particle.FrameMode = ParticleFrameMode::Once;
    particle.WidthScale = width;
    particle.HeightScale = height;
    return particle;
}

}  // namespace

BillboardParticle BuildExplosionSpriteTemplate(const EffectPictures& pictures,
                                               const Vector3& position, float size) {
    float width = size * float(2 + RandomInt(4));
    float height = size * float(2 + RandomInt(4));
    return SpriteTemplate(pictures, position, width, height);
}

EmitterParts ExplosionSpriteParts(const EffectPictures& pictures, const Vector3& position) {
    float side = SpriteSize * RebuiltSpriteFactor;
    return {SpriteTemplate(pictures, position, side, side), SpawnExplosionSprite,
            StepExplosionSprite};
}

void StartExplosionSprites(EffectWorld& world, const Vector3& position) {
    CreateParticleEmitter(world, EmitterKind::ExplosionSprites, position, 20, SpriteSize, 0.015f,
                          BuildExplosionSpriteTemplate(world.Pictures(), position, SpriteSize),
                          SpawnExplosionSprite);
}

float ExplosionFlash::Range() const {
    if (m_TimeLeft > m_Total / 2) return m_Range;
    return std::max(0.0f, m_TimeLeft * m_Range * 2 / m_Total);
}

bool ExplosionFlash::Update(float dt) {
    EffectWorld* world = CurrentEffectWorld();
    if (m_TimeLeft > 0) {
        m_TimeLeft -= dt;
        if (world) {
            EffectSurroundings& surroundings = world->Surroundings();
            if (m_Light < 0)
                m_Light = surroundings.AddFlashLight(m_Position, {1, 1, 1, 1}, Range());
            else
                surroundings.SetFlashLight(m_Light, m_Position, Range());
        }
    }
    return m_TimeLeft > 0;
}

void ExplosionFlash::Leave(bool) {
    EffectWorld* world = CurrentEffectWorld();
    if (world && m_Light >= 0) world->Surroundings().ReleaseFlashLight(m_Light);
    m_Light = -1;
}

void Explode(EffectWorld& world, ExplosionSite& site, std::int32_t objectId,
             const Vector3& position) {
    EffectSurroundings& surroundings = world.Surroundings();
    if (!surroundings.DecidesOutcomes()) return;
    ExplosionRecord record;
    record.ObjectId = objectId;
    record.Position = position;
    record.Seed = std::int32_t(ReseedRandom());
    record.ExplosionId = world.TakeNextId();
    ApplyExplosion(world, site, record);
    if (surroundings.SharesOutcomes()) site.SendExplosion(record);
}

void ApplyExplosion(EffectWorld& world, ExplosionSite& site, ExplosionRecord& record) {
    EffectSurroundings& surroundings = world.Surroundings();
    SeedRandom(std::uint32_t(record.Seed));
    std::optional<ExplosiveValues> explosive = site.Explosive(record.ObjectId);
    if (explosive) record.Position = site.PrepareBlast(record.ObjectId, record.Position);
    const Vector3 at = record.Position;
    bool flash = explosive && explosive->Type == ExplosiveType::Flash;

    // A record whose object has gone (a late message) names no sound and fires nothing: its
    // fire alone is shown.
    if (!explosive) {
        StartExplosionSprites(world, at);
        return;
    }
    if (!explosive->Sound.empty()) surroundings.PlaySoundAt(explosive->Sound, at, 30, 300);
    if (!flash) StartExplosionSprites(world, at);
    Vector3 lightAt = at + Vector3{0, 1, 0};
    EffectEntry& light = world.Add(
        EffectType::Explosion, std::make_unique<ExplosionFlash>(lightAt, flash ? 15.0f : 20.0f));
    light.RealTime = false;
    site.RemoveExplosive(record.ObjectId);
    if (flash) {
        site.Stun(lightAt, explosive->WaveRadius);
        return;
    }

    int count = std::min(255, int((0.8f + 0.4f * RandomUnit()) * float(explosive->Fragments)));
    bool decides = surroundings.DecidesOutcomes();
    bool networked = surroundings.SharesOutcomes();
    if (decides) site.PoseBodiesForFragments();
    std::vector<FragmentHit> received = std::move(record.Hits);
    record.Hits.clear();
    std::size_t nextReceived = 0;
    std::int32_t nextId = record.ExplosionId;
    for (int i = 0; i < count; ++i) {
        Vector3 direction = FragmentDirection();
        Vector3 start = at + direction * 0.05f;
        Vector3 end = start + direction * explosive->FragmentRange;
        float distance = explosive->FragmentRange;
        std::optional<FragmentHit> hit;
        if (decides) {
            hit = site.TraceFragment(start, end, distance);
            if (hit) {
                hit->Fragment = std::uint8_t(i);
                record.Hits.push_back(*hit);
            }
        } else {
            site.TraceFragment(start, end, distance);
            if (nextReceived < received.size() && received[nextReceived].Fragment == i)
                hit = received[nextReceived++];
        }
        float force = (0.9f + 0.5f * RandomUnit() * RandomUnit()) * explosive->FragmentForce;
        std::int32_t id = -1;
        if (networked && (hit || distance < explosive->FragmentRange)) {
            id = ++nextId;
            if (decides) world.TakeNextId();
        }
        site.FireFragment(start, start + direction * distance, force, hit, id);
    }
    if (!decides) record.Hits = std::move(received);
    std::int32_t waveId = networked ? nextId + 1 : -1;
    if (networked && decides) world.TakeNextId();
    site.StartWave(at, record.ObjectId, waveId, explosive->WaveRadius, explosive->WaveForce);
}

}  // namespace w9
