#include "menus/multiplayer/statistics_window.h"

#include <cmath>

#include <fmt/format.h>

#include "core/base/data_format.h"
#include "core/settings/local_strings.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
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
constexpr int LineFont = 1;
constexpr Argb Ink = 0xFF000000u;
constexpr Argb Grey = 0xFF73776Au;
constexpr Argb Red = 0xFFC00000u;

FighterFigures FiguresOf(const Monster& character) {
    const MonsterCommentator& stats = character.Stats();
    FighterFigures figures;
    figures.Name = character.Name();
    figures.Dead = character.IsDead();
    figures.Shots = stats.GetValue(StatisticCode::ShotsMade);
    figures.Hits = stats.GetValue(StatisticCode::HitsMade);
    figures.Kills = stats.GetValue(StatisticCode::TotalKills);
    figures.CivilianKills = stats.GetValue(StatisticCode::CiviliansKilled);
    figures.Score = stats.LuckScore();
    return figures;
}

std::vector<FighterFigures> FightersOf(const RosterEntry& entry) {
    std::vector<FighterFigures> fighters;
    MonsterRegistry* registry = Characters();
    if (!registry || entry.FirstId < 0) return fighters;
    for (int id = entry.FirstId; id <= entry.LastId; ++id)
        if (const Monster* character = FindMonsterById(MonsterId{id}, true))
            fighters.push_back(FiguresOf(*character));
    return fighters;
}

std::string Label(int text, std::string_view value) {
    return std::string(GetLocalString(text)) + " " + std::string(value);
}

void AddFighter(TextList& text, const FighterFigures& figures) {
    std::string name = figures.Name + (figures.Dead ? " +" : "");
    text.AddLine(name, Ink, TitleFont);
    text.AddLine(Label(HitsLabel, HitsText(figures.Hits, figures.Shots)),
                 figures.Shots > 0 ? Ink : Grey, LineFont);
    text.AddLine(Label(KillsLabel, fmt::format("{} ({})", figures.Kills, figures.CivilianKills)),
                 figures.CivilianKills < 1 ? Grey : Ink, LineFont);
    text.AddLine(Label(TreatedLabel, std::to_string(figures.Treatments)),
                 figures.Treatments < 1 ? Grey : Ink, LineFont);
    text.AddLine(Label(ScoreLabel, ScoreText(figures.Score)),
                 figures.Score < 0   ? Red
                 : figures.Score > 0 ? Ink
                                     : Grey,
                 LineFont);
}

void AddTotals(TextList& text, std::span<const FighterFigures> fighters) {
    FighterFigures sum;
    for (const FighterFigures& one : fighters) {
        sum.Shots += one.Shots;
        sum.Hits += one.Hits;
        sum.Kills += one.Kills;
        sum.CivilianKills += one.CivilianKills;
        sum.Treatments += one.Treatments;
        sum.Score += one.Score;
    }
    text.AddLine(GetLocalString(TotalsLabel), Ink, TitleFont);
    text.AddLine(Label(HitsLabel, HitsText(sum.Hits, sum.Shots)), Ink, LineFont);
    text.AddLine(Label(KillsLabel, fmt::format("{} ({})", sum.Kills, sum.CivilianKills)), Ink,
                 LineFont);
    text.AddLine(Label(TreatedLabel, std::to_string(sum.Treatments)), Ink, LineFont);
    text.AddLine(Label(ScoreLabel, ScoreText(sum.Score)), sum.Score < 0 ? Red : Ink, LineFont);
}

void AddMatchFigures(TextList& text) {
    text.AddLine(GetLocalString(MatchLabel), Ink, TitleFont);
    const PauseState* pause = FindPause();
    float matchTime = pause ? pause->MatchRealTime() : 0;
    float running = pause ? pause->MatchRunningTime() : 0;
    int seconds = int(matchTime);
    std::string clock = fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
    float share = running == 0 || matchTime <= 0 ? 100.0f : running / matchTime * 100.0f;
    text.AddLine(FormatDataText(GetLocalString(MatchTimeText), clock).Text, Ink, LineFont);
    text.AddLine(FormatDataText(GetLocalString(RunningText), fmt::format("{:3.1f}%", share)).Text,
                 Ink, LineFont);
    // The bytes of the match's messages, as this machine sent and received them.
    const SideManager* sides = Sides();
    const NetworkSession* session = sides ? sides->Session() : nullptr;
    int sent = session ? int(session->MatchTraffic().BytesSent) : 0;
    int received = session ? int(session->MatchTraffic().BytesReceived) : 0;
    text.AddLine(FormatDataText(GetLocalString(SentText), sent).Text, Ink, LineFont);
    text.AddLine(FormatDataText(GetLocalString(ReceivedText), received).Text, Ink, LineFont);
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

StatisticsWindow::StatisticsWindow()
    : MessageBoxWindow(RecordAwaitsChoice() ? BoxAnswer::Yes | BoxAnswer::No : BoxAnswer::Ok) {
    const SideManager* sides = Sides();
    if (sides) {
        const MPSide* local = sides->Side(sides->LocalSide());
        m_Page = FirstStatisticsPage(sides->Roster(), local ? local->Player.ManID : -1,
                                     local && local->Player.AssignedToRole != -1);
        m_AfterMatch = IsMultiplayerGame() && sides->GameState() == NetworkGameState::None;
    }
    m_AsksToKeep = RecordAwaitsChoice();
    ShowPage();
}

void StatisticsWindow::ShowPage() {
    TextList& text = Text();
    text.FreeLines();
    const SideManager* sides = Sides();
    if (sides && m_Page >= 0 && m_Page < int(sides->Roster().size())) {
        const RosterEntry& entry = sides->Roster()[std::size_t(m_Page)];
        text.AddLine(fmt::format("{} ({}/{})", entry.Name, m_Page + 1, sides->Roster().size()), Ink,
                     TitleFont);
        std::vector<FighterFigures> fighters = FightersOf(entry);
        for (const FighterFigures& one : fighters) AddFighter(text, one);
        AddTotals(text, fighters);
    }
    AddMatchFigures(text);
    if (m_AsksToKeep)
        text.AddLine(std::string(GetLocalString(RecordText)) + " " + Recorder().Name() + "?", Ink,
                     TitleFont);
}

bool StatisticsWindow::OnKey(int code) {
    const SideManager* sides = Sides();
    int count = sides ? int(sides->Roster().size()) : 0;
    if (code == VirtualKey::Tab && count > 0) {
        m_Page = (m_Page + 1) % count;
        ShowPage();
        return true;
    }
    if (code == 'Q') {
        SetAnswer(m_AsksToKeep ? BoxAnswer::Yes : BoxAnswer::Ok);
        return true;
    }
    return MessageBoxWindow::OnKey(code);
}

void StatisticsWindow::OnModalEnd() {
    // The record of a match that is over is kept, under the name it has, when the player says so;
    // else it goes.
    if (m_AsksToKeep && Recorder().State() == RecorderState::Recording)
        Recorder().Stop(Answer() == BoxAnswer::Yes);
}

void OpenMultiplayerStatistics() {
    StatisticsWindow window;
    window.RunModal();
}

}  // namespace w9
