// New games from the main menu into the tutorial's sector, on the baked starter data, and the
// load fixups that a new game must not keep for freed sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/screen_projection.h"
#include "core/base/installed.h"
#include "level/format/level_writer.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/game_statistics.h"
#include "model/mesh/mesh_node.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "quest/quest_characters.h"
#include "save/load_fixups.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/command_queue.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// A flat range of one floor, for a starter folder that has no tutorial level yet.
void WriteRangeLevel(const std::filesystem::path& folder) {
    std::filesystem::path file = folder / "Media.pack" / "Tutorial.w9p";
    std::filesystem::create_directories(file.parent_path());
    auto floor = std::make_unique<MeshNode>();
    floor->Geometry = Mesh(mesh_formats::Piece, 4, 2);
    const Vector3 corners[4] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    for (std::uint32_t k = 0; k < 4; ++k) floor->Geometry.SetPosition(k, corners[k]);
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(indices), std::end(indices), floor->Geometry.EditIndices().begin());
    for (std::uint32_t& attribute : floor->Geometry.EditAttributes()) attribute = 0;
    floor->Subsets.push_back(MeshSubset{});
    LevelPackageSource source;
    source.Index.HalfExtent = 20;
    source.Index.Pieces = {{"floor", TriangleClass::Solid, 0, -1, 0, -1, ""}};
    source.PieceNodes = {floor.get()};
    source.Name = "Tutorial";
    ASSERT_EQ(WriteLevelPackage(source, file), std::nullopt);
}

class NewGameTest : public testing::Test {
protected:
    void SetUp() override {
        std::error_code none;
        if (!std::filesystem::exists(game.DataFile("Media.pack/Tutorial.w9p"), none)) {
            WriteRangeLevel(game.Folder());
        }
        ASSERT_TRUE(game.Start());
        StandInForTheHud();
        game.RunFrames(1);
    }

    // A new game of the type, in its first level.
    void StartGameOf(GameType type) {
        FindGameMode()->SetType(type);
        game.App().PostNewGame();
        game.RunFrames(2);
        ASSERT_TRUE(IsLevelLoaded());
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(NewGameTest, TheTutorialButtonLoadsTheRangeSector) {
    game.Press('N');
    game.RunFrames(1);
    game.Press('T');
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    StratWorld* world = StrategicWorld();
    ASSERT_NE(world, nullptr);
    StratSector* range = world->FindSectorByName("Range");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(CurrentLevel()->SectorIndex(), range->Id());
    EXPECT_TRUE(range->Visited);
    EXPECT_EQ(FindGameMode()->Type(), GameType::Tutorial);
    // The range's mercenary stands in the level for the player, under the tactical screen.
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    EXPECT_TRUE(game.App().GameInProgress());
    EXPECT_TRUE(FirstLocalSideMember().IsValid());
    EXPECT_TRUE(StratSquads().empty());  // the tutorial has no strategic squads

    // The quest program made the range's mercenary, and the new game moved him to the range.
    SectorActorEntry* hero = FindSectorActorByName("Rook");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Sector, range->Id());
    EXPECT_EQ(hero->Character()->QuestSide(), GlobalSide::Player);
}

TEST_F(NewGameTest, EnteringASectorPutsTheCameraBehindTheFirstOfTheSquad) {
    ASSERT_NO_FATAL_FAILURE(StartGameOf(GameType::Tutorial));
    int sector = CurrentLevel()->SectorIndex();
    FindCamera()->SetPosition({50, 40, 50}, true);
    game.App().PostEnterLevel(sector, 0);
    game.RunFrames(1);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    const Monster* main = MainSelectedCharacter();
    ASSERT_NE(main, nullptr);
    const Camera& camera = *FindCamera();
    EXPECT_FLOAT_EQ(camera.Angles().Pitch, -0.5234941f);  // 30 degrees down
    EXPECT_FLOAT_EQ(camera.Angles().Yaw, main->Heading());
    // 6 m above the character and 6 m back from where it faces.
    Vector3 away = main->Position() - camera.Position();
    EXPECT_NEAR(camera.Position().Y - main->Position().Y, 6, 1e-4);
    float heading = main->Heading();
    EXPECT_NEAR(-away.X * std::sin(heading) + away.Z * std::cos(heading), 6, 1e-4);
    EXPECT_NEAR(away.X * std::cos(heading) + away.Z * std::sin(heading), 0, 1e-4);
}

// Entering a sector that does not exist, or one where none of the player's people stand, leaves
// the player at the main menu with no game to continue, not on a tactical screen of nobody.
TEST_F(NewGameTest, ASectorWithoutThePlayersPeopleLeadsBackToTheMenu) {
    StratWorld* world = StrategicWorld();
    ASSERT_NE(world, nullptr);
    int range = world->FindSectorByName("Range")->Id();
    int village = world->FindSectorByName("Village")->Id();
    for (int sector : {range, 57}) {
        SCOPED_TRACE(sector);
        ASSERT_NO_FATAL_FAILURE(StartGameOf(GameType::Campaign));
        ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
        // Everybody the roster knows stays in the village.
        for (const auto& entry : SectorActors().Entries()) entry->Sector = village;
        game.App().PostEnterLevel(sector, 0);
        game.RunFrames(1);
        EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
        EXPECT_FALSE(game.App().GameInProgress());
        EXPECT_EQ(MainSelectedCharacter(), nullptr);
    }
}

// An ambush marker queued behind a sector entry is answered once by that entry; a second marker
// waits for the next one.
TEST_F(NewGameTest, EachSectorEntryTakesOneAmbushMarker) {
    ASSERT_NO_FATAL_FAILURE(StartGameOf(GameType::Tutorial));
    int sector = CurrentLevel()->SectorIndex();
    CommandQueue& queue = game.App().Commands();
    game.App().PostEnterLevel(sector, 1);
    queue.Post(CommandType::LoaderMarker);
    queue.Post(CommandType::LoaderMarker);
    game.RunFrames(1);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    ASSERT_EQ(queue.Commands().size(), 1u);
    EXPECT_EQ(queue.Commands().front().Type, CommandType::LoaderMarker);
}

TEST_F(NewGameTest, AGameWhoseScreenCannotShowGoesBackToTheMenu) {
    Installed<ScreenSwitcher>::Get().Register(ScreenId::MainHud, {});
    game.Press('N');
    game.RunFrames(1);
    game.Press('T');
    game.RunFrames(3);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    EXPECT_FALSE(game.App().GameInProgress());
}

TEST(NewGameFromADamagedPackage, IsRefusedWithAMessageAndTheGameGoesBackToTheMenu) {
    HarnessOptions options = BakedGameOptions();
    options.ExpectedErrors = {"cannot be loaded"};
    GameHarness game(options);
    // The tutorial's level package cut off half way.
    if (!std::filesystem::exists(game.DataFile("Media.pack/Tutorial.w9p"))) {
        WriteRangeLevel(game.Folder());
    }
    std::filesystem::path file = game.OwnCopy("Media.pack/Tutorial.w9p");
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    ASSERT_TRUE(game.Start());
    StandInForTheHud();
    game.RunFrames(1);
    game.Press('N');
    game.RunFrames(1);
    game.Press('T');
    game.RunFrames(3);
    EXPECT_FALSE(IsLevelLoaded());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    EXPECT_FALSE(game.App().GameInProgress());
    const std::vector<std::string>& errors = game.ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Tutorial"), std::string::npos) << errors[0];
}

// Whether the camera has come to the mercenary: he shows on the screen, from nearby.
void ExpectTheCameraOn(const Monster& mercenary) {
    const Camera* camera = FindCamera();
    ASSERT_NE(camera, nullptr);
    int x = 0, y = 0;
    EXPECT_TRUE(ProjectToScreen(mercenary.Position() + Vector3{0, 1, 0}, x, y, false));
    EXPECT_LT(Length(camera->Position() - mercenary.Position()), 25.0f);
}

TEST_F(NewGameTest, TheCameraComesToTheMercenaryOnTheRangeAndInTheVillage) {
    for (GameType type : {GameType::Tutorial, GameType::Campaign}) {
        SCOPED_TRACE(type == GameType::Tutorial ? "tutorial" : "campaign");
        FindGameMode()->SetType(type);
        game.App().PostNewGame();
        // The pointer rests in the middle of the screen, where it scrolls nothing.
        game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                      game.App().ScreenHeight() / 2});
        game.RunFrames(3);
        ASSERT_TRUE(IsLevelLoaded());
        PlayUnpaused(game, 120);  // the camera's flight
        const Monster* main = MainSelectedCharacter();
        ASSERT_NE(main, nullptr);
        ExpectTheCameraOn(*main);
    }
}

// A second campaign in the same run, started without the menu in between, keeps nothing of the
// first one's figures but takes the next number.
TEST_F(NewGameTest, EachNewCampaignCountsItsFiguresFromNothing) {
    for (int round = 1; round <= 2; ++round) {
        GameStatistics& figures = game.App().Statistics();
        figures.Shots = 40;
        figures.EnemiesKilled = 3;
        figures.Pauses = 2;
        figures.GameTime = 5000;
        FindGameMode()->SetType(GameType::Campaign);
        game.App().PostNewGame();
        game.RunFrames(2);
        ASSERT_TRUE(IsLevelLoaded()) << round;
        EXPECT_EQ(figures.Shots, 0) << round;
        EXPECT_EQ(figures.EnemiesKilled, 0) << round;
        EXPECT_EQ(figures.Pauses, 0) << round;
        EXPECT_EQ(figures.GameTime, 0) << round;
        EXPECT_EQ(figures.GameId, round);
    }
}

TEST_F(NewGameTest, TenNewGamesInARowLeaveTheWorldAsTheFirstDid) {
    struct Counts {
        int Sectors, Towns, Fixups, Squads, AiSquads;
        bool operator==(const Counts&) const = default;
    };
    auto count = [] {
        int aiSquads = 0;
        for (int i = 0; i < StratSideSlots; ++i) {
            if (StratSide* side = StrategicAi()->Side(i)) aiSquads += int(side->Squads.size());
        }
        return Counts{StrategicWorld()->SectorCount(), int(StrategicWorld()->Towns().size()),
                      PendingLoadFixups(), int(StratSquads().size()), aiSquads};
    };
    std::optional<Counts> first;
    for (int round = 0; round < 10; ++round) {
        FindGameMode()->SetType(GameType::Tutorial);
        game.App().PostNewGame();
        game.RunFrames(2);
        ASSERT_TRUE(IsLevelLoaded()) << round;
        ASSERT_NE(StrategicAi(), nullptr);
        if (!first) first = count();
        EXPECT_EQ(count(), *first) << round;
    }
    EXPECT_EQ(first->Sectors, 9);
    // The owners of the seven sectors that a side holds wait for the sides of a loaded game.
    EXPECT_EQ(first->Fixups, 7);
}

}  // namespace
}  // namespace w9
