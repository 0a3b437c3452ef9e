// The screen's own records of what it shows. The controls of one player's squad on the map screen:
// its sign on the map, and its entry in the squads panel with the Go/Stop, To-sector and Sleep
// buttons, the speed slider, a hint area per member and the car's picture. The window's child list
// owns them; this record finds them again.
#pragma once

#include <string>
#include <vector>

#include "gui/text_table.h"
#include "strategy/screens/quest_descriptions.h"
#include "strategy/screens/strategic_map_screen.h"

namespace w9 {

struct StrategicMapScreen::SquadControls {
    int Squad = -1;  // the squad's id
    GuiControl* Sign = nullptr;
    GuiControl* Widget = nullptr;
    GuiControl* GoStop = nullptr;  // children of the widget
    GuiControl* ToSector = nullptr;
    GuiControl* Sleep = nullptr;
    ScrollBar* Slider = nullptr;
    std::vector<GuiControl*> Portraits;  // by member, in the squad's order
    // The car's picture, hidden but while the panel draws it; made again when the squad's car
    // changes, and null while it has none.
    GuiControl* Car = nullptr;
    std::string CarName;

    void SetPanelShown(bool shown) const;
};

// A quest of the quests panel: the description, the sector it names (-1 for none) and the button
// that the panel places over its line.
struct StrategicMapScreen::QuestEntry {
    QuestDescription Description;
    int Sector = -1;
    bool Selected = false;
    GuiControl* Button = nullptr;
};

// The squad of that id, or null.
StratSquad* FindStratSquad(int id);

}  // namespace w9
