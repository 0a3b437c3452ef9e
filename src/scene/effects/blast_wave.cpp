#include "scene/effects/blast_wave.h"

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

bool DecidedHere(BlastTarget::Kind kind) {
    using Kind = BlastTarget::Kind;
    return kind == Kind::Character || kind == Kind::LevelObject || kind == Kind::Lamp;
}

}  // namespace

void ExplosionWave::HitShell(float from, float to, bool decides) {
    std::vector<BlastTarget> targets;
    m_Site.CollectTargets(targets);
    for (const BlastTarget& target : targets) {
        if (DecidedHere(target.What) && !decides) continue;
        float d = VectorDistance(Centre, target.Position);
        if (d < from || d > to) continue;
        auto key = std::make_pair(int(target.What), target.Key);
        if (m_Hit.count(key) || !m_Site.Reachable(Centre, target)) continue;
        m_Hit.insert(key);
        m_Site.Hit(target, *this, d);
    }
}

bool ExplosionWave::Update(float dt) {
    LastRadius = Radius;
    Radius += Speed * dt;
    if (MaxRadius <= 0 || ItemType < 0) return false;
    EffectWorld* world = CurrentEffectWorld();
    bool decides = !world || world->Surroundings().DecidesOutcomes();
    // A client keeps a spent wave so that late hit messages still find it.
    if (Radius > MaxRadius) return !decides;
    HitShell(LastRadius, Radius, decides);
    if (!m_Shaken) {
        m_Site.ShakeCamera(Centre, 100.0f, 3.0f, Id);
        m_Shaken = true;
    }
    return true;
}

void ExplosionWave::ApplyAtOnce() {
    AtOnce = true;
    HitShell(0, MaxRadius, true);
    AtOnce = false;
}

void ExplosionWave::Write(TextStream& stream) const {
    stream.WriteKeyword("ID");
    stream.WriteInt(Id);
    stream.WriteKeyword("Center");
    stream.WriteVector3(Centre);
    stream.WriteKeyword("Radius");
    stream.WriteFloat(Radius);
    stream.WriteKeyword("LastRadius");
    stream.WriteFloat(LastRadius);
    stream.WriteKeyword("Weapon");
    stream.WriteInt(ItemType);
    stream.WriteKeyword("Master");
    stream.WriteInt(Master);
}

std::unique_ptr<ExplosionWave> ExplosionWave::Read(TextReader& reader, BlastSite& site,
                                                   float maxRadius, float force) {
    reader.SkipKeyword("ID");
    std::int32_t id = reader.GetInt();
    reader.SkipKeyword("Center");
    Vector3 centre = reader.GetVector3();
    reader.SkipKeyword("Radius");
    float radius = reader.GetFloat();
    reader.SkipKeyword("LastRadius");
    float last = reader.GetFloat();
    reader.SkipKeyword("Weapon");
    std::int32_t itemType = reader.GetInt();
    reader.SkipKeyword("Master");
    std::int32_t master = reader.GetInt();
    auto wave = std::make_unique<ExplosionWave>(site, centre, maxRadius, force, itemType, master);
    wave->Id = id;
    wave->Radius = radius;
    wave->LastRadius = last;
    return wave;
}

EffectHandle StartExplosionWave(EffectWorld& world, BlastSite& site, const Vector3& centre,
                                float maxRadius, float force, std::int32_t itemType,
                                std::int32_t master) {
    EffectEntry& entry = world.Add(
        EffectType::BlastArea,
        std::make_unique<ExplosionWave>(site, centre, maxRadius, force, itemType, master));
    entry.RealTime = false;
    // Without a network id of its own the wave goes by its serial (its camera shake does too).
    static_cast<ExplosionWave&>(entry.Behaviour()).Id = entry.Serial();
    return entry.Handle();
}

}  // namespace w9
