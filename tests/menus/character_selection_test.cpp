// The road of a new campaign's hero on the starter data: the selection screen, the
// questionnaire and the hero's file that the new game reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/application.h"
#include "app/screen_switch.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "gui/edit_box.h"
#include "items/container.h"
#include "items/item.h"
#include "menus/character_creation.h"
#include "menus/character_selection.h"
#include "menus/creation_dialog.h"
#include "menus/load_counts.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_characters.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class CampaignRoadTest : public testing::Test {
protected:
    void OpenSelection() {
        ASSERT_TRUE(game.Start());
        StandInForTheHud();
        game.RunFrames(1);
        game.Press('N');
        game.RunFrames(1);
        game.Press('C');
        game.Press(VirtualKey::Return);  // the difficulty
        game.RunFrames(2);
        ASSERT_NE(Selection(), nullptr);
        game.RunFrames(CandidateCount + 1);  // a candidate a frame
        ASSERT_TRUE(Selection()->Interactive());
    }

    CharacterSelectionScreen* Selection() {
        return dynamic_cast<CharacterSelectionScreen*>(CurrentScreen());
    }
    CreationDialog* Dialog() { return dynamic_cast<CreationDialog*>(CurrentScreen()); }

    void Answer(char key) {
        game.Press(key);
        game.Press(VirtualKey::Return);
        game.RunFrames(1);
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(CampaignRoadTest, ACandidateANicknameAndTheAnswersMakeTheHerosFile) {
    OpenSelection();
    CharacterSelectionScreen& screen = *Selection();
    EXPECT_EQ(screen.Candidates()[0].Name, "Ardan Voss");
    EXPECT_EQ(screen.Candidates()[5].Name, "Tamsin Okoro");
    game.RunFrames(1);
    EXPECT_TRUE(screen.TestButton().Disabled);

    game.Click(839, 300);  // the first candidate, on the right of the line-up
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 0);
    EXPECT_TRUE(screen.TestButton().Disabled);  // no nickname yet
    for (char c : std::string("Hawkeye of Ostry")) game.Type(static_cast<std::uint8_t>(c));
    game.RunFrames(1);
    EXPECT_EQ(screen.Nickname().Text(), "Hawkeye of");  // ten characters at most
    EXPECT_FALSE(screen.TestButton().Disabled);
    EXPECT_TRUE(screen.StartButton().Disabled);  // until the questionnaire was answered once

    game.Press(VirtualKey::Return);  // Test
    game.RunFrames(3);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Installed<Config>::Get().FastStartEnabled);
    ASSERT_GT(Dialog()->Questions().QuestionCount(), 0);
    int first = Dialog()->CurrentShot();
    Answer('1');  // the rifles of the workshop
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_NE(Dialog()->CurrentShot(), first);  // a new picture for each question
    Answer('1');
    Answer('2');
    Answer('2');  // the militia
    EXPECT_EQ(StartFaction(), 1005);
    EXPECT_EQ(CurrentGameMode().Type(), GameType::Campaign);

    TextReader heroFile{GamePath("ActorsINI\\main.ini"), true};
    ASSERT_TRUE(heroFile.HasSource());
    ASSERT_TRUE(heroFile.TestKeyword("Sector"));
    EXPECT_EQ(heroFile.ReadDelimited(), "Village");
    ASSERT_TRUE(heroFile.FindKeyword("Name"));
    EXPECT_EQ(heroFile.ReadDelimited(), "\x01Hawkeye of");

    // The hero, made by the quest program from that file, leads the first squad of the campaign,
    // with the two companions who join him, and stands in the village under the tactical screen.
    EXPECT_EQ(CurrentGameMode().Screen(), ScreenId::MainHud);
    ASSERT_EQ(StratSquads().size(), 1u);
    ASSERT_EQ(StratSquads().front()->MemberCount(), 3);
    SectorActorEntry* hero = FindSectorActorByName("\x01Hawkeye of");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(StratSquads().front()->HasMember(hero->Id.Value));

    // The quests arm him: a rifle and two full magazines, so that his first fire order loads it.
    Monster* armed = MainSelectedCharacter();
    ASSERT_NE(armed, nullptr);
    ASSERT_NE(armed->ItemInHand(), nullptr);
    EXPECT_EQ(armed->ItemInHand()->Type().Name, "AR-7 Rifle");
    int fullMagazines = 0;
    for (const Pocket& pocket : armed->Inventory()->Pockets()) {
        for (const PlacedItem& placed : pocket.Items()) {
            fullMagazines +=
                placed.Held->Kind() == ItemKind::Clip && placed.Held->GetRounds() == 30;
        }
    }
    EXPECT_EQ(fullMagazines, 2);

    // The campaign took the first number of the load counts, and their file says so.
    EXPECT_EQ(game.App().Statistics().GameId, 1);
    TextReader counts{GamePath("fastload.w9h"), true};
    LoadCountList list;
    list.Read(counts);
    EXPECT_EQ(list.LastId(), 1);
}

}  // namespace
}  // namespace w9
