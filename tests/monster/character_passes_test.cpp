#include "monster/character_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "control/camera.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_fixture.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"
#include "world/console_variables.h"

namespace w9 {
namespace {

struct CharacterPassesTest : CharacterTest {
    CharacterPassesTest() {
        m_Local = m_Sides->CreateLocalSide();
        m_Enemy = m_Sides->AddSide(true);
        m_Sides->SetRelation(m_Local, m_Enemy, Relation::Enemy);
    }

    Monster& Enemy(const Vector3& position = {}) {
        Monster& enemy = Make(position);
        enemy.SetSideIndex(m_Enemy);
        return enemy;
    }

    Installed<SideManager> m_Sides;
    Installed<Config> m_Config;
    int m_Local = 0;
    int m_Enemy = 0;
};

TEST_F(CharacterPassesTest, WoundsActOnSideMembersAndTheImmortalCheatSparesThePlayersOwn) {
    Monster& own = Make();
    own.SetSideIndex(m_Local);
    Monster& enemy = Enemy();
    Monster& outsider = Make();
    for (Monster* character : {&own, &enemy, &outsider})
        character->Body().ApplyWound(-1, 5, BodyPart::Torso, 10, 0);
    for (auto [cheat, ownHealth] : {std::pair{1, 100.0f}, {0, 90.0f}}) {
        ConsoleVars().ImmortalCheat = cheat;
        UpdateMemberStatusEffects(0.1f);
        EXPECT_FLOAT_EQ(own.Body().Health, ownHealth) << cheat;
    }
    EXPECT_FLOAT_EQ(enemy.Body().Health, 90);
    EXPECT_FLOAT_EQ(outsider.Body().Health, 100);  // only the sides' members
    // Those outside the sides count their time in the level; their mark is cleared each frame.
    outsider.FrameMark = 3;
    CountTimeInLevel(0.5f);
    CountTimeInLevel(0.25f);
    ResetOutsiderMarkers();
    EXPECT_FLOAT_EQ(outsider.TimeInLevel, 0.75f);
    EXPECT_FLOAT_EQ(outsider.FrameMark, -1);
    EXPECT_FLOAT_EQ(own.TimeInLevel, 0);
}

TEST_F(CharacterPassesTest, TheViewSeesThroughTheEyesOfTheMainCharacter) {
    EyeState eyes;
    EXPECT_FALSE(MainCharacterEyes(eyes));
    Monster& main = Make();
    main.SetSideIndex(m_Local);
    SelectMainCharacter(&main);
    main.HearVisCam = {1, 0.9f, 0.4f};  // camouflage, hearing, sight
    main.Body().HeadWounded = true;
    ASSERT_TRUE(MainCharacterEyes(eyes));
    EXPECT_FLOAT_EQ(eyes.VisionFactor, 0.4f);
    EXPECT_TRUE(eyes.Blinded);
    EXPECT_FALSE(eyes.NightVisionDevice);
    SelectMainCharacter(nullptr);
}

TEST_F(CharacterPassesTest, TheReminderWaitsForThreeUnseenEnemiesAndAnySightingEndsIt) {
    m_Config->AutoCamera[camera_event::NewSound] = 0;
    EXPECT_TRUE(EnemySeenOrNone());  // no enemy at all
    Enemy({4, 0, 9});
    Enemy();
    EXPECT_FALSE(EnemySeenOrNone());
    EXPECT_FALSE(RemindOfEnemyPosition());
    EXPECT_EQ(m_Config->AutoCamera[camera_event::NewSound] & 4, 0);

    Monster& third = Enemy();
    EXPECT_TRUE(RemindOfEnemyPosition());
    EXPECT_NE(m_Config->AutoCamera[camera_event::NewSound] & 4, 0);

    third.StoreVisibleToSide(m_Local, true);
    EXPECT_TRUE(EnemySeenOrNone());
}

TEST_F(CharacterPassesTest, TheReminderMarksTheFirstEnemyWhereItStandsInPlaceOfItsOldMarker) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(
        "level Patch extent 20 height 10 lightmap 32 spacing 3\n"
        "ground size 30 cell 5 colour 7f7a4c\n",
        "Patch", folder.Path(), *levels);
    std::vector<NoiseMarker>& markers = CurrentLevel()->NoiseMarkers();
    Monster& first = Enemy({4, 0, 9});
    Monster& second = Enemy();
    Enemy();
    // Heard before: an old marker of the first enemy, one of another behind it.
    markers.emplace_back(first.Id(), Vector3{1, 0, 1});
    markers.back().TimeLeft = 0.5f;
    markers.emplace_back(second.Id(), Vector3{2, 0, 2});

    EXPECT_TRUE(RemindOfEnemyPosition());
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].Source, first.Id());
    EXPECT_FLOAT_EQ(markers[0].Position.X, 4);
    EXPECT_FLOAT_EQ(markers[0].Position.Z, 9);
    EXPECT_FLOAT_EQ(markers[0].TimeLeft, NoiseMarker::Lifetime);
    EXPECT_EQ(markers[1].Source, second.Id());
    levels->ForgetCurrent();
}

TEST_F(CharacterPassesTest, OneUnseenEnemyIsWorthAReminderWhenItCouldWalkToTheSelected) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(
        "level Shut extent 20 height 10 lightmap 32 spacing 3\n"
        "ground size 30 cell 5 colour 7f7a4c\n"
        "house at 8 8 size 6 6 floors 1\n",
        "Shut", folder.Path(), *levels);
    Monster& member = Make({-10, 0, -10});
    member.SetSideIndex(m_Local);
    SelectAsMainCharacter(member.Id());
    // Shut in a house without a door, the one enemy is no threat worth stopping for.
    Monster& enemy = Enemy({8, 0.2f, 8});
    EXPECT_FALSE(RemindOfEnemyPosition());
    enemy.SetPosition({10, 0, -10});
    EXPECT_TRUE(RemindOfEnemyPosition());
    levels->ForgetCurrent();
}

TEST_F(CharacterPassesTest, SettlingSendsOtherSidesToTheirQueuedEndsAndLetsWoundsRunOut) {
    Monster& enemy = Enemy();
    enemy.EnqueueActions(List({Move({0, 0, 0}, {3, 0, 4}, 2)}));
    enemy.EnqueueActions(List({ActionNode{action::LeaveSector{}}}));
    Monster& member = Make({1, 0, 1});
    member.SetSideIndex(m_Local);
    member.EnqueueActions(List({Move({1, 0, 1}, {5, 0, 5}, 2)}));
    Monster& wounded = Make();
    wounded.SetSideIndex(m_Local);
    wounded.Body().ApplyWound(-1, 5, BodyPart::Torso, 10, 20);

    SettleCharacters();
    ExpectNear(enemy.Position(), {3, 0, 4});
    std::vector<ActionKind> kinds = Kinds(enemy);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ActionKind::LeaveSector), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ActionKind::Move), 1);
    ExpectNear(member.Position(), {1, 0, 1});  // the local side stays where it is
    EXPECT_TRUE(wounded.Body().Wounds.empty());
    EXPECT_FLOAT_EQ(wounded.Body().Health, 70);
}

// A member of the player's squad on his way out of the level has gone once the level settles, so
// that his squad, which waits for all of its members, travels on; anyone else just stays.
TEST_F(CharacterPassesTest, SettlingLetsTheSquadsMembersOnTheirWayOutGo) {
    Installed<StrategicGame> strategy;
    Monster& member = Make({1, 0, 1});
    member.SetSideIndex(m_Local);
    Monster& stranger = Make({2, 0, 2});
    stranger.SetSideIndex(m_Local);
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.AddMember(member.Id().Value);
    for (Monster* character : {&member, &stranger}) {
        SectorActorEntry entry;
        entry.Id = character->Id();
        entry.Sector = 2;
        m_Roster->Add(std::move(entry));
        character->EnqueueActions(List({ActionNode{action::LeaveSector{}, {}, {}, 7}}));
    }

    SettleCharacters();
    EXPECT_TRUE(SectorActors().Find(member.Id())->Left);
    EXPECT_FALSE(SectorActors().Find(stranger.Id())->Left);
    for (Monster* character : {&member, &stranger}) {
        std::vector<ActionKind> kinds = Kinds(*character);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ActionKind::LeaveSector), 0);
    }
    ClearStratSquads();
}

}  // namespace
}  // namespace w9
