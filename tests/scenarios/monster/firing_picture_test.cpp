// A mercenary on the starter range fires his rifle, drawn on a real device: the round leaves the
// muzzle as a projectile with the flash at the barrel. With W9_PICTURE_DIR set the picture is
// written there as a JPEG file to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/pocket_layouts.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/saved_picture.h"
#include "support/scene_picture.h"
#include "support/starter_level.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

std::unique_ptr<Item> MakeNamed(const char* name) {
    const ItemType* type = FindItemTypeByName(name);
    return type ? std::make_unique<Item>(*type) : nullptr;
}

TEST(FiringPicture, AMercenaryFiresHisRifleOnTheRange) {
#if defined(W9_SANITIZE)
    // Under the leak checker the graphics driver's threads of this real-device picture make the
    // checker itself fail at the end; the release build draws it.
    GTEST_SKIP() << "drawn in the release build only";
#endif
    GameHarness game(RealDeviceOptions({"Resource is missing", "Actors\\flash"}));
    ASSERT_TRUE(game.Start());
    if (!EnterRangeInDaylight(game)) GTEST_SKIP() << "no starter range";
    ASSERT_NE(CurrentLevel(), nullptr);
    Application& app = game.App();
    // The tactical world runs under the main screen.
    app.Screens().Register(ScreenId::MainHud, {[] { return std::make_unique<GuiWindow>(0); }, {}});
    SwitchScreen(ScreenId::MainHud);

    MonsterRegistry* registry = Characters();
    ASSERT_NE(registry, nullptr);
    Monster& merc = registry->Create({0, 0, -10}, "Merc");
    merc.SetSideIndex(LocalSideIndex());
    merc.SetInventory(MakeDollInventory());
    std::unique_ptr<Item> rifle = MakeNamed("AR-7 Rifle");
    std::unique_ptr<Item> clip = MakeNamed("AR-7 Magazine");
    ASSERT_TRUE(rifle && clip);
    clip->SetRounds(30, FindItemTypeByName("5.6mm Rounds"));
    ASSERT_TRUE(LoadClipIntoWeapon(*rifle, clip));
    Pocket* hands = merc.Inventory()->FindPocket(PocketKind::Hands);
    ASSERT_NE(hands, nullptr);
    ASSERT_TRUE(hands->Put(rifle, 0, 0));
    merc.AttachHandModel(merc.ItemInHand());
    merc.PlaceModel(true);

    Vector3 target{0, 1.3f, 20};
    merc.QueueFireAction(nullptr, target, true, false, false, GameRandom());
    EXPECT_TRUE(merc.HasActions());

    gfx::Device& device = app.Device();
    int width = device.BackBufferWidth(), height = device.BackBufferHeight();
    const Vector3 eye{3.5f, 2.2f, -12.5f}, at{0, 1.2f, -8};
    std::vector<gfx::Color> pixels;
    bool fired = false;
    for (int frame = 0; frame < 400 && !fired; ++frame) {
        game.RunFrames(1);
        fired = merc.ItemInHand()->GetRounds() < 30;
        std::vector<gfx::Color> drawn = DrawScenePicture(device, eye, at, 0.9f, fired);
        if (fired) pixels = std::move(drawn);
    }
    std::string queue;
    for (const ActionNode& node : merc.Actions())
        queue += std::to_string(int(node.Kind())) + "(" + std::to_string(node.Remaining) + "/" +
                 std::to_string(node.Total) + ") ";
    ASSERT_TRUE(fired) << "the rifle never fired; queue " << queue << " screen "
                       << int(FindGameMode()->Screen()) << " game time "
                       << FindGameTimer()->GameFrameTime();
    EXPECT_EQ(merc.ItemInHand()->GetRounds(), 29);
    EffectWorld* world = CurrentEffectWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_NE(world->FindNextByType(EffectType::Projectile), nullptr);
    ASSERT_NE(CurrentMuzzleFlashSet(), nullptr);
    EXPECT_FALSE(CurrentMuzzleFlashSet()->Live().empty());
    SavePicture(pixels, width, height, "merc_fires");
    // The scene pass draws the flash with the see-through things: a few hot yellow-white pixels
    // at the muzzle, which nothing else of the range has.
    int flash = 0;
    for (gfx::Color c : pixels)
        flash += gfx::RedOf(c) > 235 && gfx::GreenOf(c) > 190 && gfx::BlueOf(c) < 200;
    EXPECT_GT(flash, 5);
    // Characters go before the device that holds their meshes.
    registry->RequestDelete(merc.Id());
    registry->DeleteRequested();
}

}  // namespace
}  // namespace w9
