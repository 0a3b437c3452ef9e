// The rules of the item information panel: where a weapon's property stands among its class, and
// the hit chance it draws over distance.
#include <gtest/gtest.h>

#include <vector>

#include "control/inventory/item_info_screen.h"
#include "items/item.h"

namespace w9 {
namespace {

ItemType Weapon(const char* name, WeaponClass weaponClass, float resource, float singleTime) {
    ItemType type{.Name = name, .Kind = ItemKind::Weapon};
    type.Firing.Class = weaponClass;
    type.Resource = resource;
    type.Firing.SingleFireTime = singleTime;
    return type;
}

TEST(WeaponRatings, PlaceAWeaponInFifthsBetweenTheWorstAndTheBestOfItsClass) {
    ItemType worn = Weapon("Worn", WeaponClass::Rifle, 1000, 0.5f);
    ItemType tough = Weapon("Tough", WeaponClass::Rifle, 2000, 1.0f);
    ItemType middle = Weapon("Middle", WeaponClass::Rifle, 1500, 0.75f);
    ItemType pistol =
        Weapon("Pistol", WeaponClass::Pistol, 100000, 0.1f);  // of another class: not compared
    ItemType clip{.Name = "Clip", .Kind = ItemKind::Clip};
    clip.Resource = 5000;
    std::vector<const ItemType*> types{&worn, &tough, &middle, &pistol, &clip};
    struct Case {
        const ItemType* Weapon;
        WeaponProperty Property;
        int Rating;
    };
    for (Case c :
         {Case{&worn, WeaponProperty::Resource, 0}, Case{&tough, WeaponProperty::Resource, 5},
          Case{&middle, WeaponProperty::Resource, 2},  // 500 / 200 = 2.5
          // A shorter time is the better one.
          Case{&worn, WeaponProperty::SingleFireTime, 5},
          Case{&tough, WeaponProperty::SingleFireTime, 0},
          Case{&middle, WeaponProperty::SingleFireTime, 3},
          // Alone in its class, or all alike: nothing beats it.
          Case{&pistol, WeaponProperty::Resource, 5}, Case{&worn, WeaponProperty::Balance, 5}}) {
        EXPECT_EQ(RateWeaponProperty(*c.Weapon, c.Property, types), c.Rating)
            << c.Weapon->Name << " " << static_cast<int>(c.Property);
    }
}

TEST(HitChanceCurves, TheFallOffRunsFromAHundredDownToItsFloorAtTheFarthestRange) {
    ItemType rifle = Weapon("Rifle", WeaponClass::Rifle, 1000, 0.5f);
    rifle.Firing.EffectiveRange = 300;
    rifle.Firing.RangeCurvature = 2;
    rifle.Firing.MaxRange = 800;
    Item weapon(rifle);
    HitChanceCurve fallOff = ComputeHitChanceCurve(nullptr, weapon, FireMode::None);
    EXPECT_NEAR(fallOff.Values.front(), 100, 0.01);
    EXPECT_NEAR(fallOff.Values.back(), 0.16, 0.01);  // 0.0016 at the farthest range
    for (int i = 1; i < HitCurveSamples; ++i)
        EXPECT_LE(fallOff.Values[i], fallOff.Values[i - 1] + 1e-4f) << i;
    EXPECT_EQ(fallOff.RangeLow, 300);
    EXPECT_EQ(fallOff.RangeHigh, 800);
    EXPECT_EQ(fallOff.Reach, 800);  // nothing loaded: the weapon's own range

    // An aim kind needs someone who aims.
    HitChanceCurve aimed = ComputeHitChanceCurve(nullptr, weapon, FireMode::AimFire);
    for (float value : aimed.Values) EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace w9
