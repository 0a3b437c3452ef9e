#include "menus/multiplayer/statistics_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/edit_box.h"
#include "menus/menu_pictures.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/match/treatments.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int RecordText = 537;
constexpr int HitsLabel = 538;
constexpr int HitsFormat = 539;
constexpr int KillsLabel = 540;
constexpr int TreatedLabel = 541;
constexpr int ScoreLabel = 542;
constexpr int TotalsLabel = 543;
constexpr int MatchLabel = 544;
constexpr int MatchTimeText = 545;
constexpr int RunningText = 546;
constexpr int SentText = 547;
constexpr int ReceivedText = 548;
constexpr int TitleFont = 6;
// The card's lines in the plain font of lists: the outlined one of speech smudges on the card.
constexpr int LineFont = 2;
constexpr int NameBoxFont = 2;
constexpr Argb Ink = 0xFF000000u;
constexpr Argb Grey = 0xFF73776Au;
constexpr Argb Red = 0xFFC00000u;
constexpr std::string_view Folder = "Main\\Multiplayer\\Stats\\";
// In layout units inside the sheet.
constexpr float CardsLeft = 14;
constexpr float CardsTop = 45.3f;
constexpr float LineStep = 15;

TextureResource* StatsPicture(std::string_view name) { return InterfacePicture(Folder, name); }

float Sx(float x) { return x * ScreenScaleX(); }
float Sy(float y) { return y * ScreenScaleY(); }

void Write(float x, float y, std::string_view text, Argb colour, int font) {
    Installed<OverlayQueue>::Get().QueueText(int(std::lround(x)), int(std::lround(y)), text, colour,
                                             font);
}

void RightAligned(float right, float y, std::string_view text, Argb colour, int font) {
    Write(right - float(GetTextWidth(text, font)), y, text, colour, font);
}

void Picture(const TextureResource* picture, float x, float y) {
    if (picture)
        Installed<OverlayQueue>::Get().QueueSprite(const_cast<TextureResource*>(picture), x, y);
}

FighterFigures FiguresOf(const Monster& character) {
    const MonsterCommentator& stats = character.Stats();
    FighterFigures figures;
    figures.Name = character.Name();
    figures.Dead = character.IsDead();
    figures.Shots = stats.GetValue(StatisticCode::ShotsMade);
    figures.Hits = stats.GetValue(StatisticCode::HitsMade);
    figures.Kills = stats.GetValue(StatisticCode::TotalKills);
    figures.CivilianKills = stats.GetValue(StatisticCode::CiviliansKilled);
    figures.Treatments = TreatmentsOf(character.Id());
    figures.Score = stats.LuckScore();
    figures.Face = figures.Dead && character.FaceDisabledPicture() ? character.FaceDisabledPicture()
                                                                   : character.FacePicture();
    return figures;
}

// The living and the dead of the entry's id range, in id order.
std::vector<FighterFigures> FightersOf(const RosterEntry& entry) {
    std::vector<FighterFigures> fighters;
    if (!Characters() || entry.FirstId < 0) return fighters;
    for (int id = entry.FirstId; id <= entry.LastId; ++id)
        if (const Monster* character = FindMonsterById(MonsterId{id}, true))
            fighters.push_back(FiguresOf(*character));
    return fighters;
}

std::string KillsText(int kills, int civilians) { return fmt::format("{} ({})", kills, civilians); }

FighterFigures Sum(std::span<const FighterFigures> fighters) {
    FighterFigures sum;
    for (const FighterFigures& one : fighters) {
        sum.Shots += one.Shots;
        sum.Hits += one.Hits;
        sum.Kills += one.Kills;
        sum.CivilianKills += one.CivilianKills;
        sum.Treatments += one.Treatments;
        sum.Score += one.Score;
    }
    return sum;
}

std::span<const RosterEntry> MatchRoster() {
    const SideManager* sides = Sides();
    return sides ? std::span<const RosterEntry>(sides->Roster()) : std::span<const RosterEntry>{};
}

}  // namespace

bool RecordAwaitsChoice() {
    const SideManager* sides = Sides();
    return sides && IsMultiplayerGame() && sides->GameState() == NetworkGameState::None &&
           Recorder().State() == RecorderState::Recording;
}

std::string HitsText(int hits, int shots) {
    int percent = shots > 0 ? hits * 100 / shots : 0;
    return FormatDataText(GetLocalString(HitsFormat), hits, shots, percent).Text;
}

std::string ScoreText(float score) {
    if (score == 0) return "0";
    return fmt::format("{:+.1f}", score);
}

int FirstStatisticsPage(std::span<const RosterEntry> roster, int localKey, bool localHasRole) {
    if (roster.empty()) return -1;
    if (!localHasRole) return 0;
    for (std::size_t index = 0; index < roster.size(); ++index)
        if (roster[index].PlayerKey == localKey) return int(index);
    return -1;
}

int NextStatisticsPage(int selected, int count) {
    count = std::min(count, StatisticsWindow::TabCount);
    if (count <= 0) return -1;
    if (selected < 0 || selected + 1 >= count) return 0;
    return selected + 1;
}

StatisticsWindow::StatisticsWindow() : MessageBoxWindow(BoxAnswer::Ok) {
    GuiControl& sheet = Frame();
    UsePicture(sheet, StatsPicture("Back.w9b"), nullptr);
    m_Highlighted = StatsPicture("SideTab_Highlighted.w9b");
    m_Card = StatsPicture("MercFile.w9b");
    m_Killed = StatsPicture("Killed.w9b");
    int rosterCount = int(MatchRoster().size());
    for (int tab = 0; tab < TabCount; ++tab) {
        auto button = std::make_unique<GuiControl>();
        UsePicture(*button, StatsPicture("SideTab.w9b"), nullptr);
        button->Picture.Disabled = StatsPicture("SideTab_Disabled.w9b");
        button->Disabled = tab >= rosterCount;
        button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        button->OnLeftRelease = [this, tab](GuiControl& control) {
            ReleaseButton(control);
            if (!control.Disabled) SelectPage(tab);
        };
        m_Tabs[std::size_t(tab)] = button.get();
        sheet.AddChild(std::move(button));
    }
    // After the match its record, under way since its start, may be kept under a name.
    if (RecordAwaitsChoice()) {
        auto box = std::make_unique<EditBox>(0, 0, 3, 2, int(Sx(154)) - 6,
                                             fmt::format("{}FileName.w9b", Folder),
                                             "BlinkCursor.ifl", NameBoxFont, Grey);
        box->Width = int(Sx(154));
        box->SetText(Recorder().Name());
        box->SetFocus(true);
        m_NameBox = box.get();
        sheet.AddChild(std::move(box));
        auto keep = std::make_unique<GuiControl>();
        UsePicture(*keep, StatsPicture("SaveGamePlayBtn.w9b"),
                   StatsPicture("SaveGamePlayBtn_Pressed.w9b"));
        keep->Toggle = true;
        keep->Checked = keep->Pressed = true;
        keep->OnLeftPress = [](GuiControl& control) { PressButton(control); };
        keep->OnLeftRelease = [](GuiControl& control) { ReleaseButton(control); };
        m_KeepButton = keep.get();
        sheet.AddChild(std::move(keep));
    }
    const SideManager* sides = Sides();
    const MPSide* local = sides ? sides->Side(sides->LocalSide()) : nullptr;
    LayOut();
    SelectPage(FirstStatisticsPage(MatchRoster(), local ? local->Player.ManID : -1,
                                   local && local->Player.AssignedToRole != -1));
}

void StatisticsWindow::LayOut() {
    GuiControl& sheet = Frame();
    sheet.X = sheet.HomeX = (ScreenWidth() - sheet.Width) / 2;
    sheet.Y = sheet.HomeY = (ScreenHeight() - sheet.Height) / 2;
    auto place = [](GuiControl* control, float x, float y) {
        if (!control) return;
        control->OffsetX = int(std::lround(Sx(x)));
        control->OffsetY = int(std::lround(Sy(y)));
    };
    for (int tab = 0; tab < TabCount; ++tab)
        place(m_Tabs[std::size_t(tab)], float(((tab % 4) * 92800 + 15200) / 1024),
              float(((tab / 4) * 13200 + 8400) / 768));
    place(OkButton(), 136.7f, 426);
    place(m_NameBox, 17, 392);
    place(m_KeepButton, 184, 377);
    for (std::size_t i = 0; i < sheet.Children.Size(); ++i) {
        GuiControl* child = sheet.Children.At(i);
        child->X = child->HomeX = sheet.X + child->OffsetX;
        child->Y = child->HomeY = sheet.Y + child->OffsetY;
    }
}

void StatisticsWindow::SelectPage(int page) {
    if (page < 0 || page >= TabCount || m_Tabs[std::size_t(page)]->Disabled) page = -1;
    m_Page = page;
    for (GuiControl* tab : m_Tabs) tab->Pressed = tab->Checked = false;
}

bool StatisticsWindow::KeepsRecord() const { return m_KeepButton && m_KeepButton->Checked; }

bool StatisticsWindow::OnKey(int code) {
    if (m_NameBox && !m_NameBox->Disabled && m_NameBox->HandleKey(code)) return true;
    if (code == VirtualKey::Tab) {
        SelectPage(NextStatisticsPage(m_Page, int(MatchRoster().size())));
        return true;
    }
    if (code == 'Q' && !(m_NameBox && !m_NameBox->Disabled)) {
        SetAnswer(BoxAnswer::Ok);
        return true;
    }
    return MessageBoxWindow::OnKey(code);
}

bool StatisticsWindow::OnCharacter(std::uint8_t code) {
    if (code < ' ' || !m_NameBox || m_NameBox->Disabled) return false;
    return m_NameBox->HandleCharacter(code);
}

void StatisticsWindow::Draw(float frameTime) {
    if (m_NameBox) m_NameBox->Disabled = !KeepsRecord();
    MessageBoxWindow::Draw(frameTime);
    const GuiControl& sheet = Frame();
    std::span<const RosterEntry> roster = MatchRoster();
    if (m_Page >= 0 && m_Page < int(roster.size())) {
        const GuiControl& tab = *m_Tabs[std::size_t(m_Page)];
        Picture(m_Highlighted, float(tab.X), float(tab.Y));
        std::vector<FighterFigures> fighters = FightersOf(roster[std::size_t(m_Page)]);
        DrawCards(fighters);
        DrawTotals(fighters);
        DrawMatchFigures();
    }
    DrawTabNames();
    if (m_NameBox)
        Write(float(sheet.X) + Sx(209), float(sheet.Y) + Sy(394), GetLocalString(RecordText),
              KeepsRecord() ? Ink : Grey, NameBoxFont);
}

void StatisticsWindow::DrawTabNames() {
    std::span<const RosterEntry> roster = MatchRoster();
    for (std::size_t index = 0; index < roster.size() && index < m_Tabs.size(); ++index) {
        const GuiControl& tab = *m_Tabs[index];
        std::string name = roster[index].Name;
        while (!name.empty() && GetTextWidth(name, LineFont) > tab.Width - 4) name.pop_back();
        int width = GetTextWidth(name, LineFont);
        int height = GetTextHeight(name, LineFont);
        Write(float(tab.X + (tab.Width - width) / 2), float(tab.Y + (tab.Height - height) / 2),
              name, Ink, LineFont);
    }
}

void StatisticsWindow::DrawCards(std::span<const FighterFigures> fighters) {
    const GuiControl& sheet = Frame();
    float cardWidth = m_Card ? float(m_Card->Width) : Sx(182);
    float cardHeight = m_Card ? float(m_Card->Height) : Sy(80);
    for (std::size_t c = 0; c < fighters.size(); ++c) {
        const FighterFigures& one = fighters[c];
        float x = float(sheet.X) + Sx(CardsLeft) + float(c % 2) * cardWidth;
        float y = float(sheet.Y) + Sy(CardsTop) + float(c / 2) * cardHeight;
        Picture(m_Card, x, y);
        Write(x + Sx(45), y + Sy(6), one.Name, Ink, TitleFont);
        Picture(one.Face, x + Sx(1), y + Sy(3.2f));
        struct Line {
            int Label;
            std::string Value;
            Argb Colour;
        };
        const Line lines[] = {
            {HitsLabel, HitsText(one.Hits, one.Shots), one.Shots > 0 ? Ink : Grey},
            {KillsLabel, KillsText(one.Kills, one.CivilianKills),
             one.CivilianKills < 1 ? Grey : Ink},
            {TreatedLabel, std::to_string(one.Treatments), one.Treatments < 1 ? Grey : Ink},
            {ScoreLabel, ScoreText(one.Score),
             one.Score < 0   ? Red
             : one.Score > 0 ? Ink
                             : Grey},
        };
        float lineY = y + Sy(20);
        for (const Line& line : lines) {
            Write(x + Sx(43), lineY, GetLocalString(line.Label), Ink, LineFont);
            RightAligned(x + Sx(178), lineY, line.Value, line.Colour, LineFont);
            lineY += Sy(LineStep);
        }
        if (one.Dead) Picture(m_Killed, x, y);
    }
}

void StatisticsWindow::DrawTotals(std::span<const FighterFigures> fighters) {
    const GuiControl& sheet = Frame();
    float cardWidth = m_Card ? float(m_Card->Width) : Sx(182);
    float cardHeight = m_Card ? float(m_Card->Height) : Sy(80);
    float left = float(sheet.X) + Sx(CardsLeft);
    float right = left + cardWidth - Sx(10);
    float y = float(sheet.Y) + 2 * cardHeight + Sy(CardsTop + 65 + 20);
    Write(left, y, GetLocalString(TotalsLabel), Ink, TitleFont);
    y += float(GetTextHeight(GetLocalString(TotalsLabel), TitleFont));
    Installed<OverlayQueue>::Get().QueueScreenLine(left, y, right, y, Ink, Grey);
    y += Sy(10);
    FighterFigures sum = Sum(fighters);
    const std::pair<int, std::string> lines[] = {
        {HitsLabel, HitsText(sum.Hits, sum.Shots)},
        {KillsLabel, KillsText(sum.Kills, sum.CivilianKills)},
        {TreatedLabel, std::to_string(sum.Treatments)},
        {ScoreLabel, ScoreText(sum.Score)},
    };
    for (const auto& [label, value] : lines) {
        Write(left, y, GetLocalString(label), Ink, TitleFont);
        bool negative = label == ScoreLabel && sum.Score < 0;
        RightAligned(right, y, value, negative ? Red : Ink, TitleFont);
        y += Sy(LineStep);
    }
}

void StatisticsWindow::DrawMatchFigures() {
    const GuiControl& sheet = Frame();
    float cardWidth = m_Card ? float(m_Card->Width) : Sx(182);
    float cardHeight = m_Card ? float(m_Card->Height) : Sy(80);
    float left = float(sheet.X) + Sx(CardsLeft) + cardWidth;
    float right = left + cardWidth - Sx(10);
    float y = float(sheet.Y) + 2 * cardHeight + Sy(CardsTop + 65 + 20);
    Write(left, y, GetLocalString(MatchLabel), Ink, TitleFont);
    y += float(GetTextHeight(GetLocalString(MatchLabel), TitleFont));
    Installed<OverlayQueue>::Get().QueueScreenLine(left, y, right, y, Ink, Grey);
    y += Sy(10);
    const PauseState* pause = FindPause();
    float matchTime = pause ? pause->MatchRealTime() : 0;
    float running = pause ? pause->MatchRunningTime() : 0;
    int seconds = int(matchTime);
    float share = running == 0 || matchTime <= 0 ? 100.0f : running / matchTime * 100.0f;
    // The bytes of the match's messages, as this machine sent and received them.
    const SideManager* sides = Sides();
    const NetworkSession* session = sides ? sides->Session() : nullptr;
    int sent = session ? int(session->MatchTraffic().BytesSent) : 0;
    int received = session ? int(session->MatchTraffic().BytesReceived) : 0;
    const std::string lines[] = {
        FormatDataText(GetLocalString(MatchTimeText),
                       fmt::format("{:02}:{:02}", seconds / 60, seconds % 60))
            .Text,
        FormatDataText(GetLocalString(RunningText), fmt::format("{:3.1f}%", share)).Text,
        FormatDataText(GetLocalString(SentText), sent).Text,
        FormatDataText(GetLocalString(ReceivedText), received).Text,
    };
    for (const std::string& line : lines) {
        Write(left, y, line, Ink, LineFont);
        y += Sy(LineStep);
    }
}

void StatisticsWindow::OnModalEnd() {
    // The record of a match that is over takes the name in the box (a name that is no plain file
    // name gives the next numbered one) and is kept while the button is down; else it goes.
    if (!m_NameBox || Recorder().State() != RecorderState::Recording) return;
    Recorder().SetName(m_NameBox->Text());
    Recorder().Stop(KeepsRecord());
}

void OpenMultiplayerStatistics() {
    StatisticsWindow window;
    window.RunModal();
}

}  // namespace w9
