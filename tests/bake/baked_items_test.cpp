// Every starter item, as the game reads the baked folder: its picture in a pocket, the models it
// names (in the hands, in flight, the spent case, a belt's link) and the points the weapon code
// reads on the model in the hands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "items/item.h"
#include "items/item_database.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

bool Named(const std::string& model) { return !model.empty() && model != "None"; }

class BakedItems : public ::testing::Test {
protected:
    void SetUp() override {
        m_Cache.emplace();
        m_Items.emplace(LoadItemDatabase());
    }

    Installed<GameFolder> m_Folder{BakedStarterData()};
    std::optional<Installed<ModelCache>> m_Cache;
    std::optional<Installed<ItemDatabase>> m_Items;
};

TEST_F(BakedItems, EachHasItsPictureAndTheModelsItNamesLoad) {
    const ItemDatabase& types = ItemTypes();
    ASSERT_TRUE(types.Errors().empty()) << types.Errors().front().Text();
    ASSERT_GE(types.Count(), 44);
    for (int i = 0; i < types.Count(); ++i) {
        const ItemType& type = *types.At(i);
        // The blast's own rounds are never seen in a pocket.
        if (type.Name != "Fragment" && type.Name != "Wave") {
            EXPECT_TRUE(GameFolder::Current()->FindFile(GamePath("bmp\\" + type.Icon + ".w9b")))
                << type.Name << ": no picture \"" << type.Icon << "\"";
        }
        std::vector<std::string> models;
        for (const std::string* model :
             {&type.ModelName, &type.Ammo.Model, &type.Firing.Casing, &type.ChainModel})
            if (Named(*model)) models.push_back(*model);
        for (const std::string& model : models) {
            ActorEntity entity(model, 1, 8, false, false);
            EXPECT_NE(entity.Model(), nullptr) << type.Name << ": model " << model;
        }
    }
}

// A laid wire trap stands on the two stakes that the mine code shows, and the far one holds the
// trap's grenade at its point.
TEST_F(BakedItems, AWireTrapsStakesLoadAndTheFarOneHoldsTheGrenade) {
    ActorEntity first("Items\\Fid.act", 1, 0, false, false);
    ActorEntity second("Items\\GrenadeFid.act", 1, 0, false, false);
    ASSERT_NE(first.Model(), nullptr);
    ASSERT_NE(second.Model(), nullptr);
    EXPECT_GE(second.Model()->FindPoint("GRENADE"), 0);
}

// What a character's hands and the shot read: the muzzle, the left hand's grip and the back
// point on every gun; the launcher's tube on a launcher; every round's spent case (a rocket leaves
// none).
TEST_F(BakedItems, GunsCarryThePointsTheirCodeReads) {
    const ItemDatabase& types = ItemTypes();
    int guns = 0;
    for (int i = 0; i < types.Count(); ++i) {
        const ItemType& type = *types.At(i);
        if (type.Kind == ItemKind::Ammunition && type.Calibre != "frag" && type.Calibre != "wave" &&
            !IsRocket(type)) {
            EXPECT_TRUE(Named(type.Firing.Casing)) << type.Name << " throws out no case";
        }
        if (type.Kind != ItemKind::Weapon || type.Clips.empty()) continue;
        ++guns;
        ActorEntity entity(type.ModelName, 1, 8, false, false);
        ASSERT_NE(entity.Model(), nullptr) << type.Name;
        std::vector<std::string> points = {"FLASH", "LEFTHAND", "BACKPOINT", "CENTER"};
        if (type.Firing.Class == WeaponClass::Launcher) points.push_back("LAUNCHER");
        for (const std::string& point : points)
            EXPECT_GE(entity.Model()->FindPoint(point), 0) << type.Name << ": no " << point;
    }
    EXPECT_EQ(guns, 9);  // pistol, rifle, two carbines, SMG, sniper, shotgun, MG, launcher
}

}  // namespace
}  // namespace w9
