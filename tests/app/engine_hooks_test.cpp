// The game's model hooks: a thing on the ground shows once the player's people have seen it.
#include "app/engine_hooks.h"

#include <gtest/gtest.h>

#include "items/item.h"
#include "monster/roster/sector_roster.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

TEST(GameModelHooks, ThingsOnTheGroundShowOnceSeen) {
    Installed<SectorRoster> roster;  // whom the player's side counts
    Installed<BodyLists> bodies;
    Installed<ModelHooks, GameModelHooks> installed;
    PhysicsBody& body =
        bodies->GroundObjects.Add(std::make_unique<GroundObject>(Vector3{}, "", nullptr, false));
    auto& object = static_cast<GroundObject&>(body);
    std::string name = "Actors\\none.act";
    ModelInstance model(nullptr, name, nullptr);
    ModelInstance part(nullptr, name, nullptr);
    model.GroundObject = std::uint32_t(object.Id()) + 1;
    ModelHooks& hooks = CurrentModelHooks();
    ASSERT_EQ(&hooks, &*installed);
    // Nobody of the player's side has seen it: neither it nor what hangs from it is drawn.
    EXPECT_FALSE(hooks.IsShown(model));
    EXPECT_TRUE(hooks.IsShown(part));  // not a thing on the ground
    object.Revealed = true;
    EXPECT_TRUE(hooks.IsShown(model));
}

}  // namespace
}  // namespace w9
