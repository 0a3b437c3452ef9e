// The game functions that talk to the player and change what is shown, each run on the starter
// campaign: message boxes built line by line, the quest log, the HUD's hint line, balloons, the
// hire screen, the outro, a character's model, the item levels and the shops' books.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "control/hud/main_hud.h"
#include "control/hud/phrase_balloon.h"
#include "core/base/installed.h"
#include "gui/message_box.h"
#include "gui/message_log.h"
#include "items/item.h"
#include "items/shop_economy.h"
#include "menus/hire_screen.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "quest/game_function_call.h"
#include "quest/quest_events.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "quest/subtitles.h"
#include "strategy/strategic_map_values.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int Notice = 55, Question = 56, StartBox = 57, NewLine = 58, Append = 59, ShowBox = 60;
constexpr int Speech = 61, VoicedBalloon = 62, TimedBalloon = 63, Assert = 64, HudHint = 66;
constexpr int PaidToShops = 99, PaidByShops = 100, OfferHire = 101, QuestLogLine = 150;
constexpr int PriceFactor = 151, Outro = 155, ChangeModel = 158, ReloadAutoCamera = 176;
constexpr int FirstLevel = 185, SecondLevel = 186, InHandCondition = 189, RestoreInHand = 190;

class MessageFunctionsTest : public testing::Test {
protected:
    // The villagers and the two at the inn come out once the both patrols have fallen.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        for (const QuestGroup& patrol : std::list<QuestGroup>(QuestGroups().Groups()))
            PostQuestEvent(fmt::format("Quest group killed {}", patrol.Id));
        game.RunFrames(2);
    }

    template <typename... Arguments>
    ScriptValue Call(int code, Arguments... arguments) {
        return CallGameFunction(Quests(), code, arguments...);
    }
    std::vector<std::string> BoxHistoryOldestFirst() {
        const auto& history = Quests().Messages().History();
        return {history.rbegin(), history.rend()};
    }
    std::vector<const PhraseBalloon*> Balloons() {
        std::vector<const PhraseBalloon*> balloons;
        GuiWindow* screen = CurrentScreen();
        for (std::size_t i = 0; screen && i < screen->Children.Size(); ++i)
            if (auto* b = dynamic_cast<const PhraseBalloon*>(screen->Children.At(i)))
                balloons.push_back(b);
        return balloons;
    }

    GameHarness game{BakedGameOptions()};
};

// Each box is answered by a key queued before it opens: Enter for OK or Yes, Escape for No.
TEST_F(MessageFunctionsTest, BoxesAreBuiltLineByLineAndAnswerTheirButton) {
    using Lines = std::vector<std::string>;
    game.Press(VirtualKey::Return);
    Call(NewLine, "a");
    Call(Append, "b");
    Call(NewLine, "c");
    EXPECT_EQ(Call(ShowBox).AsInt(), BoxAnswer::Ok);
    EXPECT_EQ(BoxHistoryOldestFirst(), (Lines{"", "ab", "c"}));

    // A line pending without a box is dropped when the box is made.
    game.Press(VirtualKey::Return);
    Call(Append, "a");
    Call(NewLine, "b");
    EXPECT_EQ(Call(ShowBox).AsInt(), BoxAnswer::Ok);
    EXPECT_EQ(BoxHistoryOldestFirst(), (Lines{"", "b"}));

    game.Press(VirtualKey::Escape);
    Call(StartBox, BoxAnswer::Yes | BoxAnswer::No);
    Call(NewLine, "Go on?");
    EXPECT_EQ(Call(ShowBox).AsInt(), BoxAnswer::No);
    EXPECT_EQ(BoxHistoryOldestFirst(), (Lines{"Go on?"}));
    EXPECT_FALSE(Quests().Messages().BuildingBox());

    // A pending line holds no more than its limit.
    Call(NewLine, std::string(1000, 'x').c_str());
    Call(Append, std::string(100, 'y').c_str());
    game.Press(VirtualKey::Return);
    Call(ShowBox);
    EXPECT_EQ(Quests().Messages().History().front().size(), ScriptMessages::MaxLineLength);

    game.Press(VirtualKey::Return);
    Call(Notice, "Noted.");
    game.Press(VirtualKey::Return);
    EXPECT_EQ(Call(Question, "Yes?").AsInt(), 1);
    game.Press(VirtualKey::Escape);
    EXPECT_EQ(Call(Question, "Yes?").AsInt(), 0);

    // The program's own check goes to the system's box, which answers by itself.
    Call(Assert, "the bridge is gone");
    ASSERT_FALSE(game.Dialogs().Asked.empty());
    EXPECT_EQ(game.Dialogs().Asked.back().Caption, "W9 Quest system assert");
}

TEST_F(MessageFunctionsTest, TheQuestLogKeepsItsNewestLinesAndTheHudShowsAHint) {
    for (int i = 1; i <= 31; ++i) Call(QuestLogLine, ("Line " + std::to_string(i)).c_str());
    // The map has not been opened: its log keeps the lines until a map window lays them out.
    const auto& waiting = FindStrategicMapValues()->WaitingMessages;
    ASSERT_EQ(waiting.size(), StrategicMapValues::MessagesKept - 1u);
    EXPECT_EQ(waiting.front().first, "Line 3");
    EXPECT_EQ(waiting.back().first, "Line 31");
    EXPECT_EQ(Installed<ConsoleInfo>::Get().Lines().back().Text, "Line 31");

    ASSERT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    Call(HudHint, "Search the bodies.", static_cast<int>(0xFFFFFF00u));
    const TextList& hint = MainHudWindow()->ScriptText();
    ASSERT_EQ(hint.LineCount(), 1);
    EXPECT_EQ(hint.Lines()[0].Source, "Search the bodies.");
    EXPECT_EQ(hint.Lines()[0].Colour, 0xFFFFFF00u);
}

TEST_F(MessageFunctionsTest, BalloonsShowForTheirSoundOrTheirSecondsAndMayPause) {
    SetSubtitles({{"GUI\\Pause1.wav", "Ready when you are."}});
    const std::string hero = MainSelectedCharacter()->Name();
    const std::size_t before = Balloons().size();  // the hero's word on the village won
    Call(Speech, "GUI\\Pause1.wav");
    Call(VoicedBalloon, hero.c_str(), "Unheard.", "GUI\\Pause1.wav", -1, 0);
    Call(TimedBalloon, hero.c_str(), "Five seconds.", 5, -1, 1);
    Call(TimedBalloon, "Nobody Here", "Lost.", 5, -1, 1);
    std::vector<const PhraseBalloon*> balloons = Balloons();
    ASSERT_EQ(balloons.size(), before + 2);
    EXPECT_EQ(balloons[before]->Text.Lines()[0].Source, "Ready when you are.");
    EXPECT_FLOAT_EQ(balloons[before]->ShowTime, 2.0f);  // a short sound shows for two seconds
    EXPECT_FLOAT_EQ(balloons[before + 1]->ShowTime, 5.0f);
    EXPECT_TRUE(FindPause()->HardPause());
    // A sound name that leaves the sounds' folder plays nothing.
    Call(Speech, "..\\..\\settings.ini");
}

TEST_F(MessageFunctionsTest, HireScreenOutroModelAndTheAutomaticCamera) {
    Call(OfferHire, "Nobody", "", "Dario Fenn", "Kasia Lind");
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::HireCharacter));
    auto* hire = dynamic_cast<HireScreen*>(CurrentScreen());
    ASSERT_NE(hire, nullptr);
    EXPECT_EQ(FindMonsterById(hire->Candidates()[0].Character)->Name(), "Dario Fenn");
    EXPECT_EQ(FindMonsterById(hire->Candidates()[1].Character)->Name(), "Kasia Lind");
    EXPECT_FALSE(hire->Candidates()[2].Valid);
    game.Click(hire->CancelButton()->X + 4, hire->CancelButton()->Y + 4);
    game.RunFrames(2);
    EXPECT_TRUE(FindGameMode()->Is(ScreenId::MainHud));

    Monster* ivo = FindMonsterByName("Ivo Brandt");
    ASSERT_NE(ivo, nullptr);
    Call(ChangeModel, "Ivo Brandt", "Models\\Actors\\Merc\\Other.w9m");
    EXPECT_EQ(ivo->ModelName(), "Models\\Actors\\Merc\\Other.w9m");
    Call(ChangeModel, "Ivo Brandt", "..\\..\\outside.w9m");  // outside the game folder: refused
    EXPECT_EQ(ivo->ModelName(), "Models\\Actors\\Merc\\Other.w9m");

    Call(ReloadAutoCamera);
    Call(Outro, 1);
    EXPECT_TRUE(FindGameMode()->Is(ScreenId::Outro));
    EXPECT_EQ(FindGameRequests()->Ending().Outro, 1);
}

TEST_F(MessageFunctionsTest, ItemLevelsRestoredItemsAndTheShopsBooks) {
    EXPECT_EQ(Call(FirstLevel, "AR-7 Rifle").AsInt(), 2);
    EXPECT_EQ(Call(SecondLevel, "AR-7 Rifle").AsInt(), 1);
    EXPECT_EQ(Call(SecondLevel, "Scope x4").AsInt(), 2);
    EXPECT_EQ(Call(FirstLevel, "No Such Thing").AsInt(), 0);
    EXPECT_EQ(Call(FirstLevel, "KN-1 Knife").AsInt(), 0);  // a type without an entry

    Monster* hero = MainSelectedCharacter();
    Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    rifle->Durability = rifle->Type().Resource * 0.4f;
    EXPECT_EQ(Call(InHandCondition, hero->Name().c_str()).AsInt(), 40);
    Call(RestoreInHand, hero->Name().c_str());
    EXPECT_EQ(Call(InHandCondition, hero->Name().c_str()).AsInt(), 100);

    ShopEconomy& economy = GameEconomy();
    int paidTo = economy.PaidToShops, paidBy = economy.PaidByShops;
    Call(PaidToShops, 250);
    Call(PaidByShops, -40);
    EXPECT_EQ(economy.PaidToShops, paidTo + 250);
    EXPECT_EQ(economy.PaidByShops, paidBy - 40);
    Call(PriceFactor, 125);
    EXPECT_FLOAT_EQ(economy.GlobalFactor, 1.25f);
}

}  // namespace
}  // namespace w9
