// The load window (the saves or the gameplay records newest first: load or delete one) and the save
// window (the saves oldest first and a new row with a proposed name: save under a row's name, over
// an old save after a question, or delete one). Both lie on the same sheet with the same list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/control_shade.h"
#include "gui/edit_box.h"
#include "gui/scroll_bar.h"
#include "gui/text_table.h"
#include "menus/menu_screen.h"

namespace w9 {

class SaveListScreen : public MenuScreen {
public:
    explicit SaveListScreen(ScreenId id);
    ~SaveListScreen() override;

    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    const TextTable& Table() const { return m_Table; }
    // The listed files, with their extension, row by row.
    const std::vector<std::string>& Files() const { return m_Files; }
    // The chosen row, which a click or the keys choose and the buttons act on; the table's own
    // selected row is the one under the pointer, drawn in its own colour.
    int Selected() const { return m_Chosen; }
    void Select(int row);
    // The row shown at the top of the list, and the scroll bar beside it.
    int TopRow() const;
    const ScrollBar& Bar() const { return *m_Bar; }
    // The screenshot of a row as drawn in the frame; null until it is shown, and for a row
    // without a readable picture.
    const TextureResource* Preview(int row) const;
    // A row whose description could not be read: listed in grey, not loaded.
    bool IsUnreadable(int row) const;

protected:
    // Lists the saves again: newest first, or oldest first for the save window.
    void BuildList(bool oldestFirst, std::size_t max);
    // The scroll bar over rows of the list, of which the last visible ones are shown at first.
    // atEnd: the list starts scrolled to its last row, else to its first.
    void SetScrollRange(int rows, bool atEnd);
    // The place, the scroll bar and the screenshot frame that both windows share.
    void AddSharedControls();
    // The slot pictures behind the visible rows (the marked one in its own picture), the rows,
    // and the screenshot of the selected row. mark: the row drawn marked, or -1.
    void DrawList(int mark, TextureResource* markPicture, bool skipFirstCellOfMark);
    void DrawPreview(int row);
    // The table marks the row under the pointer (none off the rows); drawn with the table.
    void HighlightRowAtPointer();
    // A picture of a row's screenshot (the save window's new row holds the captured screen).
    void SetPreview(int row, std::unique_ptr<TextureResource> picture);
    // Asks, then deletes the selected save with its picture; false when nothing was deleted.
    bool DeleteSelected();
    void Close();
    void ScrollToSelected();
    // Where a row's text starts below the row's top: amid the row's slot.
    float TextTopInRow(int fontSlot) const;

    GuiControl* m_Close = nullptr;
    GuiControl* m_List = nullptr;
    GuiControl* m_Shot = nullptr;
    ScrollBar* m_Bar = nullptr;
    TextureResource* m_SlotBack = nullptr;
    TextureResource* m_SlotSelected = nullptr;
    TextureResource* m_SlotEdit = nullptr;
    ControlShade m_Shade;
    // The folder listed and the extension of its files.
    std::string_view m_Folder = "Saves\\";
    std::string_view m_Extension = "nsv";
    TextTable m_Table;
    std::vector<std::string> m_Files;
    std::vector<std::string> m_Names;
    std::vector<std::string> m_Shots;

private:
    int m_Chosen = -1;
    // One per row, loaded when the row is first shown; the missing stay null.
    std::vector<std::unique_ptr<TextureResource>> m_Previews;
    std::vector<bool> m_PreviewTried;
};

class LoadWindow : public SaveListScreen {
public:
    LoadWindow();
    bool OnKey(int code) override;
    void Draw(float frameTime) override;

    GuiControl& LoadButton() const { return *m_Load; }
    GuiControl& DeleteButton() const { return *m_Delete; }
    // The gameplay records' tab, else the saves'.
    bool ShowsReplays() const { return m_Replays; }

private:
    void LoadSelected();
    void AddTabs();
    void ShowTabs();
    void SwitchTab();
    // An empty tab gives way to the other; with both empty the window goes back to the menu.
    void FindSomethingToList();

    GuiControl* m_Load = nullptr;
    GuiControl* m_Delete = nullptr;
    GuiControl* m_SavesUp = nullptr;
    GuiControl* m_SavesUpBack = nullptr;
    GuiControl* m_ReplaysUp = nullptr;
    GuiControl* m_ReplaysUpBack = nullptr;
    bool m_Replays = false;
    bool m_Leaving = false;
};

class SaveWindow : public SaveListScreen {
public:
    SaveWindow();
    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;

    // The name that the selected row would be saved under.
    const std::string& ProposedName() const { return m_Names.back(); }
    int NewRow() const { return static_cast<int>(m_Files.size()); }
    bool IsNewRowSelected() const { return Selected() == NewRow(); }
    GuiControl& SaveButton() const { return *m_Save; }

private:
    void AddNewRow();
    void ShowCapturedScreen();
    // The new row shows its placeholder while another row is selected.
    void FollowNewRow();
    void StartEditing();
    // The editor's top over a row, its text level with the table's.
    int EditorY(int row) const;
    void EndEditing(bool accept);
    void SaveSelected();

    GuiControl* m_Save = nullptr;
    GuiControl* m_Delete = nullptr;
    EditBox* m_Editor = nullptr;
    bool m_FirstKey = false;
    bool m_NewRowBlanked = false;
    bool m_KeyPressed = false;  // a key went down while the window was open
};

}  // namespace w9
