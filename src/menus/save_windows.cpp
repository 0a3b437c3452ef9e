#include "menus/save_windows.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>

#include "core/base/installed.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "items/shop_economy.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/save_files.h"
#include "monster/character_passes.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "save/game/save_names.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"
#include "world/game_display.h"
#include "world/game_requests.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr std::string_view SaveFolderPictures = "Menu\\Save\\";
constexpr int NoSavesText = 87;
constexpr std::string_view RecordFolder = "Saves\\GamePlay\\";
constexpr std::string_view RecordExtension = "rsv";
constexpr std::string_view LoadFolderPictures = "Menu\\Load\\";
constexpr int DeleteQuestionText = 88;
constexpr int NewRowText = 91;
constexpr int OverwriteQuestionText = 92;
constexpr int FieldText = 933;
// The load window lists 80 saves; the save window 79 and its new row.
constexpr std::size_t LoadListed = 80;
constexpr std::size_t SaveListed = 79;
constexpr int VisibleRows = 11;
// The slot behind a row lies this far below the row's top; the row's texts, the editor's too,
// start this far inside the slot's left end (layout units).
constexpr float SlotTop = 3;
constexpr float SlotTextMargin = 2;
// The screenshot lies this far inside its frame, in layout units.
constexpr float PreviewMargin = 6;
constexpr std::string_view SlotFolder = "HUD\\Menu\\Save\\";
// Where the save window keeps the picture of the screen it was opened over.
constexpr std::string_view CapturedShot = "Saves\\Shots\\Temp.jpg";
constexpr Argb TextBlack = 0xFF000000u;
constexpr Argb EditingInk = 0xFF141414u;
constexpr Argb PointedInk = 0xFF1E6E1Eu;
constexpr int EditorFont = 6;
constexpr int TableFont = 0;  // the columns' font
// Typed characters that no file name holds.
constexpr std::string_view DroppedCharacters = "*:<>?\"/\\|";

std::unique_ptr<GuiControl> Picture(float x, float y, std::string_view name) {
    std::string base = std::string(SaveFolderPictures) + std::string(name);
    return std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), base + ".w9b", std::string_view{},
                                        std::string_view{});
}

std::unique_ptr<GuiControl> TabPicture(float x, std::string_view name) {
    return std::make_unique<GuiControl>(
        LayoutX(x), LayoutY(41.40625f),
        std::string(LoadFolderPictures) + std::string(name) + ".w9b", std::string_view{},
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

// Where the game goes when a window closes: back to the level where the player's people are; the
// load window also asks that one of the player's squads stands in the level's sector.
ScreenId ScreenAfterClosing(bool squadInSector) {
    const Level* level = CurrentLevel();
    if (!level || !FirstLocalSideMember().IsValid()) return ScreenId::MainMenu;
    if (squadInSector && !IsPlayerSquadInSector(level->SectorIndex())) return ScreenId::MainMenu;
    return ScreenId::MainHud;
}

TextureResource* SlotPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, SlotFolder) : nullptr;
}

// A picture file of the game folder as a texture of its own; null when it cannot be had.
std::unique_ptr<TextureResource> LoadPicture(const GamePath& path) {
    GameFolder* folder = GameFolder::Current();
    TextureCache* cache = Installed<TextureCache>::Find();
    std::optional<std::filesystem::path> file = folder ? folder->FindFile(path) : std::nullopt;
    if (!cache || !file) return nullptr;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(*file);
    if (!bytes) return nullptr;
    std::unique_ptr<TextureResource> picture = cache->LoadFromMemory(*bytes, path.Text());
    if (picture && (picture->Failed || picture->Width <= 0 || picture->Height <= 0)) return nullptr;
    return picture;
}

}  // namespace

SaveListScreen::SaveListScreen(ScreenId id) : MenuScreen(id) {
    SetHidden(false);
    ShowBranding = false;
    m_SlotBack = SlotPicture("SlotBack.w9b");
    m_SlotSelected = SlotPicture("SlotSelected.w9b");
    m_SlotEdit = SlotPicture("SlotEdit.w9b");
}

SaveListScreen::~SaveListScreen() = default;

void SaveListScreen::AddSharedControls() {
    m_Shot = AddControl(std::make_unique<GuiControl>(LayoutX(522), LayoutY(83),
                                                     "Menu\\Load\\ShotBack.w9b", std::string_view{},
                                                     std::string_view{}));
    auto bar = std::make_unique<ScrollBar>(LayoutX(478.90625f), LayoutY(114.84375f),
                                           "Menu\\Save\\tbarback.w9b", "Menu\\Save\\tbarback.w9b");
    bar->Vertical = true;
    bar->WholeNumbers = true;
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        bar->Thumb = bar->ThumbPressed = cache->GetBmpTexture("pimpa.w9b", "hud\\");
    }
    m_Bar = AddControl(std::move(bar));
}

void SaveListScreen::SetScrollRange(int rows, bool atEnd) {
    int hidden = std::max(rows - VisibleRows, 0);
    m_Bar->Minimum = 0;
    m_Bar->Maximum = static_cast<float>(hidden);
    // The top of a vertical bar is its maximum: there the list shows its first row.
    m_Bar->Position = atEnd ? 0 : m_Bar->Maximum;
    m_Bar->SetVisible(hidden > 0);
}

float SaveListScreen::TextTopInRow(int fontSlot) const {
    float slot = m_SlotBack ? static_cast<float>(m_SlotBack->Height) : m_Table.RowHeight;
    float text = static_cast<float>(GetTextHeight("l", fontSlot));
    return static_cast<float>(LayoutY(SlotTop)) + std::max(0.0f, (slot - text) / 2);
}

int SaveListScreen::TopRow() const { return static_cast<int>(m_Bar->Maximum - m_Bar->Position); }

void SaveListScreen::OnMouseWheel(float delta) {
    m_Bar->Position = std::clamp(m_Bar->Position + delta, m_Bar->Minimum, m_Bar->Maximum);
}

const TextureResource* SaveListScreen::Preview(int row) const {
    if (row < 0 || row >= static_cast<int>(m_Previews.size())) return nullptr;
    return m_Previews[static_cast<std::size_t>(row)].get();
}

void SaveListScreen::SetPreview(int row, std::unique_ptr<TextureResource> picture) {
    if (row < 0) return;
    auto index = static_cast<std::size_t>(row);
    if (m_Previews.size() <= index) {
        m_Previews.resize(index + 1);
        m_PreviewTried.resize(index + 1, false);
    }
    m_Previews[index] = std::move(picture);
    m_PreviewTried[index] = true;
}

void SaveListScreen::BuildList(bool oldestFirst, std::size_t max) {
    const float scaleX = static_cast<float>(LayoutX(100)) / 100;
    std::vector<TableColumn> columns(3);
    // The three columns fill the slot but for a margin at either end.
    columns[0].Width = 226 * scaleX;
    columns[1].Width = 110 * scaleX;
    columns[2].Width = 52 * scaleX;
    columns[2].Align = ColumnAlign::Right;
    m_Table.Init(std::move(columns), LayoutX(396), LayoutY(365), LayoutX(83), LayoutY(114));
    m_Table.SetRowHeight(static_cast<float>(LayoutY(33.8f)));
    m_Table.DefaultColour = TextBlack;
    // The row under the pointer is told by its text, in a green dark enough to read on a slot.
    m_Table.SelectedColour = PointedInk;
    m_Table.TextOffsetX = static_cast<float>(LayoutX(SlotTextMargin));
    m_Table.TextOffsetY = TextTopInRow(TableFont);
    m_Table.MarkMode = false;
    m_Files = ListSaveFiles(m_Folder, m_Extension, max, oldestFirst);
    m_Names.assign(m_Files.size(), std::string());
    m_Shots.assign(m_Files.size(), std::string());
    m_Previews.clear();
    m_PreviewTried.assign(m_Files.size(), false);
    m_Previews.resize(m_Files.size());
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        m_Table.AddSaveGameRow(m_Files[i], m_Names[i], m_Shots[i], m_Folder);
    }
    SetScrollRange(static_cast<int>(m_Files.size()), false);
    Select(m_Files.empty() ? -1 : 0);
}

void SaveListScreen::HighlightRowAtPointer() {
    m_Table.ScrollOffset = -static_cast<float>(TopRow()) * m_Table.RowHeight + 0.1f;
    m_Table.SelectRowAtCursor();
}

void SaveListScreen::Select(int row) {
    m_Chosen = row;
    ScrollToSelected();
}

void SaveListScreen::ScrollToSelected() {
    int row = m_Chosen;
    if (row < 0) return;
    // One row of margin: the selected row is neither the top one nor the last visible one.
    int top = TopRow();
    int last = static_cast<int>(m_Bar->Maximum);
    while (row <= top && top > 0) --top;
    while (row >= top + VisibleRows - 1 && top < last) ++top;
    m_Bar->Position = m_Bar->Maximum - static_cast<float>(top);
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
    DeleteSaveFiles(std::string(m_Folder) + m_Files[static_cast<std::size_t>(row)]);
    return true;
}

void SaveListScreen::Close() {
    SwitchScreenAfterFrame(ScreenAfterClosing(Id() == static_cast<int>(ScreenId::LoadGame)));
}

void SaveListScreen::Draw(float frameTime) {
    m_Table.ScrollOffset = -static_cast<float>(TopRow()) * m_Table.RowHeight + 0.1f;
    MenuScreen::Draw(frameTime);
}

void SaveListScreen::DrawList(int mark, TextureResource* markPicture, bool skipFirstCellOfMark) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    auto slotY = [&](int row) {
        return static_cast<float>(m_Table.Y) + m_Table.RowTop(row) + m_Table.ScrollOffset +
               static_cast<float>(LayoutY(SlotTop));
    };
    const float slotX = static_cast<float>(m_Table.X - LayoutX(2));
    int top = TopRow();
    int end = std::min(top + VisibleRows, m_Table.RowCount());
    for (int row = top; row < end; ++row) {
        TextureResource* slot = row == mark && markPicture ? markPicture : m_SlotBack;
        if (slot) overlay.QueueSprite(slot, slotX, slotY(row));
    }
    if (!skipFirstCellOfMark || mark < 0 || mark >= m_Table.RowCount()) return m_Table.Draw();
    // The edited name is the editor's: the table leaves its cell empty meanwhile.
    TableCell name = m_Table.Cell(0, mark);
    m_Table.SetCell(0, mark, std::string());
    m_Table.Draw();
    m_Table.SetCell(0, mark, std::move(name));
}

void SaveListScreen::DrawPreview(int row) {
    if (row < 0 || row >= static_cast<int>(m_Shots.size()) || !m_Shot) return;
    auto index = static_cast<std::size_t>(row);
    if (m_Previews.size() <= index) {
        m_Previews.resize(index + 1);
        m_PreviewTried.resize(index + 1, false);
    }
    if (!m_PreviewTried[index]) {
        m_PreviewTried[index] = true;
        // Only a picture of the shot folder: the name comes from the save, which anybody may
        // have written.
        if (std::optional<GamePath> shot = SaveShotPath(m_Shots[index])) {
            m_Previews[index] = LoadPicture(*shot);
        }
    }
    TextureResource* picture = m_Previews[index].get();
    if (!picture) return;
    const float marginX = PreviewMargin * ScreenScaleX();
    const float marginY = PreviewMargin * ScreenScaleY();
    float width = static_cast<float>(m_Shot->Width) - 2 * marginX;
    float height = static_cast<float>(m_Shot->Height) - 2 * marginY;
    if (width <= 0 || height <= 0) return;
    Installed<OverlayQueue>::Get().QueueSpriteScaled(
        picture, static_cast<float>(m_Shot->X) + marginX + ScreenScaleX(),
        static_cast<float>(m_Shot->Y) + marginY + ScreenScaleX(), width / picture->Width,
        height / picture->Height);
}

LoadWindow::LoadWindow() : SaveListScreen(ScreenId::LoadGame) {
    // The sheet of the list lies under everything and takes the clicks that nothing else does.
    m_List = AddControl(Picture(35.9375f, 23.4375f, "Back"));
    m_Load = AddControl(Button(337, 503, LoadFolderPictures, "Load"));
    m_Delete = AddControl(Button(422, 503, SaveFolderPictures, "Delete"));
    m_Close = AddControl(Button(653, 513, SaveFolderPictures, "Close"));
    AddSharedControls();
    AddTabs();
    m_Shade.Control = m_Load;
    m_Load->OnLeftPress = [this](GuiControl& control) {
        if (!IsUnreadable(Selected())) PressButton(control);
    };
    m_Delete->OnLeftRelease = [this](GuiControl& control) {
        if (ReleaseButtonClicked(control) && DeleteSelected()) BuildList(false, LoadListed);
    };
    m_Load->OnLeftRelease = [this](GuiControl& control) {
        if (IsUnreadable(Selected())) return;
        if (ReleaseButtonClicked(control)) LoadSelected();
    };
    m_Close->OnLeftRelease = [this](GuiControl& control) {
        if (ReleaseButtonClicked(control)) Close();
    };
    m_List->OnLeftPress = [this](GuiControl&) {
        int row = m_Table.RowAt(PointerX(), PointerY());
        if (row >= 0) Select(row);
    };
    BuildList(false, LoadListed);
    ShowTabs();
    AddTitleBackground();
    FindSomethingToList();
}

void LoadWindow::AddTabs() {
    // The down pictures switch the tab; the up pictures of the current tab lie over its down
    // ones, are hit first and do nothing, while those of the other tab are hidden.
    for (auto [x, name] :
         {std::pair{188.28125f, "ReplaysTabDownBack"}, std::pair{188.28125f, "ReplaysTabDown"},
          std::pair{50.0f, "LoadTabDownBack"}, std::pair{50.0f, "LoadTabDown"}}) {
        GuiControl* tab = AddControl(TabPicture(x, name));
        tab->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        tab->OnLeftRelease = [this](GuiControl& control) {
            ReleaseButton(control);
            SwitchTab();
        };
    }
    // Each caption lies over its background.
    m_ReplaysUpBack = AddControl(TabPicture(188.28125f, "ReplaysTabUpBack"));
    m_ReplaysUp = AddControl(TabPicture(188.28125f, "ReplaysTabUp"));
    m_SavesUpBack = AddControl(TabPicture(50, "LoadTabUpBack"));
    m_SavesUp = AddControl(TabPicture(50, "LoadTabUp"));
}

void LoadWindow::ShowTabs() {
    m_SavesUp->SetVisible(!m_Replays);
    m_SavesUpBack->SetVisible(!m_Replays);
    m_ReplaysUp->SetVisible(m_Replays);
    m_ReplaysUpBack->SetVisible(m_Replays);
}

void LoadWindow::SwitchTab() {
    m_Replays = !m_Replays;
    m_Folder = m_Replays ? RecordFolder : SaveFolder;
    m_Extension = m_Replays ? RecordExtension : SaveExtension;
    BuildList(false, LoadListed);
    ShowTabs();
}

void LoadWindow::FindSomethingToList() {
    if (!m_Files.empty() || m_Leaving) return;
    SwitchTab();
    if (!m_Files.empty()) return;
    // Nothing in either tab: back to the menu, with a message that says so. Both wait for the
    // end of the frame, since the window may be in the middle of being made or drawn.
    m_Leaving = true;
    m_Load->Disabled = m_Delete->Disabled = m_Close->Disabled = true;
    SwitchScreenAfterFrame(ScreenId::MainMenu);
    ShowMessageAfterFrame(GetLocalString(NoSavesText, "There are no saved games to load yet."));
}

void LoadWindow::Draw(float frameTime) {
    if (CurrentScreen() == this) FindSomethingToList();
    SaveListScreen::Draw(frameTime);
    if (Hidden()) return;
    DrawList(Selected(), m_SlotSelected, false);
    HighlightRowAtPointer();
    if (IsUnreadable(Selected())) return m_Shade.Draw();
    DrawPreview(Selected());
}

void LoadWindow::LoadSelected() {
    int row = Selected();
    if (row < 0 || row >= static_cast<int>(m_Files.size()) || IsUnreadable(row)) return;
    if (m_Replays) {
        const std::string& file = m_Files[static_cast<std::size_t>(row)];
        GameplayRecorder& recorder = Recorder();
        recorder.SetName(
            std::string_view(file).substr(0, file.size() - RecordExtension.size() - 1));
        recorder.OpenRecording(true);
        return;
    }
    if (GameRequests* requests = FindGameRequests()) {
        requests->PostLoadGame(m_Files[static_cast<std::size_t>(row)]);
    }
}

bool LoadWindow::OnKey(int code) {
    if (code != WindowInput::LeftClick) ScrollToSelected();
    int cursor = Selected();
    switch (code) {
        case VirtualKey::Return:
        case WindowInput::DoubleClick: ClickAsIfPointed(*m_Load); return true;
        case VirtualKey::Escape: ClickAsIfPointed(*m_Close); return true;
        case VirtualKey::Delete: ClickAsIfPointed(*m_Delete); return true;
        case VirtualKey::Tab: SwitchTab(); return true;
        case VirtualKey::Up:
        case VirtualKey::Down:
            m_Table.MoveSelection(code, cursor);
            Select(cursor);
            return true;
        default: return false;
    }
}

SaveWindow::SaveWindow() : SaveListScreen(ScreenId::SaveGame) {
    m_List = AddControl(Picture(35.9375f, 23.4375f, "Back"));
    m_Save = AddControl(Button(337, 503, SaveFolderPictures, "Save"));
    m_Delete = AddControl(Button(422, 503, SaveFolderPictures, "Delete"));
    m_Close = AddControl(Button(653, 513, SaveFolderPictures, "Close"));
    AddSharedControls();
    AddControl(Picture(88.28125f, 49.21875f, "TabName"));
    m_Shade.Control = m_Delete;
    m_Save->OnLeftPress = [](GuiControl& control) {
        if (IsGameSessionActive()) PressButton(control);
    };
    m_Save->OnLeftRelease = [this](GuiControl& control) {
        if (!IsGameSessionActive()) return;
        if (ReleaseButtonClicked(control)) SaveSelected();
    };
    m_Delete->OnLeftPress = [this](GuiControl& control) {
        if (!IsNewRowSelected()) PressButton(control);
    };
    m_Delete->OnLeftRelease = [this](GuiControl& control) {
        if (IsNewRowSelected() || !ReleaseButtonClicked(control) || !DeleteSelected()) return;
        std::string kept = m_Names.empty() ? std::string() : m_Names.back();
        BuildList(true, SaveListed);
        AddNewRow();
        ShowCapturedScreen();
        if (!kept.empty()) {
            m_Names.back() = kept;
            m_Table.SetCell(0, Selected(), kept);
            if (m_Editor) m_Editor->SetText(kept);
        }
    };
    m_Close->OnLeftRelease = [this](GuiControl& control) {
        if (ReleaseButtonClicked(control)) Close();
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
    ShowCapturedScreen();
    AddTitleBackground();
}

void SaveWindow::ShowCapturedScreen() {
    // The new row shows the screen that the window was opened over, as its save will keep it.
    GameDisplay* display = FindDisplay();
    std::optional<GamePath> path = SaveShotPath(CapturedShot);
    GameFolder* folder = GameFolder::Current();
    if (!display || !path || !folder) return;
    if (std::optional<std::filesystem::path> old = folder->WritePath(*path, true)) {
        std::error_code ignored;
        std::filesystem::remove(*old, ignored);
    }
    if (!display->WriteScreenshotJpeg(*path)) return;
    m_Shots.back() = std::string(CapturedShot);
    SetPreview(NewRow(), LoadPicture(*path));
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
    m_NewRowBlanked = false;
    SetScrollRange(m_Table.RowCount(), true);
    Select(NewRow());
    StartEditing();
}

int SaveWindow::EditorY(int row) const {
    return m_Table.Y +
           static_cast<int>(m_Table.RowTop(row) + m_Table.ScrollOffset + TextTopInRow(EditorFont));
}

void SaveWindow::StartEditing() {
    int row = Selected();
    if (row < 0) return;
    if (m_Editor) EndEditing(false);
    auto editor = std::make_unique<EditBox>(
        m_Table.X - LayoutX(3), EditorY(row), LayoutX(3 + SlotTextMargin), 0, LayoutX(264),
        std::string_view{}, "BlinkCursor.ifl", EditorFont, 0xFFFFFFFFu);
    editor->SetText(m_Names[static_cast<std::size_t>(row)]);
    // Backspace or an arrow as the first key edits the proposed name from its end.
    editor->SetCaret(static_cast<int>(editor->Text().size()));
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
    // The character of the key that opened the window (S on the main menu) comes after it: only
    // keys pressed here type.
    if (!m_KeyPressed) return true;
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
    // Virtual keys only: the window is also told to look at the pointer anew.
    if (code > WindowInput::RightClick && code < WindowInput::DoubleClick) m_KeyPressed = true;
    ScrollToSelected();
    switch (code) {
        case WindowInput::DoubleClick:
            EndEditing(false);
            StartEditing();
            return true;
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

void SaveWindow::FollowNewRow() {
    int row = NewRow();
    if (!IsNewRowSelected() && !m_NewRowBlanked) {
        m_Table.SetCell(0, row, std::string(GetLocalString(NewRowText, "< new save >")));
        m_Table.SetCell(2, row, std::string());
        m_NewRowBlanked = true;
    } else if (IsNewRowSelected() && m_NewRowBlanked) {
        const GameTimer* timer = FindGameTimer();
        m_Table.SetCell(0, row, m_Names.back());
        m_Table.SetCell(1, row, timer ? timer->FormatRealDate(false) : std::string());
        m_Table.SetCell(2, row, FormatMoney(GameEconomy().Money) + "$");
        m_NewRowBlanked = false;
        StartEditing();
    }
}

void SaveWindow::Draw(float frameTime) {
    FollowNewRow();
    // The editor is drawn over its slot, after the list.
    if (m_Editor) m_Editor->Hidden = true;
    SaveListScreen::Draw(frameTime);
    if (m_Editor) m_Editor->Hidden = false;
    if (Hidden()) return;
    int row = Selected();
    if (m_Editor && row >= 0) {
        float top = m_Table.RowTop(row) + m_Table.ScrollOffset;
        bool visible = top >= 0 && top <= static_cast<float>(VisibleRows - 1) * m_Table.RowHeight;
        DrawList(row, visible ? m_SlotEdit : nullptr, visible);
        m_Editor->Y = EditorY(row);
        if (visible) m_Editor->Draw(frameTime);
    } else {
        DrawList(row, m_SlotSelected, false);
        HighlightRowAtPointer();
    }
    if (IsNewRowSelected()) m_Shade.Draw();
    DrawPreview(row);
}

}  // namespace w9
