// What the strategic map screen keeps outside its window, so that it survives closing and
// reopening and travels with a save: the time button and slider, the two map filters, the message
// log shown under the map and the random location that the sector panel shows.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "gui/gui_window.h"
#include "gui/text_list.h"

namespace w9 {

class StrategicMapScreen;

// Which side panel the map shows; the overview is the main HUD's own view of a sector.
enum class MapInfoMode : int { Squads = 0, Quests = 1, Sector = 2, Overview = 3 };

struct StrategicMapValues {
    int TimeButtonState = 0;       // 0 strategic time flows, 1 it is stopped
    float TimeFlowingRate = 1.0f;  // the time slider, 0..1
    bool GridFilter = false;
    bool SchematicFilter = false;
    // The map screen lays it out when it first opens; until then it keeps no lines.
    TextList Messages;
    // A random-location sector and the squad position at which the sector panel placed it; -1
    // for none.
    int RememberedSector = -1;
    float RememberedX = 0;
    float RememberedZ = 0;

    // The panel last shown, and the sector whose level picture the sector panel has loaded (-1
    // for none); a new game keeps both.
    MapInfoMode InfoMode = MapInfoMode::Squads;
    int ShownLevelPicture = -1;
    // The map's counters that outlive a window: the frames drawn, the calls that refresh the
    // squad signs' hints, the blink of the fight signs (seconds) and the pixels a dragged
    // waypoint moved since the route was last planned.
    int FrameCounter = 0;
    int HintCounter = 0;
    float FightSignTimer = 0;
    float DragDistance = 0;
    // The map window drawn under the loading strip while a sector loads.
    std::unique_ptr<GuiWindow> LoadingBackdrop;
    // The map screen open now, which enters itself when it is made and leaves when it goes; the
    // windows drawn in the overview mode are not among them.
    StrategicMapScreen* Shown = nullptr;

    // As at the start of a game; the message log keeps its layout.
    void Reset();
    // A line for the message log under the map, which keeps fewer than MessagesKept lines.
    // Lines posted before any map window gave the log its place wait here, fewest kept likewise,
    // until the first map window lays them out.
    void PostMessage(std::string_view text, Argb colour);
    void PlaceWaitingMessages();
    static constexpr int MessagesKept = 30;
    std::deque<std::pair<std::string, Argb>> WaitingMessages;
};

// The values of the world's strategic game, or null without a world.
StrategicMapValues* FindStrategicMapValues();

}  // namespace w9
