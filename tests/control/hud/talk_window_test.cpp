// Talks with the people of the starter village, answered by injected keys and clicks on the talk
// screen: the farmer's reward, the store opened from a talk, the hire screen offered by the
// innkeeper, and a talk that the closing game ends.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <list>
#include <string>

#include "control/hud/talk_window.h"
#include "control/inventory/shop_window.h"
#include "control/talk.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/item.h"
#include "items/shop_economy.h"
#include "menus/hire_screen.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "render/overlay/font_table.h"
#include "strategy/strategic_map_values.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class TalkTest : public testing::Test {
protected:
    // The villagers come out once the both patrols have fallen.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        for (const QuestGroup& patrol : std::list<QuestGroup>(QuestGroups().Groups()))
            PostQuestEvent(fmt::format("Quest group killed {}", patrol.Id));
        game.RunFrames(2);
    }

    Monster& Villager(const char* name) {
        Monster* villager = FindMonsterByName(name);
        EXPECT_NE(villager, nullptr) << name;
        return *villager;
    }
    void Talk(const char* name) { StartTalk(MainSelectedCharacter()->Id(), Villager(name).Id()); }

    // Clicks on the talk screen's answers: on the first answer's line, or at the panel's corner
    // away from every line. The talk screen is laid out on 800 x 600 units.
    void ClickFirstAnswer() {
        game.Click(static_cast<int>(40 * ScreenScaleX()),
                   static_cast<int>(473 * ScreenScaleY()) + 4);
    }
    void ClickToGoOn() { game.Click(ScreenWidth() - 12, ScreenHeight() - 6); }
    void PressKey(int key) { game.Press(key); }
    bool LogHas(std::string_view line) {
        // The map was not opened: its quest log keeps the lines whole until a map lays them out.
        const auto& lines = FindStrategicMapValues()->WaitingMessages;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& entry) { return entry.first == line; });
    }

    GameHarness game{BakedGameOptions()};
};

// The keys of the answers, on a window of the talk screen filled by hand.
TEST_F(TalkTest, KeysAnswerByNumberOrBySelectionAndGoOnWithoutAnswers) {
    ASSERT_TRUE(SwitchScreen(ScreenId::Talk));
    TalkWindow* window = CurrentTalkWindow();
    ASSERT_NE(window, nullptr);
    window->Open(Villager("Hanne Vos").Id(), MainSelectedCharacter()->Id());
    window->ShowChoices({"One", "Two", "Three"});

    struct Case {
        int Key;
        bool Handled;
        bool Answered;
        int Chosen;  // -1: none
    };
    const Case cases[] = {
        {VirtualKey::Digit0 + 4, false, false, -1},  // past the answers: nothing
        {VirtualKey::Return, true, false, -1},       // nothing selected: Enter waits
        {VirtualKey::Space, true, false, -1},       {VirtualKey::Down, true, false, 0},
        {VirtualKey::Down, true, false, 1},         {VirtualKey::Up, true, false, 0},
        {VirtualKey::Return, true, true, 0},        {VirtualKey::Digit0 + 3, true, true, 2},
        {VirtualKey::Digit0 + 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        window->ClearAnswer();
        EXPECT_EQ(window->OnKey(c.Key), c.Handled);
        EXPECT_EQ(window->AnswerGiven(), c.Answered);
        EXPECT_EQ(window->ChosenIndex().value_or(-1), c.Chosen);
    }

    window->ShowContinue("...");
    window->ClearAnswer();
    EXPECT_TRUE(window->OnKey(VirtualKey::Return));
    EXPECT_TRUE(window->AnswerGiven());

    // The scroller shows from the second line of the history on; the wheel does nothing while
    // it is hidden.
    window->Draw(0);
    EXPECT_TRUE(window->Scroller().Hidden);
    window->AddHistoryLine("Hanne Vos: Good day.", TalkWindow::SpeakerColour);
    window->Draw(0);
    EXPECT_TRUE(window->Scroller().Hidden);
    float offset = window->History()->ScrollOffset;
    window->OnMouseWheel(3);
    EXPECT_EQ(window->History()->ScrollOffset, offset);
    for (int i = 0; i < 80; ++i) window->AddHistoryLine("More talk.", TalkWindow::SpeakerColour);
    window->Draw(0);
    EXPECT_FALSE(window->Scroller().Hidden);
    EXPECT_LT(window->History()->LineCount(), TalkWindow::HistoryLimit);
    // The newest line shows: the history is scrolled to its foot.
    EXPECT_LT(window->History()->ScrollOffset, 0);
}

// The two faces keep to their places: the other's beside the history, clear of where its lines
// and the answers start, and the player's inside the screen, above the plate of his name.
TEST_F(TalkTest, TheFacesLeaveTheTextsClear) {
    ASSERT_TRUE(SwitchScreen(ScreenId::Talk));
    TalkWindow* window = CurrentTalkWindow();
    ASSERT_NE(window, nullptr);
    Monster& partner = Villager("Hanne Vos");
    Monster& player = *MainSelectedCharacter();
    window->Open(partner.Id(), player.Id());
    window->AddHistoryLine("Hanne Vos: Good day.", TalkWindow::SpeakerColour);
    window->ShowChoices({"One", "Two"});
    std::optional<SpriteRect> other = window->FaceRectOf(false);
    std::optional<SpriteRect> own = window->FaceRectOf(true);
    ASSERT_TRUE(other && own) << "both have faces";
    EXPECT_GT(other->Width(), 0);
    EXPECT_LE(other->Right, static_cast<float>(window->History()->X));
    EXPECT_LE(other->Bottom, static_cast<float>(window->Choices()->Y));
    EXPECT_GT(own->Width(), 0);
    EXPECT_LE(own->Right, static_cast<float>(ScreenWidth()));
    EXPECT_LE(own->Bottom, static_cast<float>(ScreenHeight()));
    const int longestAnswer = std::max(GetTextWidth("1) One", 2), GetTextWidth("2) Two", 2));
    EXPECT_GE(own->Left, static_cast<float>(window->Choices()->X + longestAnswer));
    window->Draw(0.016f);
}

// The reward taken by its number, then a key to go on after her thanks.
TEST_F(TalkTest, TheFarmersRewardIsTakenThroughTheTalkWindow) {
    Monster& farmer = Villager("Hanne Vos");
    ASSERT_EQ(farmer.RoomName(), "Farmer");
    PressKey(VirtualKey::Digit0 + 1);  // "We'll take it."
    PressKey(VirtualKey::Space);       // goes on after her thanks: the talk ends
    Talk("Hanne Vos");

    EXPECT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    EXPECT_FALSE(FindPause()->HardPause());
    EXPECT_FALSE(IsTalkRunning());
    EXPECT_TRUE(LogHas("Hanne Vos paid the squad 3000$ for freeing Ashgrove."));
}

// A click on the first answer of the storekeeper opens the store once the talk is over.
TEST_F(TalkTest, TheStorekeeperOpensTheStoreAfterTheTalk) {
    ClickFirstAnswer();  // "Show me what you have."
    Talk("Wendel Marsh");
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::Shop));
    auto* shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->TradersShop(), nullptr);
    EXPECT_EQ(shop->TradersShop()->Name, "Ashgrove Store");
    EXPECT_FALSE(FindPause()->HardPause());
}

// The innkeeper's two candidates show on the hire screen; the second is chosen and joins.
TEST_F(TalkTest, TheInnkeeperOffersTwoForHire) {
    PressKey(VirtualKey::Digit0 + 1);  // "Let me see them."
    ClickToGoOn();
    Talk("Jory Teller");
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::HireCharacter));
    auto* hire = dynamic_cast<HireScreen*>(CurrentScreen());
    ASSERT_NE(hire, nullptr);
    game.RunFrames(1);
    EXPECT_EQ(hire->Selection(), 0);  // the first is selected on the first frame
    const auto& candidates = hire->Candidates();
    ASSERT_TRUE(candidates[0].Valid && candidates[1].Valid);
    EXPECT_FALSE(candidates[2].Valid);
    EXPECT_EQ(FindMonsterById(candidates[0].Character)->Name(), "Kasia Lind");
    EXPECT_EQ(candidates[1].Equipment,
              "Carries: P-9 Pistol, P-9 Magazine, Field Medikit, Field Medikit");

    const GuiControl& second = *hire->FaceSlot(1);
    game.Click(second.X + 10, second.Y + 10);
    game.RunFrames(1);
    EXPECT_EQ(hire->Selection(), 1);
    const GuiControl& ok = *hire->OkButton();
    game.Click(ok.X + ok.Width / 2, ok.Y + ok.Height / 2);
    game.RunFrames(3);
    EXPECT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    const auto& party = Quests().Party().Members();
    EXPECT_NE(std::find(party.begin(), party.end(), "Dario Fenn"), party.end());
    EXPECT_EQ(std::find(party.begin(), party.end(), "Kasia Lind"), party.end());
}

// The game closes while the farmer waits for an answer: the talk ends without one.
TEST_F(TalkTest, ATalkEndsWhenTheGameCloses) {
    game.CloseWindow();
    Talk("Hanne Vos");
    EXPECT_FALSE(IsTalkRunning());
    EXPECT_FALSE(LogHas("Hanne Vos paid the squad 3000$ for freeing Ashgrove."));
}

}  // namespace
}  // namespace w9
