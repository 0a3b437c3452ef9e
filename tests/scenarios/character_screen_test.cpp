// The character screen on a campaign of the baked starter data: opened on the hero, its column and
// tables show the party as the game holds it, the figure turns and steps through its animations,
// and Escape leads back to the tactical screen.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "control/inventory/character_model_view.h"
#include "control/inventory/item_panels.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/skills/skill_set.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "strategy/screens/character_info_screen.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

std::string CellText(const TextTable& table, int column, int row) {
    const auto* text = std::get_if<std::string>(&table.Cell(column, row));
    return text ? *text : std::string();
}

class CharacterScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
        ASSERT_EQ(hero->Id().Value, 0);
    }

    // The screen as the mercenary's context menu opens it.
    CharacterInfoScreen* OpenOnHero() {
        OpenCharacterInfo(hero);
        game.RunFrames(3);
        return dynamic_cast<CharacterInfoScreen*>(CurrentScreen());
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;
};

TEST_F(CharacterScreenTest, TheScreenOpensOnTheHeroWithThePartysValues) {
    CharacterInfoScreen* screen = OpenOnHero();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(FindPause()->AutoPause());

    // The hero heads the column, then every companion.
    std::vector<Monster*> party = PlayerParty();
    ASSERT_FALSE(screen->Listed().empty());
    EXPECT_EQ(screen->Listed().front(), hero->Id());
    EXPECT_EQ(screen->Listed().size(), party.size());
    EXPECT_EQ(screen->Selected(), hero->Id());

    // The tables are the hero's skills as they stand, the first one in its order.
    const TextTable& skills = screen->FirstSkills();
    ASSERT_EQ(skills.RowCount(), static_cast<int>(FirstSkillRows.size()));
    for (int row = 0; row < skills.RowCount(); ++row) {
        int skill = FirstSkillRows[static_cast<std::size_t>(row)];
        EXPECT_EQ(CellText(skills, 0, row), GetSkillDisplayName(skill)) << row;
        EXPECT_EQ(CellText(skills, 1, row), std::to_string(hero->Skills().Values[skill])) << row;
        const HintText* note = skills.FindCellNote(row, 0);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->Text, GetSkillDescription(skill));
    }
    EXPECT_EQ(screen->SecondSkills().RowCount(), static_cast<int>(SecondSkillRows.size()));
    EXPECT_EQ(screen->Statistics().RowCount(), 9);
    EXPECT_EQ(CellText(screen->NickName(), 0, 0), hero->Stats().NickName());

    // Another panel's character fills the tables anew.
    if (party.size() > 1) {
        MonsterId other = screen->Listed()[1];
        screen->Select(other);
        game.RunFrames(1);
        Monster* companion = FindMonsterById(other);
        ASSERT_NE(companion, nullptr);
        EXPECT_EQ(CellText(screen->FirstSkills(), 1, 0),
                  std::to_string(companion->Skills().Values[FirstSkillRows[0]]));
    }

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    EXPECT_EQ(MainSelectedCharacter(), hero);
}

TEST_F(CharacterScreenTest, TheInventoryKeyOpensTheSelectedCharactersPockets) {
    CharacterInfoScreen* screen = OpenOnHero();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(IsInventoryOpen());
    game.Press('I');
    game.RunFrames(1);
    EXPECT_TRUE(IsInventoryOpen());
    EXPECT_EQ(MainSelectedCharacter(), hero);
    game.Press('I');
    game.RunFrames(1);
    EXPECT_FALSE(IsInventoryOpen());
}

TEST_F(CharacterScreenTest, APanelsSleepButtonPutsTheTiredOfItsSquadToSleepAndWakesThem) {
    CharacterInfoScreen* screen = OpenOnHero();
    ASSERT_NE(screen, nullptr);
    GuiControl* sleep = screen->SleepButton(hero->Id());
    ASSERT_NE(sleep, nullptr);
    ASSERT_FALSE(sleep->Hidden);
    EXPECT_FALSE(sleep->Checked);
    hero->Body().StrategicEnergy = hero->Body().MaxEnergy / 4;
    ClickControl(*sleep);
    game.RunFrames(1);
    EXPECT_TRUE(hero->Body().Sleeping);
    EXPECT_TRUE(sleep->Checked);
    // Rested enough, the hero wakes with the second click.
    hero->Body().StrategicEnergy = hero->Body().MaxEnergy;
    ClickControl(*sleep);
    game.RunFrames(1);
    EXPECT_FALSE(hero->Body().Sleeping);
    EXPECT_FALSE(sleep->Checked);
}

TEST_F(CharacterScreenTest, TheFigureTurnsZoomsWithinItsRangeAndStepsThroughItsAnimations) {
    CharacterInfoScreen* screen = OpenOnHero();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->Figure(), nullptr);
    CharacterModelView* view = screen->ModelView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(screen->FigureAnimation(), 0);
    float yaw = view->Yaw;
    game.RunFrames(10);
    EXPECT_NE(view->Yaw, yaw);

    // Seven right clicks come round to standing at ease.
    for (std::size_t i = 1; i <= FigureAnimations.size(); ++i) {
        screen->CycleFigureAnimation();
        EXPECT_EQ(screen->FigureAnimation(), static_cast<int>(i % FigureAnimations.size()));
    }
    screen->ToggleFigureTurn();
    EXPECT_EQ(view->TurnSpeed, 0);
    yaw = view->Yaw;
    game.RunFrames(5);
    EXPECT_EQ(view->Yaw, yaw);

    for (int notch = 0; notch < 20; ++notch) {
        game.Events().Push(MouseEvent{MouseMessage::Move, ScreenWidth() / 6, ScreenHeight() / 3});
        game.RunFrames(1);
        screen->OnMouseWheel(-1);
    }
    EXPECT_FLOAT_EQ(view->Zoom, NearestFigureZoom);
    for (int notch = 0; notch < 20; ++notch) screen->OnMouseWheel(1);
    EXPECT_FLOAT_EQ(view->Zoom, FarthestFigureZoom);
}

}  // namespace
}  // namespace w9
