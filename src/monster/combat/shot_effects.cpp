// The report and muzzle flash of a shot, and the rule by which a flash gives the shooter away.
#include <algorithm>

#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "core/math/matrix.h"
#include "core/math/random.h"
#include "items/item.h"
#include "monster/combat/projectile.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/sky/sky_system.h"

namespace w9 {
namespace {

// A silencer this worn no longer silences.
constexpr float WornSilencer = 0.15f;
// A flash d metres away goes unnoticed with the chance min(0.9, d^2 / 14400).
constexpr float FlashNoticeScale = 14400.0f;
constexpr float FlashUnnoticedCap = 0.9f;

float Daylight() {
    const SkySystem* sky = CurrentSky();
    return sky ? sky->Daylight() : 1.0f;
}

bool NoticesFlash(Monster& member, const Vector3& muzzle) {
    float u = RandomUnit();
    float d = VectorDistance(member.Position(), muzzle);
    return u > std::min(FlashUnnoticedCap, d * d / FlashNoticeScale) &&
           member.IsPointInSight(muzzle);
}

void Spot(Monster& member, Monster& shooter) {
    shooter.SetSpottedBy(member.SideIndex(), member.Id());
    shooter.StoreVisibleToSide(member.SideIndex(), true);
}

constexpr float FlashRollStep = 0.5235988f;  // 30 degrees

// The pose of a flash at the muzzle, its x axis along the shot.
Matrix4 MuzzlePose(const Vector3& muzzle, const Vector3& direction) {
    Matrix4 pose = RotationBetweenVectors({1, 0, 0}, direction);
    return pose * Matrix4::Translation(muzzle);
}

}  // namespace

bool PlayShotEffects(Monster& shooter, const Item& weapon, EffectHandle projectile, bool launcher,
                     bool noFlash) {
    EffectWorld* world = CurrentEffectWorld();
    Projectile* p = world ? world->ResolveAs<Projectile>(projectile) : nullptr;
    Vector3 muzzle = p ? p->StartPos : shooter.GetWeaponPoint();
    Vector3 direction = p ? p->Direction : shooter.Facing();
    const Item* silencer = weapon.FindAttachment(AttachmentKind::Silencer);
    if (silencer && silencer->GetCondition() >= WornSilencer && !launcher) {
        if (silencer->Type().Silencing > 0) {
            const ItemType* ammo = p ? p->Ammo : nullptr;
            if (ammo && !ammo->Ammo.SilencedReport.empty()) {
                if (SoundManager* sounds = CurrentSoundManager())
                    sounds->PlaySoundEffectAt(ammo->Ammo.SilencedReport, muzzle, 15.0f, 10.0f,
                                              &shooter, false);
            }
            return false;
        }
    }
    if (SoundManager* sounds = CurrentSoundManager(); sounds && !weapon.Type().Report.empty())
        sounds->PlaySoundAt(weapon.Type().Report, muzzle, 25.0f, 300.0f, 200.0f, &shooter, true,
                            true);
    if (noFlash) return false;
    if (world) {
        // Each flash turns about the barrel by an angle of its own.
        float roll = float(world->NextSerial() % 12) * FlashRollStep;
        StartMuzzleFlash(*world, FlashLookOf(weapon.Type().Firing.MuzzleFlash, roll),
                         MuzzlePose(muzzle, direction));
    }
    return true;
}

bool RevealShooterByFlash(Monster& shooter, const Vector3& muzzle) {
    int local = LocalSideIndex();
    std::vector<Monster*> characters = CharactersInSideOrder();
    auto relationOf = [&](const Monster& from, const Monster& to) {
        return from.RelationToward(to);
    };
    Monster* localMember = nullptr;
    for (Monster* c : characters)
        if (c->SideIndex() == local) localMember = c;

    bool enemyOfLocal = localMember && relationOf(*localMember, shooter) == Relation::Enemy;
    if (enemyOfLocal) {
        for (Monster* c : characters) {
            if (!c->HasSide() || relationOf(*localMember, *c) != Relation::Friend) continue;
            if (c->SeesCharacter(shooter)) return false;
        }
        for (Monster* member : characters) {
            if (member->SideIndex() != local || member->IsDead()) continue;
            if (!NoticesFlash(*member, muzzle)) continue;
            if (Daylight() < 1.0f) Spot(*member, shooter);
            return false;
        }
        return true;
    }
    if (Daylight() >= 1.0f) return false;
    int spottedSide = -1;
    for (Monster* member : characters) {
        if (!member->HasSide() || member->IsDead() || member->SideIndex() == spottedSide) continue;
        if (shooter.RelationToward(*member) != Relation::Enemy) continue;
        if (!NoticesFlash(*member, muzzle)) continue;
        Spot(*member, shooter);
        spottedSide = member->SideIndex();
    }
    return false;
}

}  // namespace w9
