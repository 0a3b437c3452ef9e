// The Events tab of the settings: for each of the eleven moments of a fight that the automatic
// camera knows, four switches say whether it pauses the game, selects the mercenary concerned,
// shows its shortcut and flies the camera there. The switches act at once; Apply writes
// "AutoCamera.cfg", Defaults reads "autocamera.def" and Close takes back what was not applied.
#pragma once

#include <array>

#include "gui/text_table.h"
#include "menus/settings/settings_frame.h"

namespace w9 {

class EventOptionsTab : public SettingsTab {
public:
    enum Column { Camera, Select, Pause, ShortCut };
    static constexpr int ColumnCount = 4;
    // The events 1 to 11; event 0 (choosing a mercenary by hand) has no row.
    static constexpr int EventCount = 11;
    static constexpr const char* DefaultsFile = "autocamera.def";

    EventOptionsTab();

    void Draw(float frameTime) override;
    // The switches show the rules (also after Defaults).
    void Refresh();

    // event: 1 to 11.
    GuiControl& Switch(int event, Column column) const { return *m_Switches[event - 1][column]; }
    const TextTable& EventList() const { return m_Events; }

protected:
    void Apply() override;
    void Defaults() override;

private:
    void AddSwitches();
    void BuildEventList();

    std::array<std::array<GuiControl*, ColumnCount>, EventCount> m_Switches{};
    GuiControl* m_ListArea = nullptr;
    TextTable m_Events;
};

}  // namespace w9
