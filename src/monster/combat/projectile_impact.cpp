// The end of a projectile's flight: the mark, sparks, ricochet or penetration on a surface, the
// hit on a body with its blood, and what the shooter and its side make of it.
#include "ai/squad_ai.h"
#include "control/camera.h"
#include "core/math/random.h"
#include "items/item.h"
#include "level/geometry/collision_triangle.h"
#include "level/geometry/level_geometry.h"
#include "monster/combat/projectile.h"
#include "monster/combat/shot_record.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "physics/glass_shards.h"
#include "scene/effects/blood.h"

namespace w9 {
namespace {

constexpr float HitRemarkChance = 0.3f;
constexpr float KillerSkillWeight = 4.0f;
constexpr float SideSkillWeight = 1.0f;
constexpr float KillCameraSeconds = 0.5f;

// The adapter through which the level half of an impact asks the projectile for its ricochet
// and penetration.
class ImpactHooks final : public ShotImpactHooks {
public:
    ImpactHooks(Projectile& projectile, ImpactRecord* info)
        : m_Projectile(projectile), m_Info(info) {}
    bool Ricochet(BulletHitInfo*) override {
        bool ricocheted = false;
        m_Projectile.Ricochet(m_Info, ricocheted);
        return ricocheted;
    }
    void Penetrate(BulletHitInfo*, bool paneBroke) override {
        m_Projectile.Penetrate(m_Info, paneBroke);
    }
    // A breakable window takes the round and lets it by, throwing its shards when it breaks.
    bool HitPane(const CollisionTriangle& pane) override {
        TraceResult hit;
        return BulletHitsWindow(&pane, hit);
    }

private:
    Projectile& m_Projectile;
    ImpactRecord* m_Info;
};

bool InsideBox(const Monster& character, const Vector3& point) {
    const BoundingBox& box = character.CollisionBox();
    Vector3 min = character.Position() + box.Min;
    Vector3 max = character.Position() + box.Max;
    return point.X >= min.X && point.X <= max.X && point.Y >= min.Y && point.Y <= max.Y &&
           point.Z >= min.Z && point.Z <= max.Z;
}

void RewardKill(Monster& shooter, Monster& victim) {
    if (shooter.IsLocalSide()) {
        QueueAutoCameraEvent(camera_event::KilledEnemy, shooter.Id().Value, victim.Id().Value,
                             KillCameraSeconds);
        PauseForCameraRule(camera_event::KilledEnemy);
    }
    shooter.GainSkill(Skill::EXP, KillerSkillWeight);
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() || member->IsDead()) continue;
        bool ownSide = member->SideIndex() == shooter.SideIndex();
        if (ownSide || shooter.RelationToward(*member) == Relation::Friend)
            member->GainSkill(Skill::EXP, SideSkillWeight);
    }
}

}  // namespace

void Projectile::ApplyHit(ImpactRecord* info) {
    if (info) SeedRandom(info->Seed);
    HitNotProcessed = false;
    const Vector3 end = ImpactPoint();
    EffectWorld* world = CurrentEffectWorld();
    EffectEntry* entry = world ? world->Resolve(Entry) : nullptr;
    bool decides = !world || world->Surroundings().DecidesOutcomes();
    if (entry && entry->Id != -1 && info) {
        if (decides)
            info->ObstacleDeleted = ObstacleDeleted;
        else
            ObstacleDeleted = info->ObstacleDeleted;
    }

    if (CreateDecal && !ObstacleDeleted && world) {
        const LevelGeometry* level = world->Surroundings().Geometry();
        LevelImpact impact;
        impact.Start = StartPos;
        impact.End = end;
        impact.Point = DecalPoint;
        impact.Normal = DecalNormal;
        impact.FlightDirection = Velocity;
        impact.Distance = InitBulletTime * BulletSpeed;
        impact.Triangle = level && TriUID >= 0 ? level->TriangleById(TriUID) : nullptr;
        impact.HasBody = Bullet != nullptr;
        impact.Holes = Hole;
        ImpactHooks hooks(*this, info);
        ApplyLevelImpact(*world, impact, hooks, nullptr);
        if (!impact.Triangle) TriUID = -1;
    }
    CreateDecal = false;

    Monster* victim = FindMonsterById(CharacterHit);
    if (victim && Bullet) {
        Monster* shooter = FindMonsterById(Shooter, true);
        bool outside = !InsideBox(*victim, StartPos);
        float damage =
            victim->TakeProjectileHit(shooter, Category, WeaponSpeed, *Bullet,
                                      BodyPartFromIndex(BodyPart), StartPos, end, outside);
        if (world) SpawnBlood(*world, damage, end, Velocity, victim->Body().MaxHealth, -1.0f);
        if (shooter) {
            bool enemy = shooter->RelationToward(*victim) == Relation::Enemy;
            if (!victim->Remarks().KilledByFirstHit && RandomUnit() < HitRemarkChance && enemy)
                shooter->SayPhrase("PC hits target ");
            if (!ApplyGravity) shooter->RecordHit(*victim);
            if (enemy) {
                if (victim->IsDead() || victim->Body().PendingDeath())
                    RewardKill(*shooter, *victim);
                else
                    PostAiEvent(victim->SideIndex(), victim->AssignedToGroup(), ai_event::MemberHit,
                                victim->Id().Value, shooter->Id().Value);
            }
        }
    }
    CharacterHit = {};
    if (entry && !decides) entry->Id = -1;
}

}  // namespace w9
