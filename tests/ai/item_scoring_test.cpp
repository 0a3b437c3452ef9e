#include "ai/item_scoring.h"

#include "ai/ai_fixture.h"
#include "ai/plans/plan.h"
#include "ai/subplans/sub_plan.h"
#include "items/container.h"
#include "items/item.h"
#include "level/loaded_levels.h"
#include "level/nav/nav_graph.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class ScoringTest : public AiTest {
protected:
    void SetUp() override {
        m_Ammo.Kind = ItemKind::Ammunition;
        m_Ammo.Calibre = "5.6";
        m_Clip.Kind = ItemKind::Clip;
        m_Clip.Calibre = "5.6";
        m_Clip.Capacity = 30;
        m_OtherClip = m_Clip;
        m_OtherClip.Calibre = "9";
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Calibre = "5.6";
        m_Rifle.Firing.Class = WeaponClass::Rifle;
        // Range product 700 x 10 x 0.01 / 70 = 1.
        m_Rifle.Firing.EffectiveRange = 700;
        m_Rifle.Firing.RangeCurvature = 10;
    }

    std::unique_ptr<Item> Clip(const ItemType& type, int rounds) {
        auto clip = std::make_unique<Item>(type);
        clip->SetRounds(rounds, &m_Ammo);
        return clip;
    }
    // A rifle in the hands loaded with the rounds, and the clips in the bag.
    Monster& Armed(int rounds, std::vector<std::unique_ptr<Item>> clips) {
        Monster& character = Make();
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        inventory->AddPocket({PocketKind::Bag, 8, 8, false, {}});
        auto weapon = std::make_unique<Item>(m_Rifle);
        auto loaded = Clip(m_Clip, rounds);
        LoadClipIntoWeapon(*weapon, loaded);
        inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
        for (auto& clip : clips) inventory->FindPocket(PocketKind::Bag)->PutAnywhere(clip);
        character.SetInventory(std::move(inventory));
        return character;
    }
    Item& Weapon(const Monster& character) {
        return *character.Inventory()->Pockets()[0].Items().front().Held;
    }

    ItemType m_Ammo, m_Clip, m_OtherClip, m_Rifle;
};

TEST_F(ScoringTest, AWeaponScoresByItsClassForTheRole) {
    Item rifle(m_Rifle);
    struct Case {
        int Role;
        bool Near;
        float Score;
    };
    for (Case c : {Case{0, true, 1},
                   {0, false, 1},
                   {1, false, 2},
                   {2, false, 3},
                   {3, false, 0.5f},
                   {-1, false, 0},
                   {4, true, 0}})
        EXPECT_FLOAT_EQ(ScoreWeaponForRole(rifle, c.Role, c.Near), c.Score) << c.Role << c.Near;
    ItemType sniper = m_Rifle;
    sniper.Firing.Class = WeaponClass::Sniper;
    EXPECT_FLOAT_EQ(ScoreWeaponForRole(Item(sniper), 2, false), 6);
    EXPECT_FLOAT_EQ(ScoreWeaponForRole(Item(sniper), 0, true), 0.1f);
    sniper.Firing.Class = WeaponClass::Launcher;
    EXPECT_FLOAT_EQ(ScoreWeaponForRole(Item(sniper), 1, false), 0);
}

TEST_F(ScoringTest, RoundsCountFromTheLoadedWeaponAndTheClipsThatFit) {
    std::vector<std::unique_ptr<Item>> clips;
    clips.push_back(Clip(m_Clip, 30));
    clips.push_back(Clip(m_OtherClip, 30));
    clips.push_back(Clip(m_Clip, 5));
    Monster& character = Armed(12, std::move(clips));
    EXPECT_EQ(CountCompatibleRounds(character, Weapon(character)), 47);
    EXPECT_TRUE(HasCompatibleRounds(character, Weapon(character)));
    Monster& empty = Armed(0, {});
    EXPECT_EQ(CountCompatibleRounds(empty, Weapon(empty)), 0);
    EXPECT_FALSE(HasCompatibleRounds(empty, Weapon(empty)));
}

TEST_F(ScoringTest, ALooseClipCountsHalfAgainAsTheBestSource) {
    std::vector<std::unique_ptr<Item>> clips;
    clips.push_back(Clip(m_Clip, 10));  // 15: less than the weapon's 20
    Monster& keeps = Armed(20, std::move(clips));
    EXPECT_EQ(FindBestAmmoSource(keeps, Weapon(keeps)), &Weapon(keeps));
    clips.clear();
    clips.push_back(Clip(m_Clip, 14));  // 21
    Monster& swaps = Armed(20, std::move(clips));
    Item* best = FindBestAmmoSource(swaps, Weapon(swaps));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->Kind(), ItemKind::Clip);
    EXPECT_EQ(best->GetRounds(), 14);
}

TEST_F(ScoringTest, RegionsAreClaimedUntilAllThirteenAreInUse) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(SmallField, "Field", folder.Path(), *levels);
    NavGraph& graph = CurrentLevel()->Graph();
    Monster& a = Make();
    Monster& b = Make();
    Plan owner;
    const Plan* plan = &owner;
    EXPECT_EQ(ClaimNavRegion({a.Id(), b.Id()}, plan), 1);
    EXPECT_EQ(a.LevelRegion(), 1);
    EXPECT_EQ(graph.RegionMembers(1), 2);
    EXPECT_EQ(AiOf(b).RouteOwner, plan);
    for (int region = 2; region <= NavRegionCount; ++region) graph.RegionMembers(region) = 1;
    Monster& c = Make();
    EXPECT_EQ(ClaimNavRegion({c.Id()}, plan), 0);
    EXPECT_EQ(c.LevelRegion(), 0);
    ReleaseNavRegion({a.Id(), b.Id()});
    EXPECT_EQ(graph.RegionMembers(1), 0);
    EXPECT_EQ(AiOf(a).RouteOwner, nullptr);
}

TEST_F(ScoringTest, GroundWeaponsAreScoredWithinTwentyMetres) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(SmallField, "Field", folder.Path(), *levels);
    Installed<BodyLists> bodies;
    Monster& seeker = Make({0, 0, 0});
    auto lay = [&](float x) {
        auto object = std::make_unique<GroundObject>(Vector3{x, 0, 0}, "",
                                                     std::make_unique<Item>(m_Rifle), true);
        return int(bodies->GroundObjects.Add(std::move(object)).Id());
    };
    int near = lay(19.9f);
    GroundPick pick = FindBestGroundItem(seeker, ScoreGroundWeapon, nullptr, 1, -1000000);
    EXPECT_EQ(pick.Object, near);
    // A rifle for role 1 scores 2, over 8 m divided by the distance less 7.
    EXPECT_NEAR(pick.Score, 2 / 12.9f, 1e-5f);
    bodies->GroundObjects.Clear();
    lay(20);
    EXPECT_EQ(FindBestGroundItem(seeker, ScoreGroundWeapon, nullptr, 1, -1000000).Object, -1);
}

TEST_F(ScoringTest, OnlyAMultiplayerScenariosObjectiveIsWorthPickingUpBesidesWeapons) {
    Installed<BodyLists> bodies;
    Installed<GameMode> mode;
    Installed<SideManager> sides;
    ItemType case_;
    case_.Name = "Briefcase";
    int object = int(
        bodies->GroundObjects
            .Add(std::make_unique<GroundObject>(Vector3{}, "", std::make_unique<Item>(case_), true))
            .Id());
    struct Case {
        GameType Type;
        const char* Objective;
        float Score;
    };
    for (Case test :
         {Case{GameType::Campaign, "Briefcase", -1000000},
          Case{GameType::Multiplayer, "", -1000000}, Case{GameType::Multiplayer, "Radio", -1000000},
          Case{GameType::Multiplayer, "Briefcase", 1000000}}) {
        mode->SetType(test.Type);
        sides->CurrentScenario().ObjectiveItemType = test.Objective;
        EXPECT_EQ(ScoreGroundWeapon(object, nullptr, 1, 3), test.Score)
            << int(test.Type) << " " << test.Objective;
    }
}

}  // namespace
}  // namespace w9
