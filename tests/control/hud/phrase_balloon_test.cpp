#include <gtest/gtest.h>

#include "control/hud/phrase_balloon.h"
#include "gui/gui_window.h"

namespace w9 {
namespace {

TEST(PhraseBalloon, FiftyCharactersTakeTheSmallBubble) {
    EXPECT_EQ(PhraseBalloon::BackgroundFor(std::string(50, 'a')), "Main\\LastPhrase.w9b");
    EXPECT_EQ(PhraseBalloon::BackgroundFor(std::string(51, 'a')), "Main\\LastPhraseBig.w9b");
}

TEST(PhraseBalloon, ANewBalloonWaitsForThoseOnShowThenShowsForItsTime) {
    GuiWindow window(0);
    EXPECT_FLOAT_EQ(BalloonQueueTime(window), 0);

    auto* first = window.AddControl(std::make_unique<PhraseBalloon>(nullptr, "Cover me", false));
    first->WaitTime = 0;
    first->ShowTime = 3;
    first->Hidden = false;
    first->Draw(0.1f);
    for (int i = 0; i < 9; ++i) first->Draw(0.1f);
    EXPECT_NEAR(BalloonQueueTime(window), 2.0f, 1e-4f);

    float wait = BalloonQueueTime(window);
    auto* second = window.AddControl(std::make_unique<PhraseBalloon>(nullptr, "Moving", false));
    second->WaitTime = wait;
    second->ShowTime = 2;
    second->Hidden = true;
    // A third one made while the second waits waits only for the first.
    EXPECT_NEAR(BalloonQueueTime(window), 2.0f, 1e-4f);

    for (int i = 0; i < 21; ++i) {
        first->Draw(0.1f);
        second->Draw(0.1f);
    }
    EXPECT_TRUE(first->Hidden);
    EXPECT_FALSE(second->Hidden);
    for (int i = 0; i < 21; ++i) second->Draw(0.1f);
    EXPECT_TRUE(second->Hidden);
    EXPECT_FLOAT_EQ(second->WaitTime, 0);
    second->Draw(5.0f);
    EXPECT_TRUE(second->Hidden);  // a finished balloon never shows again
}

TEST(PhraseBalloon, AClickClosesItAndANewOneDoesNotWaitForIt) {
    GuiWindow window(0);
    auto* shown = window.AddControl(std::make_unique<PhraseBalloon>(nullptr, "Hold", false));
    shown->WaitTime = 0;
    shown->ShowTime = 5;
    shown->Hidden = false;
    ClickControl(*shown);
    EXPECT_TRUE(shown->Hidden);
    EXPECT_FLOAT_EQ(BalloonQueueTime(window), 0);
}

}  // namespace
}  // namespace w9
