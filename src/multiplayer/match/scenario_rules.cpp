#include "multiplayer/match/scenario_rules.h"

#include <algorithm>
#include <cmath>

namespace w9 {
namespace {

bool AnyMembers(std::span<const MatchSide> sides) {
    return std::any_of(sides.begin(), sides.end(),
                       [](const MatchSide& side) { return side.Members > 0; });
}

}  // namespace

void CountDownTimeLimit(ScenarioRules& rules, float gameSeconds) {
    if (rules.TimeLimit == 0) return;
    rules.TimeLimit -= gameSeconds;
    if (rules.TimeLimit == 0) rules.TimeLimit = std::nextafter(0.0f, -1.0f);
}

void StepCheckPlace(ScenarioRules& rules, std::span<const MatchSide> sides, float seconds) {
    for (const MatchSide& side : sides) {
        if (side.Colour != rules.DefenderColor && side.OnCheckPlace) {
            rules.TimeOnCheckPlace += seconds;
            return;
        }
    }
    rules.TimeOnCheckPlace = 0;
}

void StepTrophy(ScenarioRules& rules, std::span<const MatchSide> sides, float gameSeconds) {
    int owner = NoOwner;
    for (int index = 0; index < int(sides.size()); ++index)
        if (sides[index].HoldsTrophy) owner = index;
    if (owner != rules.TrophyOwner) rules.TimeLeftToOwn = rules.TimeToOwn;
    rules.TrophyOwner = owner;
    if (owner != NoOwner) rules.TimeLeftToOwn -= gameSeconds;
}

int LeadingColour(std::span<const MatchSide> sides) {
    float sums[ColourCount] = {};
    bool played[ColourCount] = {};
    for (const MatchSide& side : sides) {
        if (side.Colour < 0 || side.Colour >= ColourCount) continue;
        sums[side.Colour] += side.Health;
        played[side.Colour] = true;
    }
    // Only a colour that some side plays can lead.
    int leader = DrawColour;
    float best = -1;
    for (int colour = 0; colour < ColourCount; ++colour) {
        if (played[colour] && sums[colour] > best) {
            best = sums[colour];
            leader = colour;
        }
    }
    return leader;
}

bool HasHostileSidesAlive(std::span<const MatchSide> sides) {
    for (int a = 0; a < int(sides.size()); ++a) {
        if (sides[a].Members == 0) continue;
        for (int b = a + 1; b < int(sides.size()) && b < 32; ++b) {
            if (sides[b].Members == 0 || (sides[a].Computer && sides[b].Computer)) continue;
            if (sides[a].Enemies & (1u << b)) return true;
        }
    }
    return false;
}

MatchEnd TestMatchEnd(ScenarioRules& rules, std::span<const MatchSide> sides, double gameTime,
                      bool running, bool askWinner) {
    if (rules.TimeLimit < 0) {
        int winner = rules.GameType == MatchType::CheckPlace ? rules.DefenderColor : DrawColour;
        return {true, winner, false};
    }
    if (rules.GameType == MatchType::CheckPlace &&
        rules.TimeOnCheckPlace >= rules.TimeToSpendOnCheckPlace) {
        for (const MatchSide& side : sides)
            if (side.Colour != rules.DefenderColor) return {true, side.Colour, false};
        return {true, DrawColour, false};
    }
    if (rules.GameType == MatchType::Trophy && rules.TimeLeftToOwn <= 0 &&
        rules.TrophyOwner != NoOwner && rules.TrophyOwner < int(sides.size()))
        return {true, sides[rules.TrophyOwner].Colour, false};
    if (HasHostileSidesAlive(sides)) return {};
    if (rules.EndTimer == -1 && running) rules.EndTimer = gameTime + EndGraceSeconds;
    if (gameTime < rules.EndTimer) {
        if (AnyMembers(sides)) return {false, DrawColour, true};
        rules.EndTimer = -1;
        return {true, DrawColour, false};
    }
    if (!askWinner) return {true, DrawColour, false};
    rules.EndTimer = -1;
    return {true, LeadingColour(sides), false};
}

}  // namespace w9
