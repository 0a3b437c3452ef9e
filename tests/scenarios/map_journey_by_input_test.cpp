// A journey on the strategic map played by keys and clicks alone, from the main menu on: the squad
// walks to the village's way out, the HUD's map button opens the map, a click on the militia's
// checkpoint gives the route and the play button lets game time run; the squad arrives, the
// checkpoint's level loads and its garrison comes out; the squad fights it from the way in,
// leaves by that exit with the HUD's leave button, and goes home to the village the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control/controller_mode.h"
#include "control/hud/main_hud.h"
#include "core/math/vector.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/text_list.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "monster/stats/commentator.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "platform/system/virtual_keys.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

// The player's hand over the boxes that the journey raises (the squad at a sector's border, a
// fight in the open): while one waits, Enter closes a notice and answers yes to a question, as a
// player who wants to go on does. The test's own keys and clicks come first.
class BoxAnswers : public EventSource {
public:
    explicit BoxAnswers(EventQueue& queue) : m_Queue(queue) {}
    std::optional<Event> Next(EventWait wait) override {
        if (std::optional<Event> event = m_Queue.Next(wait)) return event;
        GuiContext* gui = FindGuiContext();
        MessageBoxWindow* box = gui ? gui->RunningBox : nullptr;
        if (!box) return std::nullopt;
        std::string text;
        for (const TextList::Line& line : box->Text().Lines()) text += line.Source;
        Asked.push_back(text);
        m_Queue.Push(KeyUp{VirtualKey::Return});
        return KeyDown{VirtualKey::Return};
    }
    std::vector<std::string> Asked;

private:
    EventQueue& m_Queue;
};

class MapJourneyByInput : public VillageByInput {
protected:
    MapJourneyByInput() : VillageByInput(3) {}

    BoxAnswers answers{game.Events()};
    Replacement<EventSource> useAnswers{answers};

    void ClickControl(const GuiControl& control) {
        game.Click(control.X + control.Width / 2, control.Y + control.Height / 2);
        game.RunFrames(2);
    }

    // Every member walks by his number to a place of his own inside the exit area nearest the
    // hero, and the squad waits there until the HUD's leave button stops blinking. Use it under
    // ASSERT_NO_FATAL_FAILURE.
    void GatherAtTheWayOut() {
        const StratSector* sector = StrategicWorld()->Sector(CurrentLevel()->SectorIndex());
        ASSERT_NE(sector, nullptr);
        Monster* hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
        const ExitPoint* exit = FindNearestExitPoint(*sector, hero->Position(), false);
        ASSERT_NE(exit, nullptr);
        const Vector3 centre = ExitCentre(*exit);
        const char keys[] = {'1', '2', '3'};
        for (int i = 0; i < 3; ++i) {
            game.Press(keys[i]);
            game.RunFrames(1);
            ASSERT_TRUE(ClickGround(centre.X - 1 + float(i), centre.Z - 1 + float(i)))
                << "the way out lies off the screen";
        }
        MainHud* hud = MainHudWindow();
        ASSERT_NE(hud, nullptr);
        auto everyoneOut = [&] {
            for (Monster* member : PlayerParty())
                if (!member->IsDead() && !FindLoadedSectorExitArea(member->Position()))
                    return false;
            return true;
        };
        for (int second = 0; second < 40; ++second) {
            PlayUnpaused(game, FramesPerSecond);
            if (everyoneOut() && !hud->LeaveButton()->Hidden &&
                hud->LeaveButton()->BlinkTimeLeft <= 0)
                return;
        }
        FAIL() << "the squad never stood ready at the way out";
    }

    // On the map: a click on the sector's label gives the route, and the play button lets the
    // squad walk there in game time until its level is loaded and the HUD shows. Use it under
    // ASSERT_NO_FATAL_FAILURE.
    void TravelTo(const char* name) {
        ASSERT_TRUE(OnScreen(ScreenId::StrategicMap));
        StrategicMapScreen* map = CurrentStrategicMap();
        ASSERT_NE(map, nullptr);
        const StratSector* sector = StrategicWorld()->FindSectorByName(name);
        ASSERT_NE(sector, nullptr);
        GuiControl* label = map->SectorLabel(sector->Id());
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->Hidden);
        ClickControl(*label);
        StratSquad& squad = *StratSquads().front();
        ASSERT_FALSE(squad.Waypoints.empty()) << "no route to " << name;
        ClickControl(*map->PlayButton());
        for (int frame = 0; frame < 120 * FramesPerSecond; ++frame) {
            game.RunFrames(1);
            if (CurrentLevel() && CurrentLevel()->SectorIndex() == sector->Id() &&
                OnScreen(ScreenId::MainHud))
                break;
        }
        ASSERT_NE(CurrentLevel(), nullptr);
        ASSERT_EQ(CurrentLevel()->SectorIndex(), sector->Id()) << name;
        ASSERT_TRUE(OnScreen(ScreenId::MainHud));
        EXPECT_EQ(squad.SectorId, sector->Id());
        RestPointer();
        PlayUnpaused(game, 2 * FramesPerSecond);  // the camera comes to the squad
    }

    void Leave() {
        MainHud* hud = MainHudWindow();
        ClickControl(*hud->LeaveButton());
        game.RunFrames(2);
    }
};

TEST_F(MapJourneyByInput, TheSquadTravelsToTheCheckpointFightsThereAndComesHome) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    const int village = CurrentLevel()->SectorIndex();
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);

    // Out of the village: to its way out, then the HUD's map button.
    Hold(VirtualKey::End, 3 * FramesPerSecond / 4);  // the view comes down over the squad
    ASSERT_NO_FATAL_FAILURE(GatherAtTheWayOut());
    MainHud* hud = MainHudWindow();
    ClickControl(*hud->Slot(HudSlot::StrategicMap));
    ASSERT_NO_FATAL_FAILURE(TravelTo("Crossroads"));

    // The checkpoint's garrison is out; the squad crouches where it came in and fires.
    std::vector<Monster*> garrison = LivingEnemiesOfPlayer();
    ASSERT_FALSE(garrison.empty());
    game.Press('0');
    game.RunFrames(2);
    game.Press('C');
    PlayUnpaused(game, FramesPerSecond);
    int shots = 0;
    for (int half = 0; half < 2 * 90 && Living(garrison).size() == garrison.size(); ++half) {
        for (char key : {'1', '2', '3'}) FireWith(key);
        PlayFollowingTheFight(FramesPerSecond / 2);
        ASSERT_FALSE(PlayerParty().front()->IsDead()) << "at " << half / 2 << " s";
    }
    for (Monster* member : party) shots += member->Stats().GetValue(StatisticCode::ShotsMade);
    EXPECT_GT(shots, 0);
    EXPECT_LT(Living(garrison).size(), garrison.size()) << "the squad hit nobody";

    // Back out by the way in, and home by the map.
    RestPointer();
    ASSERT_NO_FATAL_FAILURE(GatherAtTheWayOut());
    Leave();
    ASSERT_NO_FATAL_FAILURE(TravelTo("Village"));
    EXPECT_EQ(CurrentLevel()->SectorIndex(), village);
    EXPECT_TRUE(game.ErrorLines().empty());
}

}  // namespace
}  // namespace w9
