// The game's console commands as typed into the console.
#include "menus/console/console_commands.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/installed.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "gui/gui_fixture.h"
#include "gui/message_log.h"
#include "menus/console_window.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "quest/global_sides.h"
#include "scene/sky/sky_system.h"
#include "support/quest_records.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

TEST(ConsoleSkills, NamesAreFoundInAnyLetterCase) {
    EXPECT_EQ(FindConsoleSkill("skHP"), 0);
    EXPECT_EQ(FindConsoleSkill("skhp"), 0);
    EXPECT_EQ(FindConsoleSkill("SKTRADE"), 25);
    EXPECT_EQ(FindConsoleSkill("skShooting"), 13);
    EXPECT_FALSE(FindConsoleSkill("skShoot").has_value());
    EXPECT_FALSE(FindConsoleSkill("").has_value());
    EXPECT_EQ(ConsoleSkillName(26), "");
    EXPECT_EQ(ConsoleSkillName(-1), "");
}

TEST(ConsoleWords, AreJoinedFromTheFirstAsked) {
    std::vector<std::string> words = {"throw", "Door", "opened"};
    EXPECT_EQ(JoinConsoleWords(words, 1, " "), "Door opened");
    EXPECT_EQ(JoinConsoleWords(words, 1, ""), "Dooropened");
    EXPECT_EQ(JoinConsoleWords(words, 3, " "), "");
}

class ConsoleCommandsTest : public test::GuiFixture {
protected:
    test::QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    ConsoleCommandsTest() { RegisterConsoleCommands(console); }

    const std::string& LastPrinted() const { return console.Output().Lines().back().Source; }

    Installed<GameMode> mode;
    Installed<Config> config;
    Installed<GameComplexity> complexity;
    Installed<SectorRoster> roster;
    Installed<ConsoleRecord> record;
    Console& console = *(record->Window = std::make_unique<Console>());
};

TEST_F(ConsoleCommandsTest, SwitchesFlipTheirSettingAndTellTheNewState) {
    bool start = config->UseForceMiss;
    console.Execute("switch3percent");
    EXPECT_EQ(config->UseForceMiss, !start);
    EXPECT_EQ(LastPrinted(), start ? "3% OFF" : "3% ON");
    console.Execute("SWITCH3PERCENT");
    EXPECT_EQ(config->UseForceMiss, start);
    EXPECT_EQ(LastPrinted(), start ? "3% ON" : "3% OFF");

    bool prob = complexity->Flag(ComplexityFlag::ShowHitProbability);
    console.Execute("Prob");
    EXPECT_EQ(complexity->Flag(ComplexityFlag::ShowHitProbability), !prob);
    EXPECT_EQ(LastPrinted(), prob ? "Show prob OFF" : "Show prob ON");
}

TEST_F(ConsoleCommandsTest, CommandsWithoutTheirWordsSayHowToUseThem) {
    console.Execute("throw");
    EXPECT_EQ(LastPrinted(), "Usage: throw \"quest event\"");
    console.Execute("Sensitivity");
    EXPECT_EQ(LastPrinted(), "Usage: SENSITIVITY <float value>");
    console.Execute("Sensitivity fast");
    EXPECT_EQ(LastPrinted(), "Usage: SENSITIVITY <float value>");
    console.Execute("CheatMoney");
    EXPECT_EQ(LastPrinted(), ">CHEATMONEY: <NEWVALUE>");
    console.Execute("CheatSkill skHP");
    EXPECT_EQ(LastPrinted(), ">CHEATSKILL: <SKILLNAME> <NEWVALUE>");
    console.Execute("DisplayMercPhrase \"Hello\" 2");
    EXPECT_EQ(LastPrinted(), "Usage: DisplayMercPhrase \"Phrase\" DelayTime Color Pause");
    console.Execute("getskill skNothing");
    EXPECT_EQ(LastPrinted(), "Incorrect skill name");
    console.Execute("getskill skHP more");
    EXPECT_EQ(LastPrinted(), ">GETSKILL: <SKILLNAME>");
}

// Numbers from the console are cut to what their tables hold, and codes of no side are refused.
TEST_F(ConsoleCommandsTest, NumbersOutsideTheirRangeAreCutOrRefused) {
    Installed<ConsoleInfo> log;
    struct Case {
        const char* Line;
        int Capacity;
    };
    // A count below one is refused, and the console says so.
    for (Case c : {Case{"ConsLines 12", 12}, Case{"ConsLines 99", 40}, Case{"ConsLines -5", 40},
                   Case{"ConsLines 0", 40}, Case{"ConsLines many", 40}, Case{"ConsLines", 40},
                   Case{"ConsLines 3", 3}}) {
        console.Execute(c.Line);
        EXPECT_EQ(log->Capacity(), c.Capacity) << c.Line;
    }
    console.Execute("ConsLines -1");
    EXPECT_EQ(LastPrinted(), "ConsLines: the count is a number from 1 to 40");

    ResetGlobalRelations();
    SetGlobalRelation(1001, 1006, Relation::Friend);
    console.Execute("glb_relation 1001 1006");
    EXPECT_EQ(GetGlobalRelation(1001, 1006), Relation::Enemy);
    EXPECT_EQ(GetGlobalRelation(1006, 1001), Relation::Enemy);
    console.Execute("glb_relation 1001 2006");
    console.Execute("glb_relation 994 1006");
    EXPECT_EQ(LastPrinted(), "glb_relation: the side codes run from 1001 to 1007");
    console.Execute("glb_relation 1006 1001 1005");
    EXPECT_EQ(GetGlobalRelation(1001, 1006), Relation::Enemy);
    ResetGlobalRelations();
}

TEST_F(ConsoleCommandsTest, TheGreetingIsGivenOnceAndCheatsMarkTheGame) {
    console.Execute("dev_mode");
    console.Execute("dev_mode");
    EXPECT_EQ(LastPrinted(), "Already in developer mode!");
    console.Execute("getskill");
    EXPECT_EQ(LastPrinted().rfind("<Select skill:skHP skEnergy ", 0), 0u);
    EXPECT_TRUE(CheatsUsed());
}

TEST_F(ConsoleCommandsTest, TheSkyTakesTheNamedSizesOnly) {
    Installed<GameSky> sky;
    console.Execute("sky scale 2.5");
    console.Execute("sky max_height 300");
    console.Execute("sky Size 10");  // names are compared exactly
    EXPECT_EQ(sky->Settings.Scale, 2.5f);
    EXPECT_EQ(sky->Settings.MaxHeight, 300.0f);
    EXPECT_EQ(sky->Settings.Size, SkySettings{}.Size);

    config->ShowVideo = false;
    console.Execute("showvideo");
    EXPECT_EQ(LastPrinted(), "MainConfig.ShowVideo = false");
}

TEST_F(ConsoleCommandsTest, SetNearSendsTheSelectedCharacterToTheHero) {
    Installed<MonsterRegistry> registry;
    FreeSectorActorList();
    auto enlist = [&](const Vector3& at, std::string_view iniName) -> Monster& {
        Monster& character = registry->Create(at, "Merc", true);
        character.SetIniName(iniName);
        SectorActorEntry entry;
        entry.Id = character.Id();
        SectorActors().Add(std::move(entry));
        return character;
    };
    Monster& other = enlist({-5, 0, 1}, "Ivo");
    Monster& hero = enlist({1, 0, 1}, "Main");
    Monster& merc = enlist({11, 0, 1}, "Maren");

    // Without a level the first spot on the ring lies toward the character, two metres out.
    SelectMainCharacter(&merc);
    console.Execute("setnear");
    EXPECT_NEAR(merc.GetQueuedEndPosition().X, 3, 1e-4f);
    EXPECT_NEAR(merc.GetQueuedEndPosition().Z, 1, 1e-4f);
    EXPECT_NEAR(other.GetQueuedEndPosition().X, -5, 1e-4f);

    // The hero selected, nobody goes anywhere.
    SelectMainCharacter(&hero);
    console.Execute("setnear");
    EXPECT_NEAR(hero.GetQueuedEndPosition().X, 1, 1e-4f);
    SelectMainCharacter(nullptr);
    FreeSectorActorList();
}

TEST_F(ConsoleCommandsTest, UnconMeKnocksTheSelectedCharacterOut) {
    Installed<MonsterRegistry> registry;
    Monster& merc = registry->Create({}, "Merc", true);
    merc.Body().MaxEnergy = 80;
    SelectMainCharacter(&merc);
    console.Execute("UnconMe");
    EXPECT_TRUE(merc.IsIncapacitated());
    EXPECT_FLOAT_EQ(merc.Body().Energy, -80);
    EXPECT_FALSE(merc.IsDead());
    SelectMainCharacter(nullptr);
}

}  // namespace
}  // namespace w9
