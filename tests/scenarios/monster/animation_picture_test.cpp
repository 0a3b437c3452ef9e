// Three mercenaries on the starter range, drawn on a real device: one walks with his legs apart,
// one kneels, one aims his rifle at a point above him and holds the barrel on it. With
// W9_PICTURE_DIR set the picture is written there as a JPEG file to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/pocket_layouts.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/animation/character_animation.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/saved_picture.h"
#include "support/scene_picture.h"
#include "support/starter_level.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

std::unique_ptr<Item> MakeNamed(const char* name) {
    const ItemType* type = FindItemTypeByName(name);
    return type ? std::make_unique<Item>(*type) : nullptr;
}

Vector3 PointOf(ModelInstance& model, std::string_view name) {
    Matrix4 m;
    model.GetPointMatrix(model.FindPoint(name), m);
    return m.Translation();
}

float DegreesBetween(const Vector3& a, const Vector3& b) {
    float c = Dot(Normalize(a), Normalize(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180 / 3.14159265f;
}

TEST(AnimationPicture, MercenariesWalkKneelAndAim) {
    GameHarness game(RealDeviceOptions());
    ASSERT_TRUE(game.Start());
    if (!EnterRangeInDaylight(game)) GTEST_SKIP() << "no starter range";
    ASSERT_NE(CurrentLevel(), nullptr);
    Application& app = game.App();

    MonsterRegistry* registry = Characters();
    ASSERT_NE(registry, nullptr);
    Monster& walker = registry->Create({-1.5f, 0, -10}, "Merc");
    Monster& kneeler = registry->Create({0, 0, -10}, "Merc");
    Monster& aimer = registry->Create({1.5f, 0, -10}, "Merc");
    for (Monster* merc : {&walker, &kneeler, &aimer}) {
        ASSERT_TRUE(merc->Model() && merc->Model()->IsSkinned());
        merc->SetSideIndex(LocalSideIndex());
    }
    aimer.SetInventory(MakeDollInventory());
    std::unique_ptr<Item> rifle = MakeNamed("AR-7 Rifle");
    ASSERT_TRUE(rifle);
    ASSERT_TRUE(aimer.Inventory()->FindPocket(PocketKind::Hands)->Put(rifle, 0, 0));
    aimer.AttachHandModel(aimer.ItemInHand());
    ASSERT_TRUE(aimer.HandModel()) << "the rifle's model did not load";
    EXPECT_EQ(aimer.HandsClass(), 4);

    // The target stands 10 m ahead, 15 degrees above the line from the shoulder.
    const Vector3 target = aimer.Position() + Vector3{0, 1.45f + 10 * 0.2679f, 10};
    aimer.SetAimPoint(target);
    aimer.SetAimModeOnly(FireMode::AimFire);
    for (Monster* merc : {&walker, &kneeler, &aimer}) merc->PlaceModel(true);
    walker.PlayAnimation(Anim::WalkStand);
    kneeler.PlayAnimation(Anim::IdleSit);
    aimer.PlayAnimation(Anim::AimStand);
    float walkerSpread = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (Monster* merc : {&walker, &kneeler, &aimer}) merc->UpdateAnimation(0.02f, 0.02f, true);
        ModelInstance& legs = *walker.Model();
        walkerSpread = std::max(walkerSpread, std::abs(PointOf(legs, "Bip01 L Foot").Z -
                                                       PointOf(legs, "Bip01 R Foot").Z));
    }
    EXPECT_GT(walkerSpread, 0.3f);
    EXPECT_LT(PointOf(*kneeler.Model(), "Bip01 Pelvis").Y,
              PointOf(*walker.Model(), "Bip01 Pelvis").Y - 0.25f);
    ModelInstance& weapon = *aimer.HandModel();
    weapon.UpdateFromParent(false);
    Vector3 muzzle = PointOf(weapon, "FLASH");
    EXPECT_LT(DegreesBetween(muzzle - PointOf(weapon, "CENTER"), target - muzzle), 3.0f);

    gfx::Device& device = app.Device();
    std::vector<gfx::Color> pixels =
        DrawScenePicture(device, {4.0f, 1.8f, -6.5f}, {0, 1.0f, -10}, 0.9f);
    SavePicture(pixels, device.BackBufferWidth(), device.BackBufferHeight(),
                "mercs_walk_kneel_aim");
    // Characters go before the device that holds their meshes.
    for (Monster* merc : {&walker, &kneeler, &aimer}) registry->RequestDelete(merc->Id());
    registry->DeleteRequested();
}

}  // namespace
}  // namespace w9
