#include "menus/endgame/hall_of_fame_screen.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "menus/hint_popup.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr Argb TextBlack = 0xFF000000u;
constexpr Argb TextWhite = 0xFFFFFFFFu;
constexpr int ListFont = 5;
constexpr int DetailsFont = 6;
constexpr int HintFont = 1;
constexpr float ListRowHeight = 33.5f;
constexpr float DetailsRowHeight = 16.2f;
constexpr float ShotX = 528.125f;
constexpr float ShotY = 90.625f;
constexpr float ShotWidth = 200;
constexpr float ShotHeight = 151.5625f;
constexpr int FinishedOnText = 860;
constexpr int GameHoursText = 228;

// Labels and notes of the details, row by row; the first row is a heading.
struct DetailRow {
    int Label;
    int Note;
};
constexpr std::array<DetailRow, 11> DetailRows = {{
    {224, 225},
    {226, 227},
    {228, 229},
    {230, 231},
    {232, 233},
    {234, 235},
    {236, 237},
    {238, 239},
    {240, 241},
    {242, 243},
    {244, 245},
}};

std::string Joined(int text, std::string_view value) {
    return fmt::format("{} {}", GetLocalString(text), value);
}

std::vector<std::string> DetailValues(const HallOfFameEntry& entry) {
    const GameStatistics& s = entry.Statistics;
    return {
        std::string(),
        entry.RealHoursText,
        entry.GameHoursText,
        FormatHallOfFameCount(s.LoadsCount),
        FormatHallOfFameCount(s.Shots),
        FormatHallOfFameCount(s.Hits),
        FormatHallOfFameCount(s.EnemiesKilled),
        FormatHallOfFameCount(s.CiviliansKilled),
        FormatHallOfFameCount(s.MembersKilled),
        FormatHallOfFameCount(s.SlightWounds + s.SeriousWounds),
        fmt::format("{}", s.Money),
    };
}

}  // namespace

std::string FormatHallOfFameCount(int value) {
    if (value <= 1000) return fmt::format("{}", value);
    return fmt::format("{}K", value / 1000);
}

HallOfFameList::HallOfFameList(int x, int y, int width, int height) {
    X = HomeX = x;
    Y = HomeY = y;
    Width = width;
    Height = height;
    RowHeight = ListRowHeight * ScreenScaleY();
    float scaleX = ScreenScaleX();
    std::vector<TableColumn> columns(2);
    columns[0].Width = 330 * scaleX;
    columns[0].FontSlot = ListFont;
    columns[1].Width = 80 * scaleX;
    columns[1].Align = ColumnAlign::Centre;
    columns[1].FontSlot = ListFont;
    Table.Init(std::move(columns), width, height, x + LayoutX(45), y + LayoutY(35));
    Table.SetRowHeight(RowHeight);
    Table.DefaultColour = TextBlack;
    Table.SelectedColour = TextWhite;
    Table.MarkMode = false;
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        m_NameBar = cache->GetBmpTexture("HUD\\HallOfFame\\HOF_SlrName.w9b");
        m_ScoreBar = cache->GetBmpTexture("HUD\\HallOfFame\\HOF_SlrScore.w9b");
    }
}

bool HallOfFameList::Fill() {
    if (!HallOfFameFileExists()) return false;
    std::optional<HallOfFame> read = ReadHallOfFameFile();
    // A damaged file shows as an empty table.
    Entries = read ? std::move(*read) : HallOfFame{};
    Table.Clear();
    for (const HallOfFameEntry& entry : Entries.Entries) {
        std::array<TableCell, 2> cells = {entry.Name, entry.GameHoursText};
        int row = Table.AddRow(cells, TextBlack) - 1;
        if (row < 0) break;
        Table.SetCellNote(row, 0, Joined(FinishedOnText, entry.Statistics.FinishedOn));
        Table.SetCellNote(row, 1, Joined(GameHoursText, entry.GameHoursText));
    }
    if (!Entries.Entries.empty() && Entries.Selected < 0) Entries.Selected = 0;
    Table.SelectedRow = Entries.Selected;
    SelectionShown = true;
    return HallOfFameFileExists();
}

int HallOfFameList::RowAt(int x, int y) const {
    if (x < Table.X || x >= Table.X + Table.Width || y < Table.Y || y >= Table.Y + Table.Height) {
        return -1;
    }
    if (RowHeight <= 0) return -1;
    return static_cast<int>(static_cast<float>(y - Table.Y) / RowHeight);
}

int HallOfFameList::LastSelectable() const {
    return std::min(static_cast<int>(Entries.Entries.size()) - 1, SelectableRows - 1);
}

void HallOfFameList::Draw(float frameTime) {
    GuiControl::Draw(frameTime);
    int row = Entries.Selected;
    if (!SelectionShown || row < 0 || row >= Table.RowCount()) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float y = static_cast<float>(Table.Y) + Table.RowTop(row) + Table.ScrollOffset;
    float x = static_cast<float>(Table.X) - static_cast<float>(LayoutX(6));
    if (m_NameBar) overlay.QueueSprite(m_NameBar, x, y - static_cast<float>(LayoutY(4)));
    if (m_ScoreBar) {
        overlay.QueueSprite(m_ScoreBar, static_cast<float>(Table.X) + Table.CellX(1, row) - 6,
                            y - static_cast<float>(LayoutY(4)));
    }
}

HallOfFameScreen::HallOfFameScreen() : MenuScreen(ScreenId::HallOfFame) {
    SetHidden(false);
    ShowBranding = false;
    m_Close = AddControl(
        std::make_unique<GuiControl>(LayoutX(653), LayoutY(513), "HallOfFame\\HOF_CloseBtn.w9b",
                                     "HallOfFame\\HOF_CloseBtnPressed.w9b", std::string_view{}));
    m_Close->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    m_Close->OnLeftRelease = [this](GuiControl& control) {
        bool over = control.Hover;
        ReleaseButton(control);
        if (over) Close();
    };

    auto frame = std::make_unique<GuiControl>();
    frame->X = frame->HomeX = LayoutX(530);
    frame->Y = frame->HomeY = LayoutY(271);
    frame->Width = LayoutX(199);
    frame->Height = LayoutY(177);
    frame->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    frame->OnLeftRelease = [](GuiControl& control) { ReleaseButton(control); };
    m_DetailsFrame = AddControl(std::move(frame));

    m_Panel =
        AddControl(std::make_unique<GuiControl>(LayoutX(40), LayoutY(30), "HallOfFame\\HOF_All.w9b",
                                                std::string_view{}, std::string_view{}));
    auto list =
        std::make_unique<HallOfFameList>(LayoutX(41), LayoutY(86), LayoutX(409), LayoutY(326));
    m_List = list.get();
    m_Panel->AddChild(std::move(list));
    if (!m_List->Fill()) {
        m_Pending = {1, ScreenId::MainMenu, true};
    }
    AddTitleBackground();

    m_Hints =
        std::make_unique<GameHintPopup>(HintFont, [this](int x, int y) { return HintAt(x, y); });
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        Cursor.Picture = cache->GetTexture("bmp\\HUD\\Menu\\Cursors\\CurMENUBullet.w9b");
    }

    std::vector<TableColumn> columns(2);
    columns[0].Width = 124 * ScreenScaleX();
    columns[0].FontSlot = DetailsFont;
    columns[1].Width = 73 * ScreenScaleX();
    columns[1].Align = ColumnAlign::Right;
    columns[1].FontSlot = DetailsFont;
    m_Details.Init(std::move(columns), m_DetailsFrame->Width, m_DetailsFrame->Height,
                   m_DetailsFrame->X + LayoutX(1), m_DetailsFrame->Y + LayoutY(3));
    m_Details.SetRowHeight(DetailsRowHeight * ScreenScaleY());
    m_Details.DefaultColour = TextBlack;
    m_Details.SelectedColour = TextBlack;
    m_Details.MarkMode = false;
    m_Details.SmoothScrolling = true;
    ShowDetails();
}

HallOfFameScreen::~HallOfFameScreen() = default;

void HallOfFameScreen::ShowDetails() {
    int row = Selected();
    if (row < 0) return;
    m_Details.Clear();
    const std::vector<HallOfFameEntry>& entries = m_List->Entries.Entries;
    m_SelectedEntry = row < static_cast<int>(entries.size()) ? &entries[row] : nullptr;
    if (!m_SelectedEntry) return;
    m_List->Table.SelectedRow = row;
    std::vector<std::string> values = DetailValues(*m_SelectedEntry);
    for (std::size_t i = 0; i < DetailRows.size(); ++i) {
        // The heading is drawn across the table; its cell stays empty.
        std::string label =
            i == 0 ? std::string() : std::string(GetLocalString(DetailRows[i].Label));
        std::array<TableCell, 2> cells = {label, values[i]};
        int index = m_Details.AddRow(cells, TextBlack) - 1;
        std::string note(GetLocalString(DetailRows[i].Note));
        m_Details.SetCellNote(index, 0, note);
        if (i > 0) m_Details.SetCellNote(index, 1, note);
    }
}

void HallOfFameScreen::SelectNext() {
    int last = m_List->LastSelectable();
    int& index = m_List->Entries.Selected;
    index = index + 1 > last ? (last < 0 ? -1 : 0) : index + 1;
    ShowDetails();
}

void HallOfFameScreen::SelectPrevious() {
    int& index = m_List->Entries.Selected;
    index = index - 1 < 0 ? m_List->LastSelectable() : index - 1;
    ShowDetails();
}

void HallOfFameScreen::Close() {
    GameRequests* requests = FindGameRequests();
    GameEnding* ending = requests ? &requests->Ending() : nullptr;
    if (ending) ending->HallOfFameAfterOutro = false;
    SwitchScreenAfterFrame(ending && ending->OutroPlayed ? ScreenId::Credits : ScreenId::MainMenu);
}

bool HallOfFameScreen::OnKey(int code) {
    if (code == WindowInput::LeftClick) {
        int row = m_List->RowAt(PointerX(), PointerY());
        if (row >= 0) {
            if (row < HallOfFameList::SelectableRows && row != Selected() &&
                row < static_cast<int>(m_List->Entries.Entries.size())) {
                m_List->Entries.Selected = row;
                ShowDetails();
            }
            return true;
        }
    }
    if (GuiWindow::OnKey(code)) return true;
    switch (code) {
        case VirtualKey::Escape: ClickAsIfPointed(*m_Close); return true;
        case VirtualKey::Up: SelectPrevious(); return true;
        case VirtualKey::Down: SelectNext(); return true;
        default: return false;
    }
}

void HallOfFameScreen::OnMouseWheel(float notches) {
    if (notches > 0) SelectPrevious();
    if (notches < 0) SelectNext();
}

void HallOfFameScreen::Draw(float frameTime) {
    if (m_Pending.Active) {
        if (--m_Pending.Countdown <= 0) {
            m_Pending.Active = false;
            SwitchScreen(m_Pending.Target);
            return;
        }
    }
    MenuScreen::Draw(frameTime);
    if (Hidden()) return;
    m_List->Table.Draw();
    m_Details.Draw();
    DrawDetailsHeading();
    if (m_SelectedEntry && m_SelectedEntry->Picture) {
        TextureResource* picture = m_SelectedEntry->Picture;
        float width = picture->Width > 0 ? picture->Width : 1;
        float height = picture->Height > 0 ? picture->Height : 1;
        Installed<OverlayQueue>::Get().QueueSpriteScaled(
            picture, ShotX * ScreenScaleX(), ShotY * ScreenScaleY(),
            ShotWidth * ScreenScaleX() / width, ShotHeight * ScreenScaleY() / height);
    }
    if (m_Hints) m_Hints->Update(frameTime);
}

void HallOfFameScreen::DrawDetailsHeading() {
    if (m_Details.RowCount() == 0) return;
    float y = static_cast<float>(m_Details.Y) + m_Details.RowTop(0) + m_Details.ScrollOffset;
    float x = static_cast<float>(m_Details.X) + m_Details.CellX(0, 0);
    Installed<OverlayQueue>::Get().QueueText(static_cast<int>(x), static_cast<int>(y),
                                             GetLocalString(DetailRows[0].Label),
                                             m_Details.RowColour(0), DetailsFont);
}

const HintText* HallOfFameScreen::HintAt(int x, int y) const {
    for (const TextTable* table : {static_cast<const TextTable*>(&m_List->Table), &m_Details}) {
        int row = table->RowAt(x, y);
        int column = table->ColumnAt(x, y);
        if (row >= 0 && column >= 0) return table->FindCellNote(row, column);
    }
    return GetHintAtPoint(x, y);
}

}  // namespace w9
