// The flight of a projectile and the rounds that go on from its impact.
#include "monster/combat/projectile.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/files/byte_writer.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/item.h"
#include "level/geometry/collision_triangle.h"
#include "level/geometry/level_geometry.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/combat/shot_record.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/physics_body.h"
#include "scene/effects/sparks.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

// What a probe behind a struck surface or along a ricochet meets.
constexpr std::uint32_t ProbeMask = trace_mask::SolidClasses | trace_mask::SeeThrough |
                                    trace_mask::Panes | trace_mask::PassThrough |
                                    trace_mask::Models | trace_mask::Unread12;
constexpr std::uint32_t RicochetProbeMask =
    trace_mask::SolidClasses | trace_mask::SeeThrough | trace_mask::Panes |
    trace_mask::PassThrough | trace_mask::Models | trace_mask::ModelsByMesh | trace_mask::Unread12;
constexpr std::int32_t ProbeMode = trace_mode::Characters | trace_mode::SceneObjects;
// A wall's thickness costs this share of the energy per metre.
constexpr float WallLossPerMetre = 0.0033333334f;
constexpr float ExitOffset = 0.01f;
constexpr float RicochetBackOff = 0.05f;
constexpr float RicochetDistance = 150.0f;
// No ricochets off floors: a normal pointing up more than this.
constexpr float FloorNormalY = 0.5f;
constexpr float FlashRangePerSecond = 8.0f;
constexpr float SlowTimeMargin = 0.01f;

bool DecidesHere() {
    EffectWorld* world = CurrentEffectWorld();
    return !world || world->Surroundings().DecidesOutcomes();
}

// Neither a network game, nor a replay, nor a game being recorded (whose replay steps the world
// in the same frames): the game may slow down for a shot.
bool LocalUnrecordedGame() {
    return !IsMultiplayerGame() && !IsReplayPlaying() && !IsReplayPaused() && !IsRecording();
}

bool SharesOutcomes() {
    EffectWorld* world = CurrentEffectWorld();
    return world && world->Surroundings().SharesOutcomes();
}

float MaterialLoss(int material) {
    const Level* level = CurrentLevel();
    if (!level || material < 0 || material >= SurfaceMaterialCount) return 0;
    return level->MatDescs().Get(static_cast<SurfaceMaterial>(material)).DecCoeff;
}

float RicochetAngleOf(int material) {
    const Level* level = CurrentLevel();
    if (!level || material < 0 || material >= SurfaceMaterialCount) return 0;
    return level->MatDescs().Get(static_cast<SurfaceMaterial>(material)).RicochetAngle;
}

// The level's surfaces as the effect world sees them.
const LevelGeometry* Geometry() {
    EffectWorld* world = CurrentEffectWorld();
    return world ? world->Surroundings().Geometry() : nullptr;
}

const CollisionTriangle* TriangleOfId(std::int32_t id) {
    const LevelGeometry* geometry = Geometry();
    if (!geometry || id < 0) return nullptr;
    return geometry->TriangleById(id);
}

int MaterialOfTriangle(const CollisionTriangle* triangle) {
    if (!triangle) return 0;
    int material = triangle->Material();
    return material < 0 ? 0 : material;
}

// The model of a shell that flies along the line, its forward axis pointing back to the muzzle.
std::unique_ptr<PhysicsBody> FlyingModel(const std::string& model, const Vector3& start,
                                         const Vector3& end) {
    auto body = std::make_unique<PhysicsBody>(-1, start, model, true, 0, !ModelFileExists(model));
    Vector3 forward = Normalize(start - end);
    Vector3 up = std::fabs(forward.Y) > 0.999f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    up = Normalize(up - forward * Dot(up, forward));
    body->Orientation = {Cross(up, forward), up, forward};
    body->UpdateWorldMatrix(true);
    body->SetVisible(true);
    return body;
}

}  // namespace

EffectHandle CreateProjectile(const ShotSpec& shot, Monster* shooter, const Projectile* previous) {
    if (!shot.Ammo) return {};
    auto p = std::make_unique<Projectile>();
    p->Direction = Normalize(shot.End - shot.Start);
    p->Velocity = p->Direction;
    p->StartPos = shot.Start;
    p->BulletPos = shot.Start;
    if (shot.OnSurface) {
        p->CreateDecal = true;
        p->DecalNormal = shot.SurfaceNormal;
        p->DecalPoint = shot.SurfacePoint;
    }
    p->HitForce = previous ? previous->HitForce : 1.0f;
    p->Hole = previous ? previous->Hole : 0;
    p->TriUID = shot.Triangle;
    if (shooter) p->Shooter = shooter->Id();
    p->CharacterHit = shot.CharacterHit;
    p->BodyPart = shot.BodyPart;
    p->Category = shot.Category;
    p->WeaponSpeed = shot.SpeedFactor;
    p->FlashLifeLeft = shot.FlashTime;
    p->Ammo = shot.Ammo;
    p->Bullet = std::make_unique<Item>(*shot.Ammo);
    p->BulletSpeed = shot.Ammo->Ammo.MuzzleSpeed * shot.SpeedFactor;
    p->InitBulletTime = p->BulletSpeed > 0 ? shot.Distance / p->BulletSpeed : 0;
    p->BulletTimeLeft = p->InitBulletTime;
    p->Angle3d = HeadingTo(shot.Start, shot.End);
    const std::string& model = shot.Ammo->Ammo.Model;
    if (!model.empty() && model != "None") p->Body = FlyingModel(model, shot.Start, shot.End);
    if (EffectWorld* world = CurrentEffectWorld())
        p->Trail.Init(*world, p->InitBulletTime, p->BulletSpeed, shot.Ammo->Ammo.Pellets > 1);
    return Projectile::Start(std::move(p));
}

EffectHandle Projectile::Start(std::unique_ptr<Projectile> record) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world || !record) return {};
    Projectile& p = *record;
    p.Radius = std::max(p.Radius, 0.0f);
    p.TimeFastened = false;
    p.HitNotProcessed = true;
    p.SlowTimeLeft = p.BulletTimeLeft + SlowTimeMargin;
    // A short flight slows the game for a moment, by half the flight's time.
    if (LocalUnrecordedGame()) {
        if (GameTimer* timer = FindGameTimer())
            StartEventSlowMotion(timer->Segments(), p.SlowTimeLeft);
    }
    if (Monster* shooter = FindMonsterById(p.Shooter, true)) {
        shooter->ProjectilesInFlight = std::max(shooter->ProjectilesInFlight, 0) + 1;
        p.m_Counted = true;
    }
    EffectEntry& entry = world->Add(EffectType::Projectile, std::move(record));
    entry.Pauses = true;
    entry.RealTime = false;
    p.Entry = entry.Handle();
    return p.Entry;
}

Projectile::~Projectile() = default;

bool Projectile::Update(float dt) {
    EffectWorld* world = CurrentEffectWorld();
    BulletTimeLeft = std::max(0.0f, BulletTimeLeft - dt);
    BulletPos += Velocity * (dt * BulletSpeed);
    if (ApplyGravity) Velocity.Y -= dt * 9.81f;
    if (Body) CarryBody();
    if (world) Trail.Update(StartPos, BulletPos, Velocity, world->Surroundings());
    SlowTimeLeft -= dt;
    if (LocalUnrecordedGame() && SlowTimeLeft <= 0) TimeFastened = true;
    StepFlashLight(dt);

    EffectEntry* entry = world ? world->Resolve(Entry) : nullptr;
    std::int32_t id = entry ? entry->Id : -1;
    if (BulletTimeLeft <= 0 && HitNotProcessed) FinishFlight();
    if (!DecidesHere() && id != -1 && entry && entry->Id != -1) return true;
    return Body || !Trail.Finished;
}

void Projectile::CarryBody() {
    Body->Position = BulletPos;
    Body->UpdateWorldMatrix(true);
    EffectWorld* world = CurrentEffectWorld();
    EffectEntry* entry = world ? world->Resolve(Entry) : nullptr;
    bool local = !entry || entry->Id == -1;
    const Level* level = CurrentLevel();
    if (!level) {
        // Without a level there is no edge to leave it at: it goes with the flight.
        if (BulletTimeLeft <= 0) Body.reset();
        return;
    }
    if (!(DecidesHere() || local)) return;
    // A model that leaves the level's square is left behind at its border.
    float half = level->HalfExtent();
    bool outside = std::fabs(BulletPos.X) > half || std::fabs(BulletPos.Z) > half;
    if (!outside) return;
    BulletPos.X = std::clamp(BulletPos.X, -half, half);
    BulletPos.Z = std::clamp(BulletPos.Z, -half, half);
    Body.reset();
}

void Projectile::StepFlashLight(float dt) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    EffectSurroundings& s = world->Surroundings();
    if (FlashLifeLeft > 0) {
        FlashLifeLeft -= dt;
        if (!m_FlashLightMade) {
            m_FlashLightMade = true;
            m_FlashLight = s.AddFlashLight(StartPos, Color, FlashLifeLeft * FlashRangePerSecond);
        }
        if (m_FlashLight != -1)
            s.SetFlashLight(m_FlashLight, StartPos,
                            std::max(0.0f, FlashLifeLeft) * FlashRangePerSecond);
    }
    if (FlashLifeLeft <= 0 && m_FlashLight != -1) {
        s.ReleaseFlashLight(m_FlashLight);
        m_FlashLight = -1;
    }
}

void Projectile::Leave(bool) {
    TimeFastened = true;
    Bullet.reset();
    Body.reset();
    if (m_FlashLight != -1) {
        if (EffectWorld* world = CurrentEffectWorld())
            world->Surroundings().ReleaseFlashLight(m_FlashLight);
        m_FlashLight = -1;
    }
    if (m_Counted) {
        if (Monster* shooter = FindMonsterById(Shooter, true))
            shooter->ProjectilesInFlight = std::max(0, shooter->ProjectilesInFlight - 1);
        m_Counted = false;
    }
    Shooter = {};
}

void Projectile::ForgetCharacter(const Monster& character) {
    if (Shooter == character.Id()) {
        // The count went with the character.
        Shooter = {};
        m_Counted = false;
    }
    if (CharacterHit == character.Id()) CharacterHit = {};
}

bool Projectile::ForgetObstacle(std::int32_t triangle) {
    // A round whose hit is being applied breaks the glass itself and counts that hole there.
    if (TriUID == -1 || TriUID != triangle || !HitNotProcessed) return false;
    ObstacleDeleted = true;
    ++Hole;
    TriUID = -1;
    return true;
}

void Projectile::FinishFlight() {
    EffectWorld* world = CurrentEffectWorld();
    EffectEntry* entry = world ? world->Resolve(Entry) : nullptr;
    if (DecidesHere()) {
        if (HitNotProcessed) {
            ImpactRecord info;
            info.Seed = ReseedRandom();
            ApplyHit(&info);
            if (SharesOutcomes() && entry && entry->Id != -1) {
                ByteWriter out;
                info.Pack(out);
                SendImpactMessage(entry->Id, out.Data());
            }
        }
        if (entry) entry->Id = -1;
        return;
    }
    // A client resolves its own rounds; a networked one waits for the deciding peer.
    if (!entry || entry->Id == -1) ApplyHit(nullptr);
}

std::optional<float> Projectile::MeetCharacterAgain(const Vector3& from, const Vector3& to,
                                                    std::uint32_t mask, MonsterId character,
                                                    int& part) const {
    const LevelGeometry* level = Geometry();
    TraceResult trace;
    if (!level || !character || !level->TraceSegment(from, to, mask, ProbeMode, trace))
        return std::nullopt;
    int met = 0;
    if (CharacterAtTrace(trace.Model, trace.Point, met) != character) return std::nullopt;
    part = met;
    return trace.Fraction;
}

int Projectile::StruckMaterial() const { return MaterialOfTriangle(TriangleOfId(TriUID)); }

MonsterId Projectile::CharacterAtTrace(std::int32_t model, const Vector3& point, int& part) const {
    part = 0;
    const Level* level = CurrentLevel();
    if (!level || model < 0) return {};
    const ModelInstance* instance = const_cast<Level*>(level)->Models().InstanceOfModel(model);
    if (!instance) return {};
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->HasSide() || character->Model() != instance) continue;
        part = int(character->GetBodyPartAt(point));
        return character->Id();
    }
    return {};
}

void Projectile::HandOverBullet(Projectile& next, bool flattened) {
    if (!Bullet || !Ammo) return;
    float k = Ammo->Ammo.Deformation;
    RoundState& round = Bullet->Round;
    round.Damage *= 1 - k;
    round.Shock *= 1 + k / 2;
    round.Piercing = flattened ? 0 : round.Piercing * (1 - k);
    next.Bullet = std::move(Bullet);
    Bullet = std::make_unique<Item>(*Ammo);
}

EffectHandle Projectile::Continue(const ShotSpec& shot, ImpactRecord* info, bool decides,
                                  bool flattened) {
    EffectHandle handle = CreateProjectile(shot, FindMonsterById(Shooter, true), this);
    EffectWorld* world = CurrentEffectWorld();
    Projectile* made = world ? world->ResolveAs<Projectile>(handle) : nullptr;
    if (!made) return {};
    HandOverBullet(*made, flattened);
    if (EffectEntry* entry = world->Resolve(handle)) {
        if (decides && SharesOutcomes()) entry->Id = world->TakeNextId();
        if (!decides && info) entry->Id = info->Continuation;
        if (info && decides) {
            info->Continuation = entry->Id;
            info->ContinuationHit = shot.CharacterHit;
        }
    }
    return handle;
}

EffectHandle Projectile::Penetrate(ImpactRecord* info, bool paneBroke) {
    bool decides = DecidesHere();
    if (!decides && !(info && info->Continuation != -1)) return {};
    int material = paneBroke ? int(SurfaceMaterial::Window) : StruckMaterial();
    Vector3 nearPoint = ImpactPoint() + Direction * ExitOffset;
    Vector3 farPoint = nearPoint + Direction * ProbeLength;

    const CollisionTriangle* previous = TriangleOfId(TriUID);
    const CollisionTriangle* next = nullptr;
    TraceResult trace;
    bool hit = false;
    Vector3 end = farPoint;
    std::optional<int> metPart;
    if (decides) {
        const LevelGeometry* level = Geometry();
        if (!level) {
            if (info) info->Continuation = -1;
            return {};
        }
        hit = level->TraceSegment(nearPoint, farPoint, ProbeMask, ProbeMode, trace);
        next = hit ? trace.Triangle : nullptr;
        if (hit) end = trace.Point;
        if (info) {
            info->TraceHit = hit;
            info->Triangle = next ? next->Id : -1;
        }
    } else {
        // The deciding peer's probe: its triangle, met again along the same line.
        hit = info->TraceHit;
        next = TriangleOfId(info->Triangle);
        float fraction = 1;
        int part = 0;
        if (next && next->IntersectSegment(nearPoint, farPoint - nearPoint, fraction)) {
            end = nearPoint + (farPoint - nearPoint) * fraction;
        } else if (std::optional<float> met = MeetCharacterAgain(nearPoint, farPoint, ProbeMask,
                                                                 info->ContinuationHit, part)) {
            // The round stops in the man behind the wall, not at the probe's end.
            end = nearPoint + (farPoint - nearPoint) * *met;
            metPart = part;
        }
    }

    float energy = HitForce * (1 - MaterialLoss(material));
    bool stops = energy < StopEnergy;
    if (hit && decides) {
        float d = VectorDistance(nearPoint, end);
        bool sameMesh = previous && next && previous->Piece == next->Piece;
        if (Hole % 2 == 0 && sameMesh) {
            // Only whether the round gets through the wall; it carries on the entry energy.
            float left = (1 - d * WallLossPerMetre) * energy;
            left -= left * MaterialLoss(MaterialOfTriangle(next));
            stops = left < StopEnergy;
        }
    }
    if (stops && decides) {
        if (info) info->Continuation = -1;
        return {};
    }
    HitForce = energy;
    ++Hole;

    ShotSpec shot;
    shot.SpeedFactor = WeaponSpeed;
    shot.Ammo = Ammo;
    shot.Start = nearPoint;
    shot.End = end;
    shot.Distance = VectorDistance(nearPoint, end);
    shot.Category = Category;
    shot.FlashTime = -1;
    if (next) {
        shot.OnSurface = true;
        shot.SurfacePoint = end;
        shot.SurfaceNormal = decides ? trace.Normal : next->Normal;
        shot.Triangle = next->Id;
    }
    if (decides) {
        shot.CharacterHit =
            hit ? CharacterAtTrace(trace.Model, trace.Point, shot.BodyPart) : MonsterId{};
    } else {
        shot.CharacterHit = info->ContinuationHit;
        if (metPart) shot.BodyPart = *metPart;
    }
    return Continue(shot, info, decides, false);
}

EffectHandle Projectile::Ricochet(ImpactRecord* info, bool& ricocheted) {
    ricocheted = false;
    bool decides = DecidesHere();
    const CollisionTriangle* triangle = TriangleOfId(TriUID);
    if (decides) {
        float cosine = Dot(Direction, DecalNormal);
        float angle = std::acos(std::clamp(Hole % 2 == 0 ? -cosine : cosine, -1.0f, 1.0f));
        ricocheted =
            HitForce > StopEnergy && angle >= RicochetAngleOf(MaterialOfTriangle(triangle)) &&
            DecalNormal.Y <= FloorNormalY && Ammo && RandomUnit() <= Ammo->Ammo.RicochetChance;
        if (info) info->Ricochet = ricocheted;
    } else {
        ricocheted = info && info->Ricochet;
    }
    if (!ricocheted) return {};
    HitForce *= 0.5f;

    Vector3 reflected = MirrorOnSurface(Direction, DecalNormal);
    float u = RandomUnit();
    Vector3 r = reflected * u + DecalNormal * (1 - u);
    r.X += RandomUnit() - 0.5f;
    r.Y += RandomUnit() - 0.5f;
    r.Z += RandomUnit() - 0.5f;
    r = Normalize(r);

    Vector3 start = ImpactPoint() - Direction * RicochetBackOff;
    Vector3 probe = start + r * ProbeLength;
    ShotSpec shot;
    shot.SpeedFactor = WeaponSpeed;
    shot.Ammo = Ammo;
    shot.Start = start;
    shot.Category = Category;
    shot.FlashTime = -1;
    float distance = RicochetDistance;
    const LevelGeometry* level = Geometry();
    TraceResult trace;
    if (decides) {
        if (level && level->TraceSegment(start, probe, RicochetProbeMask, ProbeMode, trace)) {
            distance = ProbeLength * trace.Fraction;
            shot.CharacterHit = CharacterAtTrace(trace.Model, trace.Point, shot.BodyPart);
        }
    } else if (info) {
        shot.CharacterHit = info->ContinuationHit;
        int part = 0;
        if (!shot.CharacterHit && level &&
            level->TraceSegment(start, probe, ProbeMask, trace_mode::SceneObjects, trace)) {
            distance = ProbeLength * trace.Fraction;
        } else if (std::optional<float> met = MeetCharacterAgain(start, probe, RicochetProbeMask,
                                                                 shot.CharacterHit, part)) {
            // The glancing round stops in the man it met, as on the deciding peer.
            distance = ProbeLength * *met;
        }
    }
    if (shot.CharacterHit) {
        if (Monster* target = FindMonsterById(shot.CharacterHit)) {
            Vector3 point = start + r * distance;
            if (!decides) shot.BodyPart = int(target->GetBodyPartAt(point));
        }
    }
    shot.End = start + r * distance;
    shot.Distance = distance;

    return Continue(shot, info, decides, true);
}

}  // namespace w9
