// The end of the village fight: when the last man of both patrols has fallen, the hero says that
// the village is won, once, and the game goes on for the bodies to be searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "control/hud/phrase_balloon.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "monster/monster.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;
constexpr std::string_view VillageWonLine = "The village is ours.";

// How many balloons of the current window carry the line that the village is won.
int VillageWonBalloons() {
    GuiWindow* window = CurrentWindow();
    if (!window) return 0;
    int count = 0;
    for (std::size_t i = 0; i < window->Children.Size(); ++i) {
        auto* balloon = dynamic_cast<PhraseBalloon*>(window->Children.At(i));
        if (!balloon) continue;
        for (const TextList::Line& line : balloon->Text.Lines())
            if (line.Source.starts_with(VillageWonLine)) ++count;
    }
    return count;
}

void Kill(const std::vector<Monster*>& characters) {
    for (Monster* character : characters) character->Die();
}

// Kills both patrols, the last man on his own: the line comes with him and not before. (Balloons
// count down as they are drawn, and nothing is drawn here, so those said before stay.)
void WinTheVillage(GameHarness& game) {
    const int before = VillageWonBalloons();
    PlayUnpaused(game, FramesPerSecond);
    std::vector<Monster*> enemies = LivingEnemiesOfPlayer();
    ASSERT_EQ(enemies.size(), 8u);

    // One whole patrol and all but one man of the other: the fight is not over.
    std::vector<Monster*> north = NorthPatrol();
    ASSERT_EQ(north.size(), 4u);
    Kill(north);
    PlayUnpaused(game, FramesPerSecond);
    std::vector<Monster*> rest = LivingEnemiesOfPlayer();
    ASSERT_EQ(rest.size(), 4u);
    Kill({rest.begin(), rest.end() - 1});
    PlayUnpaused(game, 2 * FramesPerSecond);
    EXPECT_EQ(VillageWonBalloons(), before);

    Kill({rest.back()});
    PlayUnpaused(game, FramesPerSecond);
    EXPECT_EQ(VillageWonBalloons(), before + 1);
    EXPECT_TRUE(LivingEnemiesOfPlayer().empty());
    // The game goes on: still the village, and the line is not said again.
    PlayUnpaused(game, 3 * FramesPerSecond);
    EXPECT_FALSE(FindGameMode()->Screen() == ScreenId::MainMenu);
    EXPECT_EQ(VillageWonBalloons(), before + 1);
}

TEST(VillageWonTest, TheHeroSaysTheVillageIsWonOnceTheLastMilitiamanFalls) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    {
        SCOPED_TRACE("first campaign");
        ASSERT_NO_FATAL_FAILURE(WinTheVillage(game));
    }
    // A second campaign in the same run: its patrols' groups are numbered on from the first's.
    FindGameMode()->SetType(GameType::Campaign);
    game.App().PostNewGame();
    game.RunFrames(3);
    SCOPED_TRACE("second campaign");
    ASSERT_NO_FATAL_FAILURE(WinTheVillage(game));
}

}  // namespace
}  // namespace w9
