// The load window (the saves newest first: load or delete one) and the save window (the saves
// oldest first and a new row with a proposed name: save under a row's name, over an old save
// after a question, or delete one). Both lie on the same sheet with the same list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "gui/text_table.h"
#include "menus/menu_screen.h"

namespace w9 {

class SaveListScreen : public MenuScreen {
public:
    explicit SaveListScreen(ScreenId id);

    void Draw(float frameTime) override;

    const TextTable& Table() const { return m_Table; }
    // The listed files, with their extension, row by row.
    const std::vector<std::string>& Files() const { return m_Files; }
    int Selected() const { return m_Table.SelectedRow; }
    void Select(int row);

protected:
    // Lists the saves again: newest first, or oldest first for the save window.
    void BuildList(bool oldestFirst, std::size_t max);
    // Asks, then deletes the selected save with its picture; false when nothing was deleted.
    bool DeleteSelected();
    bool IsUnreadable(int row) const;
    void Close();
    void ScrollToSelected();

    GuiControl* m_Close = nullptr;
    GuiControl* m_List = nullptr;
    TextTable m_Table;
    std::vector<std::string> m_Files;
    std::vector<std::string> m_Names;
    std::vector<std::string> m_Shots;
};

class LoadWindow : public SaveListScreen {
public:
    LoadWindow();
    bool OnKey(int code) override;

    GuiControl& LoadButton() const { return *m_Load; }
    GuiControl& DeleteButton() const { return *m_Delete; }

private:
    void LoadSelected();

    GuiControl* m_Load = nullptr;
    GuiControl* m_Delete = nullptr;
};

class SaveWindow : public SaveListScreen {
public:
    SaveWindow();
    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;

    // The name that the selected row would be saved under.
    const std::string& ProposedName() const { return m_Names.back(); }
    bool IsNewRowSelected() const { return Selected() == static_cast<int>(m_Files.size()); }
    GuiControl& SaveButton() const { return *m_Save; }

private:
    void AddNewRow();
    void StartEditing();
    void EndEditing(bool accept);
    void SaveSelected();

    GuiControl* m_Save = nullptr;
    GuiControl* m_Delete = nullptr;
    EditBox* m_Editor = nullptr;
    bool m_FirstKey = false;
};

}  // namespace w9
