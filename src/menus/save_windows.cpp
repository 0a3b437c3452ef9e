#include "menus/save_windows.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/message_log.h"
#include "items/shop_economy.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/save_files.h"
#include "monster/character_passes.h"
#include "platform/system/virtual_keys.h"
#include "save/game/save_names.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "world/game_requests.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr std::string_view SaveFolderPictures = "Menu\\Save\\";
constexpr int NoSavesText = 87;
constexpr int DeleteQuestionText = 88;
constexpr int NewRowText = 91;
constexpr int OverwriteQuestionText = 92;
constexpr int FieldText = 933;
// The load window lists 80 saves; the save window 79 and its new row.
constexpr std::size_t LoadListed = 80;
constexpr std::size_t SaveListed = 79;
constexpr int VisibleRows = 11;
constexpr Argb TextBlack = 0xFF000000u;
constexpr Argb EditingInk = 0xFF141414u;
// Typed characters that no file name holds.
constexpr std::string_view DroppedCharacters = "*:<>?\"/\\|";

std::unique_ptr<GuiControl> Picture(float x, float y, std::string_view name) {
    std::string base = std::string(SaveFolderPictures) + std::string(name);
    return std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), base + ".w9b", std::string_view{},
                                        std::string_view{});
}

std::unique_ptr<GuiControl> Button(float x, float y, std::string_view folder,
                                   std::string_view name) {
    std::string base = std::string(folder) + std::string(name);
    auto button = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), base + "Up.w9b",
                                               base + "Down.w9b", std::string_view{});
    button->Toggle = false;
    button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    return button;
}

// Where the game goes when a window closes: back to the level where the player's people are.
ScreenId ScreenAfterClosing() {
    return IsLevelLoaded() && FirstLocalSideMember() >= 0 ? ScreenId::MainHud : ScreenId::MainMenu;
}

bool Released(GuiControl& control) {
    bool over = control.Hover;
    ReleaseButton(control);
    return over;
}

}  // namespace

SaveListScreen::SaveListScreen(ScreenId id) : MenuScreen(id) {
    SetHidden(false);
    ShowBranding = false;
}

void SaveListScreen::BuildList(bool oldestFirst, std::size_t max) {
    const float scaleX = static_cast<float>(LayoutX(100)) / 100;
    std::vector<TableColumn> columns(3);
    columns[0].Width = 230 * scaleX;
    columns[1].Width = 110 * scaleX;
    columns[2].Width = 56 * scaleX;
    columns[2].Align = ColumnAlign::Right;
    m_Table.Init(std::move(columns), LayoutX(396), LayoutY(365), LayoutX(83), LayoutY(114));
    m_Table.SetRowHeight(static_cast<float>(LayoutY(33.8f)));
    m_Table.DefaultColour = TextBlack;
    m_Table.MarkMode = false;
    m_Files = ListSaveFiles(SaveFolder, SaveExtension, max, oldestFirst);
    m_Names.assign(m_Files.size(), std::string());
    m_Shots.assign(m_Files.size(), std::string());
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        m_Table.AddSaveGameRow(m_Files[i], m_Names[i], m_Shots[i], SaveFolder);
    }
    Select(m_Files.empty() ? -1 : 0);
}

void SaveListScreen::Select(int row) {
    m_Table.SelectedRow = row;
    ScrollToSelected();
}

void SaveListScreen::ScrollToSelected() {
    if (m_Table.SelectedRow < 0 || m_Table.RowHeight <= 0) return;
    int top = static_cast<int>(-m_Table.ScrollOffset / m_Table.RowHeight + 0.5f);
    int row = m_Table.SelectedRow;
    if (row < top) top = row;
    if (row >= top + VisibleRows - 1) top = row - (VisibleRows - 2);
    m_Table.ScrollOffset = -static_cast<float>(std::max(top, 0)) * m_Table.RowHeight;
}

bool SaveListScreen::IsUnreadable(int row) const {
    return row >= 0 && row < static_cast<int>(m_Files.size()) &&
           m_Table.RowColour(row) == m_Table.DisabledColour;
}

bool SaveListScreen::DeleteSelected() {
    int row = Selected();
    if (row < 0 || row >= static_cast<int>(m_Files.size())) return false;
    if (ShowMessageBox(GetLocalString(DeleteQuestionText, "Delete this saved game?"),
                       BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes) {
        return false;
    }
    DeleteSaveShot(m_Shots[static_cast<std::size_t>(row)]);
    DeleteSaveFiles(std::string(SaveFolder) + m_Files[static_cast<std::size_t>(row)]);
    return true;
}

void SaveListScreen::Close() { SwitchScreenAfterFrame(ScreenAfterClosing()); }

void SaveListScreen::Draw(float frameTime) {
    MenuScreen::Draw(frameTime);
    if (Hidden()) return;
    m_Table.Draw();
}

LoadWindow::LoadWindow() : SaveListScreen(ScreenId::LoadGame) {
    m_Load = AddControl(Button(337, 503, "Menu\\Load\\", "Load"));
    m_Delete = AddControl(Button(422, 503, SaveFolderPictures, "Delete"));
    m_Close = AddControl(Button(653, 513, SaveFolderPictures, "Close"));
    AddControl(std::make_unique<GuiControl>(LayoutX(522), LayoutY(83), "Menu\\Load\\ShotBack.w9b",
                                            std::string_view{}, std::string_view{}));
    m_List = AddControl(Picture(35.9375f, 23.4375f, "Back"));
    m_Load->OnLeftRelease = [this](GuiControl& control) {
        if (Released(control)) LoadSelected();
    };
    m_Delete->OnLeftRelease = [this](GuiControl& control) {
        if (Released(control) && DeleteSelected()) BuildList(false, LoadListed);
    };
    m_Close->OnLeftRelease = [this](GuiControl& control) {
        if (Released(control)) Close();
    };
    m_List->OnLeftPress = [this](GuiControl&) {
        int row = m_Table.RowAt(PointerX(), PointerY());
        if (row >= 0) Select(row);
    };
    BuildList(false, LoadListed);
    AddTitleBackground();
    // Without saves there is nothing to show: back to the menu with a line, not a box, since a
    // screen that is being made must not wait for an answer.
    if (m_Files.empty()) {
        SwitchScreenAfterFrame(ScreenId::MainMenu);
        if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) {
            log->AddLine(GetLocalString(NoSavesText, "There are no saved games to load yet."),
                         TextBlack);
        }
    }
}

void LoadWindow::LoadSelected() {
    int row = Selected();
    if (row < 0 || row >= static_cast<int>(m_Files.size()) || IsUnreadable(row)) return;
    if (GameRequests* requests = FindGameRequests()) {
        requests->PostLoadGame(m_Files[static_cast<std::size_t>(row)]);
    }
}

bool LoadWindow::OnKey(int code) {
    int cursor = Selected();
    switch (code) {
        case VirtualKey::Return: ClickAsIfPointed(*m_Load); return true;
        case VirtualKey::Escape: ClickAsIfPointed(*m_Close); return true;
        case VirtualKey::Delete: ClickAsIfPointed(*m_Delete); return true;
        case VirtualKey::Up:
        case VirtualKey::Down:
            m_Table.MoveSelection(code, cursor);
            Select(cursor);
            return true;
        default: return false;
    }
}

SaveWindow::SaveWindow() : SaveListScreen(ScreenId::SaveGame) {
    m_Save = AddControl(Button(337, 503, SaveFolderPictures, "Save"));
    m_Delete = AddControl(Button(422, 503, SaveFolderPictures, "Delete"));
    m_Close = AddControl(Button(653, 513, SaveFolderPictures, "Close"));
    AddControl(std::make_unique<GuiControl>(LayoutX(522), LayoutY(83), "Menu\\Load\\ShotBack.w9b",
                                            std::string_view{}, std::string_view{}));
    AddControl(Picture(88.28125f, 49.21875f, "TabName"));
    m_List = AddControl(Picture(35.9375f, 23.4375f, "Back"));
    m_Save->OnLeftPress = [](GuiControl& control) {
        if (IsGameSessionActive()) PressButton(control);
    };
    m_Save->OnLeftRelease = [this](GuiControl& control) {
        if (!IsGameSessionActive()) return;
        if (Released(control)) SaveSelected();
    };
    m_Delete->OnLeftPress = [this](GuiControl& control) {
        if (!IsNewRowSelected()) PressButton(control);
    };
    m_Delete->OnLeftRelease = [this](GuiControl& control) {
        if (IsNewRowSelected() || !Released(control) || !DeleteSelected()) return;
        std::string kept = m_Names.empty() ? std::string() : m_Names.back();
        BuildList(true, SaveListed);
        AddNewRow();
        if (!kept.empty()) {
            m_Names.back() = kept;
            m_Table.SetCell(0, Selected(), kept);
            if (m_Editor) m_Editor->SetText(kept);
        }
    };
    m_Close->OnLeftRelease = [this](GuiControl& control) {
        if (Released(control)) Close();
    };
    m_List->OnLeftPress = [this](GuiControl&) {
        int row = m_Table.RowAt(PointerX(), PointerY());
        if (row < 0) return;
        if (m_Editor && row != Selected()) EndEditing(false);
        if (row == Selected() && !m_Editor) return StartEditing();
        Select(row);
        if (IsNewRowSelected()) StartEditing();
    };
    BuildList(true, SaveListed);
    AddNewRow();
    AddTitleBackground();
}

void SaveWindow::AddNewRow() {
    std::string base(GetLocalString(FieldText, "Field"));
    if (Level* level = CurrentLevel()) {
        StratWorld* world = StrategicWorld();
        if (StratSector* sector = world ? world->Sector(level->SectorIndex()) : nullptr) {
            if (!RefusedSaveName(sector->Name)) base = sector->Name;
        }
    }
    std::string name = ProposedSaveName(base);
    const GameTimer* timer = FindGameTimer();
    const TableCell cells[] = {name, timer ? timer->FormatRealDate(false) : std::string(),
                               FormatMoney(GameEconomy().Money) + "$"};
    m_Table.AddRow(cells, TextBlack);
    m_Names.push_back(name);
    m_Shots.emplace_back();
    Select(static_cast<int>(m_Files.size()));
    StartEditing();
}

void SaveWindow::StartEditing() {
    int row = Selected();
    if (row < 0) return;
    if (m_Editor) EndEditing(false);
    auto editor = std::make_unique<EditBox>(
        m_Table.X - LayoutX(3),
        m_Table.Y + static_cast<int>(m_Table.RowTop(row) + m_Table.ScrollOffset) + LayoutY(5),
        LayoutX(5), 0, LayoutX(264), std::string_view{}, "BlinkCursor.ifl", 6, 0xFFFFFFFFu);
    editor->SetText(m_Names[static_cast<std::size_t>(row)]);
    editor->SetFocus(true);
    m_Editor = AddControl(std::move(editor));
    m_FirstKey = false;
}

void SaveWindow::EndEditing(bool accept) {
    if (!m_Editor) return;
    int row = Selected();
    std::string text = m_Editor->Text();
    if (accept && !text.empty() && row >= 0) {
        m_Names[static_cast<std::size_t>(row)] = text;
        m_Table.SetCell(0, row, text);
    }
    RemoveChild(m_Editor);
    m_Editor = nullptr;
    m_FirstKey = false;
}

void SaveWindow::SaveSelected() {
    EndEditing(true);
    int row = Selected();
    if (row < 0) return;
    std::string name = m_Names[static_cast<std::size_t>(row)];
    if (std::optional<std::string_view> why = RefusedSaveName(name)) {
        ShowMessageBox(*why, BoxAnswer::Ok);
        return;
    }
    GameFolder* folder = GameFolder::Current();
    bool exists = folder && folder->FindFile(GamePath(SavePathForName(name)));
    if ((row < static_cast<int>(m_Files.size()) || exists) &&
        ShowMessageBox(GetLocalString(OverwriteQuestionText, "Save over it?"),
                       BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes) {
        return;
    }
    // The old save stays until the new one is whole: saving replaces it.
    if (!SaveGame(name, SaveKind::Player)) {
        ShowMessageBox("The game could not be saved.", BoxAnswer::Ok);
        return;
    }
    Close();
}

bool SaveWindow::OnCharacter(std::uint8_t code) {
    if (!m_Editor) return false;
    m_Editor->SetFocus(true);
    if (DroppedCharacters.find(static_cast<char>(code)) != std::string_view::npos) return true;
    if (!m_FirstKey) {
        m_FirstKey = true;
        m_Editor->TextColour = EditingInk;
        // A letter or digit as the first key replaces the proposed name.
        if (std::isalnum(code)) m_Editor->SetText("");
    }
    return m_Editor->HandleCharacter(code);
}

bool SaveWindow::OnKey(int code) {
    if (code == WindowInput::LeftClick || code == WindowInput::RightClick) return false;
    switch (code) {
        case VirtualKey::Return: ClickAsIfPointed(*m_Save); return true;
        case VirtualKey::Escape:
            if (m_Editor && !IsNewRowSelected()) {
                EndEditing(false);
            } else {
                ClickAsIfPointed(*m_Close);
            }
            return true;
        case VirtualKey::Delete:
            if (m_Editor) {
                m_Editor->HandleKey(code);
                return true;
            }
            ClickAsIfPointed(*m_Delete);
            return true;
        case VirtualKey::Up:
        case VirtualKey::Down: {
            EndEditing(false);
            int cursor = Selected();
            m_Table.MoveSelection(code, cursor);
            Select(cursor);
            if (IsNewRowSelected()) StartEditing();
            return true;
        }
        default:
            if (!m_Editor) return false;
            m_Editor->SetFocus(true);
            // An editing key as the first key keeps the proposed name and edits it.
            if (!m_Editor->HandleKey(code)) return false;
            if (!m_FirstKey) {
                m_FirstKey = true;
                m_Editor->TextColour = EditingInk;
            }
            return true;
    }
}

void SaveWindow::Draw(float frameTime) {
    if (m_Editor && Selected() >= 0) {
        m_Editor->Y = m_Table.Y +
                      static_cast<int>(m_Table.RowTop(Selected()) + m_Table.ScrollOffset) +
                      LayoutY(5);
    }
    SaveListScreen::Draw(frameTime);
}

}  // namespace w9
