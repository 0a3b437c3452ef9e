// The hall-of-fame screen: the names of the finished campaigns with their game hours, and for the
// selected one its screenshot and a table of its statistics. The main menu opens it, and so does
// the final video of a won campaign, after which its close button leads to the credits. Without
// an entry file it gives way to the main menu at once.
#pragma once

#include <memory>
#include <optional>

#include "gui/gui_control.h"
#include "gui/text_table.h"
#include "menus/endgame/hall_of_fame.h"
#include "menus/endgame/held_pauses.h"
#include "menus/menu_screen.h"

namespace w9 {

class GameHintPopup;

// The list of names on the screen's panel; its table's selected row is the selection.
class HallOfFameList : public GuiControl {
public:
    // Only the first rows can be selected.
    static constexpr int SelectableRows = 10;

    HallOfFameList(int x, int y, int width, int height);

    // Reads the file and fills the rows; false when there is no file to show.
    bool Fill();
    void Draw(float frameTime) override;

    // The row under a screen point inside the list, else -1.
    int RowAt(int x, int y) const;
    // The last index that keys can reach, -1 with no entries.
    int LastSelectable() const;

    TextTable Table;
    HallOfFame Entries;
    bool SelectionShown = false;
    float RowHeight = 0;

private:
    TextureResource* m_NameBar = nullptr;
    TextureResource* m_ScoreBar = nullptr;
};

class HallOfFameScreen : public MenuScreen {
public:
    HallOfFameScreen();
    ~HallOfFameScreen() override;

    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float notches) override;

    // Rebuilds the details of the selected row.
    void ShowDetails();
    // The row index, wrapping within the selectable rows.
    void SelectNext();
    void SelectPrevious();

    int Selected() const { return m_List->Entries.Selected; }
    const HallOfFameList& List() const { return *m_List; }
    const TextTable& Details() const { return m_Details; }
    GuiControl& CloseButton() const { return *m_Close; }
    // The entry the details show, or null.
    const HallOfFameEntry* SelectedEntry() const { return m_SelectedEntry; }

private:
    struct PendingSwitch {
        int Countdown = 0;
        ScreenId Target = ScreenId::MainMenu;
        bool Active = false;
    };

    void Close();
    void DrawDetailsHeading();
    const HintText* HintAt(int x, int y) const;

    HeldPauses m_Pauses;
    GuiControl* m_Close = nullptr;
    GuiControl* m_DetailsFrame = nullptr;
    GuiControl* m_Panel = nullptr;
    HallOfFameList* m_List = nullptr;
    TextTable m_Details;
    const HallOfFameEntry* m_SelectedEntry = nullptr;
    PendingSwitch m_Pending;
    std::unique_ptr<GameHintPopup> m_Hints;
};

// A count as the statistics show it: "%i" up to 1000, else thousands with "K".
std::string FormatHallOfFameCount(int value);

}  // namespace w9
