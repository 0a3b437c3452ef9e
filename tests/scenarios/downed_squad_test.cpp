// A squad that has nobody left standing loses the game: a lone hero who is down, with his
// companions dead, lies in the field for a few seconds and the game then ends as on his death,
// while a companion who still stands keeps it going. The pose slider shows a man who is down
// lying, though the pose he fell from is kept.
#include <gtest/gtest.h>

#include "app/application.h"
#include "control/hud/main_hud.h"
#include "gui/scroll_bar.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

// Leaves a twentieth of the health: below the tenth at which a man goes down, above death.
void BringDown(Monster& man) {
    MonsterBody& body = man.Body();
    body.ApplyWound(-1, 0, BodyPart::Torso, body.Health - 0.05f * body.MaxHealth, 0);
}

// Frames played until the tactical screen closes, at most the limit.
int FramesUntilTheGameEnds(GameHarness& game, int limit) {
    int frames = 0;
    for (; frames < limit && FindGameMode()->Screen() == ScreenId::MainHud; ++frames)
        PlayUnpaused(game, 1);
    return frames;
}

TEST(DownedSquadTest, ALoneHeroWhoIsDownLosesTheGameAfterHisFallIsSeen) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    for (Monster* member : PlayerParty())
        if (member != hero) member->RequestDeath();
    PlayUnpaused(game, 2 * FramesPerSecond);
    ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainHud) << "the hero still stands";

    BringDown(*hero);
    PlayUnpaused(game, FramesPerSecond);
    ASSERT_TRUE(hero->IsIncapacitated());
    ASSERT_FALSE(hero->IsDead());
    ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainHud) << "his fall is seen first";
    MainHud* hud = MainHudWindow();
    ASSERT_TRUE(hud && MainSelectedCharacter() == hero);
    EXPECT_EQ(hero->CurrentPose(), Pose::Stand);
    EXPECT_EQ(ShownPoseIndex(*hero), 0);
    EXPECT_EQ(static_cast<ScrollBar&>(*hud->Slot(HudSlot::PoseSlider)).Position, 0.0f);

    // Down for three seconds of game time in all, one of them played above.
    int frames = FramesUntilTheGameEnds(game, 10 * FramesPerSecond);
    EXPECT_GE(frames, 2 * FramesPerSecond - 3);
    EXPECT_LE(frames, 2 * FramesPerSecond + 3);
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HeroDeath);
    EXPECT_FALSE(hero->IsDead());
}

TEST(DownedSquadTest, ACompanionWhoStandsKeepsTheGameGoingUntilHeIsDownToo) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    BringDown(*party[0]);
    BringDown(*party[1]);
    PlayUnpaused(game, 6 * FramesPerSecond);
    ASSERT_TRUE(party[0]->IsIncapacitated() && party[1]->IsIncapacitated());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    EXPECT_EQ(game.App().EndKind(), EndOfGame::None);

    ASSERT_FALSE(party[2]->IsIncapacitated());
    BringDown(*party[2]);
    int frames = FramesUntilTheGameEnds(game, 10 * FramesPerSecond);
    EXPECT_LE(frames, 3 * FramesPerSecond + 3);
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HeroDeath);
}

}  // namespace
}  // namespace w9
