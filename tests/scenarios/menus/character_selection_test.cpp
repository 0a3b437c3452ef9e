// The road of a new campaign's hero on the starter data: the selection screen, the
// questionnaire and the hero's file that the new game reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/camera.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "gui/hint_popup.h"
#include "gui/message_box.h"
#include "items/container.h"
#include "items/item.h"
#include "menus/character_creation.h"
#include "menus/character_selection.h"
#include "menus/creation_dialog.h"
#include "menus/game_statistics.h"
#include "menus/lineup_view.h"
#include "menus/load_counts.h"
#include "menus/main_menu.h"
#include "menus/new_game_window.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "quest/quest_characters.h"
#include "quest/quest_state.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class CampaignRoadTest : public testing::Test {
protected:
    void OpenSelection() {
        ASSERT_NO_FATAL_FAILURE(StartSelection());
        game.RunFrames(CandidateCount + 1);  // a candidate a frame
        ASSERT_TRUE(Selection()->Interactive());
    }
    // The screen is open, its line-up not yet loaded.
    void StartSelection() {
        ASSERT_TRUE(game.Start());
        AskForACampaign();
        game.RunFrames(2);
        ASSERT_NE(Selection(), nullptr);
    }
    // From the main menu: New game, the campaign, the offered difficulty.
    void AskForACampaign() {
        StandInForTheHud();
        game.RunFrames(1);
        game.Press('N');
        game.RunFrames(1);
        game.Press('C');
        game.Press(VirtualKey::Return);
    }

    void MovePointer(int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(1);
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
    EXPECT_TRUE(screen.TestButton().Greyed);
    // Greyed, the two buttons still answer the pointer with what they are for.
    for (GuiControl* button : {&screen.TestButton(), &screen.StartButton()}) {
        const HintText* hint =
            GetHintAtPoint(button->X + button->Width / 2, button->Y + button->Height / 2);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->Text, GetLocalString(button == &screen.TestButton() ? 976 : 977));
    }
    game.Click(screen.StartButton().X + screen.StartButton().Width / 2,
               screen.StartButton().Y + screen.StartButton().Height / 2);
    game.RunFrames(1);
    ASSERT_EQ(Selection(), &screen);  // a greyed Start starts nothing

    game.Click(839, 300);  // the first candidate, on the right of the line-up
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 0);
    EXPECT_TRUE(screen.TestButton().Greyed);  // no nickname yet
    for (char c : std::string("Hawkeye of Ostry")) game.Type(static_cast<std::uint8_t>(c));
    game.RunFrames(1);
    EXPECT_EQ(screen.Nickname().Text(), "Hawkeye of");  // ten characters at most
    // A key typed in the frame of a click into the box, before the box got its focus back.
    for (int i = 0; i < 3; ++i) game.Press(VirtualKey::Back);
    game.RunFrames(1);
    ASSERT_EQ(screen.Nickname().Text(), "Hawkeye");
    screen.Nickname().SetFocus(false);  // as the click's release leaves it
    game.Type(std::uint8_t('C'));
    game.RunFrames(1);
    EXPECT_EQ(screen.Nickname().Text(), "HawkeyeC");
    screen.Nickname().SetFocus(false);
    game.Press(VirtualKey::Back);
    for (char c : std::string(" of")) game.Type(static_cast<std::uint8_t>(c));
    game.RunFrames(1);
    EXPECT_EQ(screen.Nickname().Text(), "Hawkeye of");
    EXPECT_FALSE(screen.TestButton().Greyed);
    EXPECT_TRUE(screen.StartButton().Greyed);  // until the questionnaire was answered once

    game.Press(VirtualKey::Return);  // Test
    game.RunFrames(3);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Installed<Config>::Get().FastStartEnabled);
    ASSERT_GT(Dialog()->Questions().QuestionCount(), 0);
    // The pictures of the past come without repetition until all have been shown; then they
    // come round again, never the same twice in a row.
    std::vector<int> shots = {Dialog()->CurrentShot()};
    for (int i = 1; i < 3 * CreationDialog::ShotCount; ++i) {
        Dialog()->PickShot();
        shots.push_back(Dialog()->CurrentShot());
    }
    std::vector<int> firstRound(shots.begin(), shots.begin() + CreationDialog::ShotCount);
    std::sort(firstRound.begin(), firstRound.end());
    for (int i = 0; i < CreationDialog::ShotCount; ++i) EXPECT_EQ(firstRound[i], i);
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_NE(shots[i], shots[i - 1]) << i;
    int first = Dialog()->CurrentShot();
    Answer('1');  // the rifles of the workshop
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_NE(Dialog()->CurrentShot(), first);  // a new picture for each question
    Answer('1');
    // Several answers by the mouse: the first click only marks a line, a further click marks
    // its line too and goes on.
    ASSERT_TRUE(Dialog()->Questions().CurrentIsMultipleChoice());
    int question = Dialog()->Questions().CurrentIndex();
    int x = game.App().ScreenWidth() / 4;
    int lineY[2] = {-1, -1};
    for (int y = 0; y < game.App().ScreenHeight(); ++y) {
        int line = Dialog()->AnswerList().LineAt(x, y);
        if (line >= 0 && line < 2 && lineY[line] < 0) lineY[line] = y + 2;
    }
    ASSERT_GE(lineY[1], 0);
    game.Click(x, lineY[0]);
    game.RunFrames(1);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->Questions().CurrentIndex(), question);
    EXPECT_TRUE(Dialog()->AnswerList().Lines()[0].Selected);
    game.Click(x, lineY[1]);
    game.RunFrames(1);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->Questions().CurrentIndex(), question + 1);
    Answer('2');  // the militia
    EXPECT_EQ(StartFaction(), 1005);
    EXPECT_EQ(Quests().Variables().StartSide, 1005);  // what the quest program reads
    EXPECT_EQ(MainCharFullName(), "Ardan Voss");      // the quests call him by his own name
    EXPECT_EQ(FindGameMode()->Type(), GameType::Campaign);

    TextReader heroFile{GamePath("ActorsINI\\main.ini"), true};
    ASSERT_TRUE(heroFile.HasSource());
    ASSERT_TRUE(heroFile.TestKeyword("Sector"));
    EXPECT_EQ(heroFile.ReadDelimited(), "Village");
    ASSERT_TRUE(heroFile.FindKeyword("Name"));
    EXPECT_EQ(heroFile.ReadDelimited(), "\x01Hawkeye of");

    // The hero, made by the quest program from that file, leads the first squad of the campaign,
    // with the two companions who join him, and stands in the village under the tactical screen.
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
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

TEST_F(CampaignRoadTest, TheCandidatesStandDressedAndTheChosenOneStepsOutOfTheRow) {
    OpenSelection();
    CharacterSelectionScreen& screen = *Selection();
    const CharacterLineupView& lineup = screen.Lineup();
    for (int i = 0; i < CandidateCount; ++i) {
        Monster* candidate = lineup.Candidate(i);
        ASSERT_NE(candidate, nullptr);
        EXPECT_TRUE(candidate->HasModel());
        EXPECT_EQ(candidate->Position(), CharacterLineupView::RowPlace(i)) << i;
    }
    // Each wears the kit of its own block of the kits' file.
    ASSERT_NE(lineup.Candidate(0)->ItemInHand(), nullptr);
    EXPECT_EQ(lineup.Candidate(0)->ItemInHand()->Type().Name, "AR-7 Rifle");
    ASSERT_NE(lineup.Candidate(1)->ItemInHand(), nullptr);
    EXPECT_EQ(lineup.Candidate(1)->ItemInHand()->Type().Name, "P-9 Pistol");

    // After the walk the first candidate stands at (x, z).
    auto expectFirstAfterWalk = [&](float x, float z) {
        game.RunFrames(180);
        Vector3 at = lineup.Candidate(0)->Position();
        EXPECT_NEAR(at.X, x, 0.01f);
        EXPECT_NEAR(at.Z, z, 0.01f);
    };
    game.Click(774, 300);  // the room between the first two
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), -1);
    game.Click(839, 300);
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 0);
    expectFirstAfterWalk(-1.75f, 1.5f);
    EXPECT_FALSE(lineup.Candidate(0)->HasActions());

    // Digit 5 is the second candidate; the first steps back meanwhile, and while it walks it
    // cannot be chosen again.
    game.Press('5');
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 1);
    EXPECT_TRUE(lineup.Candidate(0)->HasActions());
    game.Press('6');
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 1);
    expectFirstAfterWalk(-2.5f, 0.5f);
    EXPECT_NEAR(lineup.Candidate(1)->Position().Z, 1.5f, 0.01f);

    // The arrow keys move the camera like the wheel.
    game.Press(VirtualKey::Up);
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(lineup.Distance(), 4.95f);
}

// The seven attributes previewed are those Start gives the hero: Ardan's own skills, the profile
// clicked (the first until a click), then the limits.
TEST_F(CampaignRoadTest, ThePreviewFollowsTheClickedProfileAndIsTheHeroThatStartMakes) {
    OpenSelection();
    Installed<Config>::Get().FastStartEnabled = true;  // as after a first questionnaire
    CharacterSelectionScreen& screen = *Selection();
    game.Click(839, 300);
    game.RunFrames(1);
    ASSERT_EQ(screen.Chosen(), 0);
    constexpr int Previewed[] = {0, 1, 15, 13, 14, 11, 12};  // HP, EN, GFT, SHT, SNP, INT, EXP
    auto previewed = [&] {
        MainActorRecord preview = screen.Preview();
        std::vector<int> values;
        for (int skill : Previewed) values.push_back(preview.Skills[skill]);
        return values;
    };
    EXPECT_EQ(screen.Profile(), -1);
    EXPECT_EQ(previewed(), (std::vector<int>{72, 66, 52, 70, 42, 52, 44}));  // rifleman

    // The profile list lies 19.5 layout units from the left edge.
    int x = int(19.53125f * float(game.App().ScreenWidth()) / 800) + 10, scoutY = -1;
    for (int y = 0; y < game.App().ScreenHeight() && scoutY < 0; ++y) {
        if (screen.Profiles().LineAt(x, y) == 2) scoutY = y + 2;
    }
    ASSERT_GE(scoutY, 0);
    game.Click(x, scoutY);
    game.RunFrames(1);
    EXPECT_EQ(screen.Profile(), 2);
    std::vector<int> scout = previewed();
    EXPECT_EQ(scout, (std::vector<int>{68, 66, 52, 62, 46, 52, 40}));

    for (char c : std::string("Kite")) game.Type(static_cast<std::uint8_t>(c));
    game.RunFrames(1);
    ASSERT_FALSE(screen.StartButton().Greyed);
    const GuiControl& start = screen.StartButton();
    game.Click(start.X + start.Width / 2, start.Y + start.Height / 2);
    game.RunFrames(1);
    std::vector<int> made;
    for (int skill : Previewed) made.push_back(CreatedCharacter().Skills[skill]);
    EXPECT_EQ(made, scout);
    EXPECT_EQ(CreatedCharacter().Nickname, "Kite");
    EXPECT_EQ(FactionChoice(), -1);
}

// The game's own loop for a message box, which also notes the box's text and answers it by the
// key a player would press.
class AnsweringHost final : public ModalHost {
public:
    AnsweringHost(ModalHost& game, EventQueue& events) : m_Game(game), m_Events(events) {}
    bool IsLoading() override { return m_Game.IsLoading(); }
    bool IsRunning() override { return m_Game.IsRunning(); }
    bool IsDedicatedServer() override { return m_Game.IsDedicatedServer(); }
    bool CanDrawBeneath() override { return m_Game.CanDrawBeneath(); }
    void BeginBox() override { m_Game.BeginBox(); }
    bool SetAutoPauseLock(bool locked) override { return m_Game.SetAutoPauseLock(locked); }
    GuiWindow* ShowBox(GuiWindow& box) override {
        auto& shown = dynamic_cast<MessageBoxWindow&>(box);
        for (const TextList::Line& line : shown.Text().Lines()) Texts.push_back(line.Source);
        m_Events.Push(KeyDown{VirtualKey::Return});
        return m_Game.ShowBox(box);
    }
    void RunTurn() override { m_Game.RunTurn(); }
    void HideBox(GuiWindow& box, GuiWindow* beneath) override { m_Game.HideBox(box, beneath); }
    void EndBox() override { m_Game.EndBox(); }
    ModalHost& Game() { return m_Game; }

    std::vector<std::string> Texts;

private:
    ModalHost& m_Game;
    EventQueue& m_Events;
};

TEST_F(CampaignRoadTest, WithoutThePictureOfTheLineupAMessageLeadsBackToTheMainMenu) {
    ASSERT_TRUE(game.Start());
    GuiContext& gui = game.App().Gui();
    AnsweringHost host{*gui.Host, game.Events()};
    gui.Host = &host;
    game.App().Device().SimulateRenderTargetShortage(true);
    AskForACampaign();
    game.RunFrames(4);
    gui.Host = &host.Game();
    EXPECT_EQ(host.Texts,
              (std::vector<std::string>{"The line-up cannot be shown on this graphics card."}));
    auto* menu = dynamic_cast<MainMenu*>(CurrentScreen());
    ASSERT_NE(menu, nullptr);
    // The menu has its pointer back: a click on New game opens its window.
    const GuiControl& newGame = menu->Control(MainMenu::NewGame);
    game.Click(newGame.X + newGame.Width / 2, newGame.Y + newGame.Height / 2);
    game.RunFrames(2);
    EXPECT_NE(dynamic_cast<NewGameWindow*>(CurrentScreen()), nullptr);
}

TEST_F(CampaignRoadTest, OnlyEscapeAndTheKeysWhileTheLineupLoadsAreKeptFromTheController) {
    ASSERT_NO_FATAL_FAILURE(StartSelection());
    CharacterSelectionScreen& screen = *Selection();
    ASSERT_FALSE(screen.Interactive());
    EXPECT_TRUE(screen.OnKey(VirtualKey::Up));
    EXPECT_TRUE(screen.OnKey('6'));
    game.RunFrames(CandidateCount + 1);
    ASSERT_TRUE(screen.Interactive());
    const CharacterLineupView& lineup = screen.Lineup();
    EXPECT_FLOAT_EQ(lineup.Distance(), 5);  // the keys while loading moved nothing
    EXPECT_EQ(screen.Chosen(), -1);

    MovePointer(512, 200);  // over the line-up
    Matrix4 camera = BuildViewMatrix();
    struct Case {
        int Key;
        float Distance;
        int Chosen;
    };
    const Case cases[] = {
        {VirtualKey::Return, 5, -1},  // nobody chosen: no questionnaire
        {VirtualKey::Up, 4.95f, -1},
        {VirtualKey::Down, 5, -1},
        {'6', 5, 0},  // digit 6 is the first candidate
        {VirtualKey::Quote, 5, 0},
        {VirtualKey::Back, 5, 0},
        {VirtualKey::F1, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(screen.OnKey(c.Key)) << c.Key;
        game.RunFrames(1);
        EXPECT_FLOAT_EQ(lineup.Distance(), c.Distance) << c.Key;
        EXPECT_EQ(screen.Chosen(), c.Chosen) << c.Key;
        EXPECT_EQ(CurrentScreen(), &screen) << c.Key;
    }
    EXPECT_EQ(screen.Nickname().Text(), "");
    // The editing keys reach the nickname and still go on.
    game.Type('A');
    game.Type('b');
    game.RunFrames(1);
    EXPECT_FALSE(screen.OnKey(VirtualKey::Back));
    EXPECT_EQ(screen.Nickname().Text(), "A");
    // A digit that chooses a candidate, as the keyboard sends it (the key, then the letter it
    // types), leaves the nickname alone; away from the line-up it is part of the name.
    game.Press('3');
    game.Type('3');
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 3);
    EXPECT_EQ(screen.Nickname().Text(), "A");
    MovePointer(512, 700);
    game.Press('3');
    game.Type('3');
    game.RunFrames(1);
    EXPECT_EQ(screen.Chosen(), 3);
    EXPECT_EQ(screen.Nickname().Text(), "A3");
    game.Press(VirtualKey::Back);
    game.RunFrames(1);
    MovePointer(512, 200);

    // Held through the real input, the arrows move neither the game's camera nor, away from the
    // line-up, the line-up's.
    MovePointer(300, 700);
    game.Events().Push(KeyDown{VirtualKey::Up});
    game.RunFrames(20);
    game.Events().Push(KeyUp{VirtualKey::Up});
    game.RunFrames(1);
    EXPECT_EQ(BuildViewMatrix(), camera);
    EXPECT_FLOAT_EQ(lineup.Distance(), 5);

    EXPECT_TRUE(screen.OnKey(VirtualKey::Escape));
    game.RunFrames(1);
    EXPECT_NE(dynamic_cast<MainMenu*>(CurrentScreen()), nullptr);
}

}  // namespace
}  // namespace w9
