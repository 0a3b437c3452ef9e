#include "multiplayer/match/scenario_description.h"

#include <cmath>

#include <fmt/format.h>

#include "core/base/data_format.h"
#include "core/settings/local_strings.h"
#include "gui/text_list.h"
#include "multiplayer/match/match_step.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_list.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

constexpr int GameTypeNames = 585;
constexpr int KindLabel = 588;
constexpr int LoadingText = 589;
constexpr int NoEnemyText = 590;
constexpr int OneEnemyText = 591;
constexpr int EnemiesText = 592;
constexpr int LeftToBeatText = 593;
constexpr int DefendText = 594;
constexpr int HoldForText = 595;
constexpr int EnemyHoldsText = 596;
constexpr int YouHoldText = 597;
constexpr int PlacesText = 598;
constexpr int TakeTrophyText = 599;
constexpr int EnemyKeepsText = 600;
constexpr int YouKeepText = 601;
constexpr int HoursText = 602;
constexpr int MinutesText = 603;
constexpr int SecondsText = 604;
constexpr int TimeLeftLabel = 605;
constexpr Argb White = 0xFFFFFFFFu;

template <class... Args>
std::string Local(int id, const Args&... args) {
    return FormatDataText(GetLocalString(id), args...).Text;
}

std::string FileNameOf(const Scenario& scenario) {
    ScenarioList list;
    const ScenarioListEntry* entry = list.FindByGuid(scenario.GUID);
    if (!entry) return {};
    std::size_t slash = entry->Path.find_last_of("\\/");
    return slash == std::string::npos ? entry->Path : entry->Path.substr(slash + 1);
}

// What the local side has to do now, by the kind of match.
std::string Task(const SideManager& sides, const Scenario& scenario) {
    const ScenarioRules& rules = scenario.Rules;
    int local = sides.LocalSide();
    switch (rules.GameType) {
        case MatchType::Fight: {
            if (CurrentNetworkGameState() != NetworkGameState::Playing) return Local(LoadingText);
            int enemies = local == NoSide ? 0 : sides.CountEnemiesOf(local);
            if (enemies < 1) return Local(NoEnemyText);
            std::string count = enemies == 1 ? Local(OneEnemyText) : Local(EnemiesText, enemies);
            return Local(LeftToBeatText, count);
        }
        case MatchType::CheckPlace: {
            bool defender = SideColour(sides, local) == rules.DefenderColor;
            std::string task = defender ? Local(DefendText)
                                        : Local(HoldForText, int(rules.TimeToSpendOnCheckPlace));
            if (rules.TimeOnCheckPlace > 0) {
                int left = int(rules.TimeToSpendOnCheckPlace - rules.TimeOnCheckPlace);
                task += " " + Local(defender ? EnemyHoldsText : YouHoldText, left);
            }
            return task;
        }
        case MatchType::Trophy: {
            if (rules.TrophyOwner == NoOwner) {
                int places = int(rules.InitialPlaces.size());
                std::string where = places < 2 ? std::string() : Local(PlacesText, places);
                return Local(TakeTrophyText, where, int(rules.TimeToOwn));
            }
            bool enemy = sides.RelationOf(local, rules.TrophyOwner) == Relation::Enemy;
            return Local(enemy ? EnemyKeepsText : YouKeepText, int(rules.TimeLeftToOwn));
        }
    }
    return {};
}

}  // namespace

std::string DescribeTimeLeft(float seconds) {
    std::string text;
    int whole = int(seconds);
    if (seconds >= 3600) text += Local(HoursText, whole / 3600);
    if (seconds >= 59.5f) text += Local(MinutesText, fmt::format("{:2}", whole / 60 % 60));
    if (whole % 60 != 0) text += Local(SecondsText, fmt::format("{:02}", whole % 60));
    return text;
}

std::vector<DescriptionLine> DescribeScenario(const SideManager& sides) {
    const Scenario& scenario = sides.CurrentScenario();
    std::vector<DescriptionLine> lines;
    if (std::string file = FileNameOf(scenario); !file.empty()) lines.push_back({file, 6});
    lines.push_back({scenario.Desc, 1});
    lines.push_back({"", 1});
    int type = int(scenario.Rules.GameType);
    lines.push_back(
        {std::string(GetLocalString(KindLabel)) + std::string(GetLocalString(GameTypeNames + type)),
         1});
    bool out = CurrentNetworkGameState() == NetworkGameState::Playing && IsLocalSideEliminated();
    if (!out) lines.push_back({Task(sides, scenario), 1});
    if (scenario.Rules.TimeLimit > 0)
        lines.push_back({std::string(GetLocalString(TimeLeftLabel)) +
                             DescribeTimeLeft(scenario.Rules.TimeLimit),
                         1});
    return lines;
}

void DescribeScenario(const SideManager& sides, TextList& list) {
    list.FreeLines();
    for (const DescriptionLine& line : DescribeScenario(sides))
        list.AddLine(line.Text, White, line.Font);
}

}  // namespace w9
