// The character screen's tables: the skills with their bonus and progress in the notes, the
// fighting figures, the contract line and the order of the column of characters.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "control/hud/skill_highlighter.h"
#include "core/base/data_format.h"
#include "core/settings/local_strings.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/skills/skill_set.h"
#include "monster/stats/commentator.h"
#include "strategy/screens/character_info_screen.h"

namespace w9 {

namespace {

namespace Text {
constexpr int SkillValue = 896;
constexpr int SkillBonus = 897;
constexpr int SkillProgress = 914;
constexpr int Contract = 905;
constexpr int NotForHire = 906;
constexpr int OwnMercenary = 953;
}  // namespace Text

constexpr Argb Raised = 0xFF00FF00u;
constexpr Argb Lowered = 0xFFFF0000u;

// A row of the fighting table: its label, its value and the note of both cells.
struct StatisticRow {
    int Label;
    std::string Value;
    std::string Note;
};

std::string Labelled(int text, int value) {
    return fmt::format("{}: {}", GetLocalString(text), value);
}

std::vector<StatisticRow> StatisticRows(const MonsterCommentator& stats) {
    auto s = [&](StatisticCode code) { return stats.GetValue(code); };
    int kills = s(StatisticCode::TotalKills);
    int byKind = s(StatisticCode::PistolKills) + s(StatisticCode::HandToHandKills) +
                 s(StatisticCode::GrenadeKills) + s(StatisticCode::SniperKills);
    return {
        {789, fmt::format("{}", s(StatisticCode::HitPercent)),
         fmt::format("{}; {}", Labelled(768, s(StatisticCode::HitsMade)),
                     Labelled(767, s(StatisticCode::ShotsMade)))},
        {795,
         fmt::format("{} ({})", FormatCount(s(StatisticCode::AllWounds)),
                     FormatCount(s(StatisticCode::SeriousWounds))),
         fmt::format("{} ({})", GetLocalString(775), GetLocalString(773))},
        {779, fmt::format("{}", kills), Labelled(759, kills)},
        {782, fmt::format("{}", s(StatisticCode::PistolKills)),
         Labelled(762, s(StatisticCode::PistolKills))},
        {780, fmt::format("{}", s(StatisticCode::HandToHandKills)),
         Labelled(760, s(StatisticCode::HandToHandKills))},
        {783, fmt::format("{}", s(StatisticCode::GrenadeKills)),
         Labelled(763, s(StatisticCode::GrenadeKills))},
        {781, fmt::format("{}", s(StatisticCode::SniperKills)),
         Labelled(761, s(StatisticCode::SniperKills))},
        // The kills of no kind above; negative when the kinds were counted without a kill.
        {898, fmt::format("{}", kills - byKind), Labelled(899, kills - byKind)},
        {776, fmt::format("{}", s(StatisticCode::CiviliansKilled)),
         Labelled(756, s(StatisticCode::CiviliansKilled))},
    };
}

}  // namespace

std::string FormatCount(int value) {
    if (value <= 1000) return fmt::format("{}", value);
    return fmt::format("{}K", value / 1000);
}

std::string ContractText(const std::array<int, 4>& values, bool mainPlayer) {
    if (values[3] == -1)
        return std::string(GetLocalString(mainPlayer ? Text::OwnMercenary : Text::NotForHire));
    // The three prices are told together or not at all.
    bool prices = values[0] != -1 && values[1] != -1 && values[2] != -1;
    int first = prices ? values[0] : 0, second = prices ? values[1] : 0,
        third = prices ? values[2] : 0;
    return FormatDataText(GetLocalString(Text::Contract), values[3], 7, first, 14, second, 21,
                          third)
        .Text;
}

std::vector<Monster*> ListPlayerCharacters(const std::vector<Monster*>& roster) {
    Monster* hero = nullptr;
    std::vector<Monster*> listed;
    for (Monster* character : roster) {
        if (!character || character->QuestSide() != GlobalSide::Player) continue;
        if (character->Id().Value == 0)
            hero = character;
        else
            listed.push_back(character);
    }
    std::reverse(listed.begin(), listed.end());
    if (hero) listed.insert(listed.begin(), hero);
    return listed;
}

void FillSkillTable(TextTable& table, const Monster& character, std::span<const int> skills) {
    table.Clear();
    const SkillSet& set = character.Skills();
    for (int skill : skills) {
        auto k = static_cast<std::size_t>(skill);
        int value = set.Values[k];
        int bonus = value - set.InitialValues[k];
        SkillHighlighter* highlighter = Highlighter();
        bool recent = highlighter &&
                      highlighter->IsRecent(&character, skill, RecentSkillWindow, false, &bonus);
        std::array<TableCell, 2> cells = {std::string(GetSkillDisplayName(skill)),
                                          fmt::format("{}", value)};
        int row = table.AddRow(cells, table.DefaultColour) - 1;
        if (row < 0 || row >= table.RowCount()) continue;
        table.SetCellNote(row, 0, GetSkillDescription(skill));
        table.SetCellNote(
            row, 1,
            fmt::format("{}: {}. {}: {}. {}: {}%", GetLocalString(Text::SkillValue), value,
                        GetLocalString(Text::SkillBonus), bonus,
                        GetLocalString(Text::SkillProgress), static_cast<int>(set.Progress[k])));
        if (recent && bonus != 0) table.SetCellColour(row, 1, bonus < 0 ? Lowered : Raised);
    }
}

void FillStatisticsTable(TextTable& table, const Monster& character) {
    table.Clear();
    for (const StatisticRow& line : StatisticRows(character.Stats())) {
        std::array<TableCell, 2> cells = {std::string(GetLocalString(line.Label)), line.Value};
        int row = table.AddRow(cells, table.DefaultColour) - 1;
        if (row < 0 || row >= table.RowCount()) continue;
        table.SetCellNote(row, 0, line.Note);
        table.SetCellNote(row, 1, line.Note);
    }
}

}  // namespace w9
