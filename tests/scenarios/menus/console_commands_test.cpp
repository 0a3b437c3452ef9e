// The console's commands typed into the console of a campaign running in the village of the baked
// starter data: each line and what it leaves behind, the help line of the plain commands, and the
// cheats, which mark the game and are refused in a network game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_node.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/orders/squad_orders.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "gui/message_log.h"
#include "items/shop_economy.h"
#include "menus/console/console_commands.h"
#include "menus/console_window.h"
#include "menus/hire_screen.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "platform/system/events.h"
#include "quest/attitude_list.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class ConsoleCommandsInTheVillage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        hero = FindMonsterById(MonsterId(0));
        ASSERT_NE(hero, nullptr);
        SelectMainCharacter(hero);
        console = FindConsole();
        ASSERT_NE(console, nullptr);
    }

    const std::string& LastPrinted() const { return console->Output().Lines().back().Source; }

    // A line, the last line it prints (empty: not looked at) and what it leaves, looked at
    // before the game takes its next frame.
    struct Case {
        std::string Line;
        std::string Printed;
        std::function<bool()> Effect = nullptr;
    };
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            console->Execute(c.Line);
            if (!c.Printed.empty()) {
                EXPECT_EQ(LastPrinted(), c.Printed) << c.Line;
            }
            if (c.Effect) {
                EXPECT_TRUE(c.Effect()) << c.Line;
            }
            game.RunFrames(1);
        }
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;
    Console* console = nullptr;
};

TEST_F(ConsoleCommandsInTheVillage, PlainCommandsDoTheirWorkWithoutMarkingTheGame) {
    Config& config = Installed<Config>::Get();
    GameComplexity& complexity = Installed<GameComplexity>::Get();
    const bool forceMiss = config.UseForceMiss;
    const bool repair = complexity.Flag(ComplexityFlag::SimpleRepair);
    const int money = GameEconomy().Money;
    RunCases({
        {"switch3percent", forceMiss ? "3% OFF" : "3% ON",
         [&] { return config.UseForceMiss != forceMiss; }},
        {"switch3percent", forceMiss ? "3% ON" : "3% OFF",
         [&] { return config.UseForceMiss == forceMiss; }},
        {"SRepair", repair ? "Simple Repair OFF" : "Simple Repair ON",
         [&] { return complexity.Flag(ComplexityFlag::SimpleRepair) != repair; }},
        {"ConsLines 5", "", [] { return Installed<ConsoleInfo>::Get().Capacity() == 5; }},
        {"ConsLines 0", "ConsLines: the count is a number from 1 to 40",
         [] { return Installed<ConsoleInfo>::Get().Capacity() == 5; }},
        {"Sensitivity", "Usage: SENSITIVITY <float value>"},
        {"EnlargeFPS", "Enlarged! <bmp\\HUD\\Cheater\\Smiley.w9b>"},
        {"dev_mode", "Greetings, Master! <bmp\\HUD\\Cheater\\Master.w9b>"},
        {"dev_mode", "Already in developer mode!"},
        {"getCGL", "", [&] { return LastPrinted().starts_with("Current game level: "); }},
        {"throw", "Usage: throw \"quest event\""},
        {"throw " + std::string(256, 'x'), "throw: a quest event has at most 255 characters"},
        // Outside a network game the chat is only shown, and pause time cannot be had.
        {"Say team go now", "go now"},
        {"say hold the line", "hold the line"},
        {"Ap 30", "That works only in a network game."},
        {"Sp Ivo 5", "That works only in a network game."},
        {"LoadSave abc", "LoadSave: the name of a save file with its extension"},
        {"DoSave", "Game saved.",
         [&] { return std::filesystem::exists(game.Folder() / "Saves" / "ConsoleSave.nsv"); }},
        {"money", "", [&] { return GameEconomy().Money == money; }},
    });
    // The money is a cheat, unlike all of the lines before it.
    EXPECT_TRUE(CheatsUsed());

    // An unknown name lists the plain commands in name order; the cheats are not named.
    console->Execute("nothing");
    EXPECT_EQ(LastPrinted(),
              "Unknown command. Commands:$ ActionModeler Ap ConsLines dev_mode DoSave EnlargeFPS "
              "getCGL LoadSave Prob Rec Say Sensitivity Sp SRepair switch3percent "
              "switchOpticsDamage switchSilencerDamage throw ");
}

TEST_F(ConsoleCommandsInTheVillage, CheatsActOnTheVillageAndMarkTheGame) {
    ConsoleRecord& record = *FindConsoleRecord();
    const bool skyGlow = record.Switches.SkyGlow;
    const bool freeCamera = FindCamera()->FreeCamera;
    EXPECT_FALSE(CheatsUsed());
    RunCases({
        {"CheatMoney 1234", ">Money:1234", [] { return GameEconomy().Money == 1234; }},
        {"money", "Money:  1234"},
        {"money 50", "", [] { return GameEconomy().Money == 50; }},
        {"CheatSkill skHP 250", "<skHP:200", [&] { return hero->Skills().Values[0] == 200; }},
        {"CheatSkill skshooting 55", "<skShooting:55",
         [&] { return hero->Skills().Values[13] == 55; }},
        {"getskill SKSHOOTING", "<skShooting:55"},
        {"CheatSkill skAim 5", "Skill not found"},
        {"skyglow", "", [&] { return record.Switches.SkyGlow != skyGlow; }},
        {"_visibility Ivo", "", [&] { return record.Switches.VisibilityName == "Ivo"; }},
        {"FreeCamera", "", [&] { return FindCamera()->FreeCamera != freeCamera; }},
        {"FreeCamera", "", [&] { return FindCamera()->FreeCamera == freeCamera; }},
        {"glb_relation", "1001 - Militia, 1006 - General"},
        {"glb_relation 1001 1000", "glb_relation: the side codes run from 1001 to 1007"},
        {"Pool", "", [&] { return LastPrinted().starts_with("Totally "); }},
        // The silent graphics of the tests cannot tell.
        {"getfreetexmem", "Free Mem: unknown"},
        {"DisplayMercPhrase \"Over here\" 2 -1 1", "", [] { return FindPause()->HardPause(); }},
        {"ShockMe", "", [&] { return hero->Head() && hero->Head()->Is(ActionKind::HitReaction); }},
        {"showmap", "",
         [] {
             for (int id = 0; id < MaxSectors; ++id) {
                 const StratSector* sector = StrategicWorld()->Sector(id);
                 if (sector && !sector->Visible) return false;
             }
             return true;
         }},
        {"dumpph", "", [&] { return std::filesystem::exists(game.Folder() / "dumpph"); }},
        // The hold offset of the rifle in the hero's hands: set, shown, written and read back.
        {"attach POS 0.1 0.2 0.3", "",
         [&] { return hero->HandModel() && hero->HandModel()->HoldMatrix.has_value(); }},
        {"attach angles 0 90 0", "",
         [&] { return std::abs(record.AttachAngles.Y - 1.5708f) < 1e-4f; }},
        {"attach PRINT", "Pos 0.100000 0.200000 0.300000"},
        {"attach GEN", ""},
        {"attach POS 5 5 5", "", [&] { return record.AttachPosition.X == 5; }},
        {"attach START", "",
         [&] {
             return std::abs(record.AttachPosition.X - 0.1f) < 1e-4f &&
                    !hero->HandModel()->HoldMatrix.has_value();
         }},
        // The hits are taken at once; the men fall as the game goes on.
        {"KillAll", "",
         [&] {
             PlayUnpaused(game, 60);
             return LivingEnemiesOfPlayer().empty();
         }},
        {"UnconMe", "", [&] { return hero->IsIncapacitated(); }},
    });
    EXPECT_TRUE(CheatsUsed());
}

TEST_F(ConsoleCommandsInTheVillage, AGraphEventHappensWhereTheLineOrThePointerPutsIt) {
    // The hero waits by a graph whose handler answers a sound.
    ActionGraphRunner& runner = AiOf(*hero).Graph;
    ActionLinkList handlers;
    auto handler = MakeEventHandler(ActionGraphEventType::Sound);
    handler->SwapInner(MakeActionNode(GraphNodeType::LookAround));
    handlers.emplace_back(std::move(handler));
    ActionLinkList graph(1);
    graph.front().Node = MakeActionNode(GraphNodeType::LookAround);
    std::get<SALookAroundData>(graph.front().Node->SAData).Time = 30;
    runner.SetGraph(std::move(graph), std::move(handlers));
    runner.Start();

    // The point typed after the kind and a word passed over.
    const Vector3 typed = hero->Position() + Vector3{6, 0, -4};
    console->Execute(fmt::format("throwevent Sound - {} {} {}", typed.X, typed.Y, typed.Z));
    EXPECT_LT(Length(runner.EventPosition - typed), 1e-3f);
    game.RunFrames(40);

    // Without one, the ground under the pointer, which stands away from the hero.
    PlayerController* controller = FindPlayerController();
    game.Events().Push(MouseEvent{MouseMessage::Move, ScreenWidth() / 4, ScreenHeight() / 4});
    game.RunFrames(2);
    runner.Reset();
    runner.Start();
    Vector3 pointed = controller->GetCursorWorldPoint();
    console->Execute("throwevent Sound");
    const Vector3 at = runner.EventPosition;
    EXPECT_NEAR(at.X, pointed.X, 1e-3f);
    EXPECT_NEAR(at.Z, pointed.Z, 1e-3f);
    EXPECT_GT(Length(at - hero->Position()), 1.0f);
    EXPECT_TRUE(CheatsUsed());
}

TEST_F(ConsoleCommandsInTheVillage, AGroupJoinsInARowOnAFriendlySideAndGoesWithIt) {
    SideManager& sides = Installed<SideManager>::Get();
    const int before = sides.Count();
    console->Execute("lg CampGarrison.ini");
    ASSERT_EQ(sides.Count(), before + 1);
    const int side = before;
    std::vector<MonsterId> members;
    for (Monster* character : CharactersInSideOrder())
        if (character->HasSide() && character->SideIndex() == side)
            members.push_back(character->Id());
    ASSERT_EQ(members.size(), 5u);  // the camp's sergeant and four men
    for (std::size_t i = 0; i < members.size(); ++i) {
        Monster* member = FindMonsterById(members[i]);
        ASSERT_NE(member, nullptr);
        EXPECT_NEAR(member->Position().X, 2.5f * static_cast<float>(i) - 40, 1e-3f) << i;
        EXPECT_NEAR(member->Position().Z, -40, 1e-3f) << i;
    }
    const int local = sides.LocalSide();
    EXPECT_EQ(sides.RelationOf(side, local), Relation::Friend);
    EXPECT_EQ(sides.RelationOf(local, side), Relation::Friend);
    game.RunFrames(2);
    console->Execute("ulg");
    game.RunFrames(2);
    // The side goes; its men stay in the level without a side of their own.
    EXPECT_EQ(sides.Count(), before);
}

// The fallen militia of KillAll stay off the squad column: the sides are regrouped when the
// enemies are gone, and a side that takes another's number does not take its dead with it.
TEST_F(ConsoleCommandsInTheVillage, KillAllLeavesTheSquadColumnToTheSquad) {
    const std::vector<Monster*> squad = SquadInNumberOrder();
    ASSERT_EQ(squad.size(), 3u);
    const std::vector<Monster*> enemies = LivingEnemiesOfPlayer();
    ASSERT_FALSE(enemies.empty());
    console->Execute("KillAll");
    PlayUnpaused(game, 5 * 60);
    ASSERT_TRUE(LivingEnemiesOfPlayer().empty());
    RebuildTeams();
    game.RunFrames(2);
    EXPECT_EQ(SquadInNumberOrder(), squad);
    for (const Monster* member : squad)
        EXPECT_NE(MainHudWindow()->PortraitOf(member->Id()), nullptr);
    for (const Monster* enemy : enemies)
        EXPECT_EQ(MainHudWindow()->PortraitOf(enemy->Id()), nullptr) << enemy->Name();
}

// The hire screen offers the named people of the sector, in the order named; a name of nobody
// here is passed over, and names past the sixth are not read.
TEST_F(ConsoleCommandsInTheVillage, HireCharOffersTheNamedPeople) {
    console->Execute(R"(_hirechar Nobody "Ivo Brandt" a b c d ")" + hero->Name() + "\"");
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::HireCharacter));
    auto* hire = dynamic_cast<HireScreen*>(CurrentScreen());
    ASSERT_NE(hire, nullptr);
    const auto& offered = hire->Candidates();
    ASSERT_TRUE(offered[0].Valid);
    EXPECT_EQ(FindMonsterById(offered[0].Character)->Name(), "Ivo Brandt");
    for (std::size_t i = 1; i < offered.size(); ++i) EXPECT_FALSE(offered[i].Valid) << i;
    // The biography and the kit are written in their panels under the row of faces.
    hire->Draw(0);
    const GuiControl& face = *hire->FaceSlot(0);
    for (const TextList* list : {&hire->Biography(), &hire->Equipment()}) {
        EXPECT_GE(list->X, face.X - face.Width);
        EXPECT_GE(list->Y, face.Y + face.Height);
    }
    EXPECT_TRUE(CheatsUsed());
}

TEST_F(ConsoleCommandsInTheVillage, ANetworkGameRefusesTheCheats) {
    FindGameMode()->SetType(GameType::Multiplayer);
    const int money = GameEconomy().Money;
    RunCases({
        {"CheatMoney 99999", "", [&] { return GameEconomy().Money == money; }},
        {"KillAll", "", [] { return !LivingEnemiesOfPlayer().empty(); }},
        // A client may not add pause time; the plain commands run on.
        {"Ap 30", "Only the server can add pause time."},
        {"Say hello", "hello"},
    });
    EXPECT_FALSE(CheatsUsed());
    FindGameMode()->SetType(GameType::Campaign);
}

}  // namespace
}  // namespace w9
