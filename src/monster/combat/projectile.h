// A bullet, pellet or launched shell between the muzzle and the point where it ends. The shot
// decides beforehand where it goes and what it meets there; the projectile flies visibly for the
// time that distance takes, with its trail and muzzle light, and then resolves its impact: a
// body takes the hit, a surface gets its mark and may let the round through or glance it off,
// each of which starts a new projectile with the energy that is left.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/math/vector.h"
#include "scene/effects/bullet_hit.h"
#include "scene/effects/effect_world.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class Monster;
class TextReader;
class TextStream;
class PhysicsBody;
struct ItemType;
struct ImpactRecord;

// What a projectile is made from.
struct ShotSpec {
    float SpeedFactor = 1;
    const ItemType* Ammo = nullptr;
    Vector3 Start;
    Vector3 End;
    float Distance = 0;  // along the flight from start to end
    bool OnSurface = false;
    Vector3 SurfacePoint;
    Vector3 SurfaceNormal;
    MonsterId CharacterHit;
    int BodyPart = 0;
    std::int32_t Triangle = -1;  // the level triangle struck, -1 none
    int Category = 0;            // the weapon's category code, handed to the damage
    float FlashTime = -1;        // seconds of muzzle light, -1 none
};

class Projectile final : public Effect {
public:
    // Rounds that keep less energy than this stop.
    static constexpr float StopEnergy = 0.3f;
    static constexpr float ProbeLength = 300.0f;

    Projectile() = default;
    ~Projectile() override;

    // Takes the record over and starts it as an entry of the effect world: the loader of saves
    // fills a cleared record, CreateProjectile a built one. Null without an effect world.
    static EffectHandle Start(std::unique_ptr<Projectile> record);

    // The round as a save keeps it ("ShootData"), and the round of a loaded game, which flies on
    // from where it was without slowing the game again; none for a damaged record.
    void Write(TextStream& out) const;
    static EffectHandle Read(TextReader& in);

    // The flight step; true while the projectile must stay.
    bool Update(float dt) override;
    // The entry goes: the light, the round and the shooter's count of rounds in flight.
    void Leave(bool finalTeardown) override;
    void ForgetCharacter(const Monster& character) override;
    bool ForgetObstacle(std::int32_t triangle) override;

    // The end of the flight: the deciding peer draws the seed and resolves the impact, which
    // goes out to the peers; a client resolves only its own local rounds.
    void FinishFlight();
    // Resolves the impact with the decision of the deciding peer, or none.
    void ApplyHit(ImpactRecord* info);
    // The round goes on beyond the surface it ended on; the new projectile, or none.
    EffectHandle Penetrate(ImpactRecord* info, bool paneBroke);
    // Whether the round glances off; the new projectile when it does.
    EffectHandle Ricochet(ImpactRecord* info, bool& ricocheted);

    // Where the flight ends: start + direction x speed x flight time.
    Vector3 ImpactPoint() const { return StartPos + Direction * (BulletSpeed * InitBulletTime); }

    EffectHandle Entry;
    Vector3 StartPos;
    Vector3 Direction;
    Vector3 Velocity;  // unit flight direction, scaled by the speed as it moves
    float Radius = 3.0f;
    Vector4 Color{1.0f, 0.8f, 0.5f, 1.0f};
    float BulletTimeLeft = 0;
    float InitBulletTime = 0;
    float FlashLifeLeft = -1;
    float BulletSpeed = 0;
    float SlowTimeLeft = 0;
    bool TimeFastened = false;
    bool ApplyGravity = false;
    int Category = 0;
    Vector3 BulletPos;
    bool ObstacleDeleted = false;
    BulletTrail Trail;
    float Angle3d = 0;
    float Scale = 0.004f;
    std::int32_t TriUID = -1;
    float HitForce = 1.0f;
    bool CreateDecal = false;
    bool HitNotProcessed = true;
    Vector3 DecalNormal;
    Vector3 DecalPoint;
    int Hole = 0;
    float WeaponSpeed = 1.0f;
    MonsterId Shooter;
    MonsterId CharacterHit;
    const ItemType* Ammo = nullptr;
    // The round itself, whose values armour and walls change.
    std::unique_ptr<Item> Bullet;
    // The ammunition's model flying along the line, or none.
    std::unique_ptr<PhysicsBody> Body;
    int BodyPart = 0;

private:
    void StepFlashLight(float dt);
    // The flying model follows the round; on the deciding peer it is dropped at the level's edge.
    void CarryBody();
    // The level material struck, without its flag bits; 0 for none.
    int StruckMaterial() const;
    // The character whose model a trace met, with the body part at the point.
    MonsterId CharacterAtTrace(std::int32_t model, const Vector3& point, int& part) const;
    // Where a probe of the deciding peer met a character, which its record names without a
    // place: the same line traced here, as the share of the line up to that character, with the
    // body part there; none when the line here meets something else first.
    std::optional<float> MeetCharacterAgain(const Vector3& from, const Vector3& to,
                                            std::uint32_t mask, MonsterId character,
                                            int& part) const;
    void HandOverBullet(Projectile& next, bool flattened);
    // The round going on as the shot after a pass through or a glance; on the deciding peer the
    // record learns the new round's id and whom it hits, elsewhere the new round takes the id the
    // record holds.
    EffectHandle Continue(const ShotSpec& shot, ImpactRecord* info, bool decides, bool flattened);

    std::int32_t m_FlashLight = -1;
    bool m_FlashLightMade = false;
    bool m_Counted = false;
};

// The report of a shot and its muzzle flash: a working silencer gives the silenced report and no
// flash. Whether a flash was made.
bool PlayShotEffects(Monster& shooter, const Item& weapon, EffectHandle projectile, bool launcher,
                     bool noFlash);
// Whether a muzzle flash went unnoticed: the enemies of the shooter who see the flash may spot it.
bool RevealShooterByFlash(Monster& shooter, const Vector3& muzzle);

// Builds and starts a projectile; previous is the one it continues through a wall or off a
// ricochet, whose energy and pass count it takes.
EffectHandle CreateProjectile(const ShotSpec& shot, Monster* shooter,
                              const Projectile* previous = nullptr);

}  // namespace w9
