// What the strategic map screen keeps outside its window, so that it survives closing and
// reopening and travels with a save: the time button and slider, the two map filters, the message
// log shown under the map and the random location that the sector panel shows.
#pragma once

#include "gui/text_list.h"

namespace w9 {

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

    // As at the start of a game; the message log keeps its layout.
    void Reset();
    // A line for the message log under the map, which keeps fewer than MessagesKept lines.
    void PostMessage(std::string_view text, Argb colour);
    static constexpr int MessagesKept = 30;
};

// The values of the world's strategic game, or null without a world.
StrategicMapValues* FindStrategicMapValues();

}  // namespace w9
