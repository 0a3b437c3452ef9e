// The rules of a multiplayer match and how its end is decided: a plain fight lasts while enemy
// sides both have members, a check place is taken by attackers who stand on it long enough, and
// the "Golden Trophy" is won by the side that holds it long enough; a time limit ends any of them.
// The rules are pure functions over a snapshot of the sides, so that every peer decides alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

// Stored values of the kind of match.
enum class MatchType : int { Fight = 0, CheckPlace = 1, Trophy = 2 };

// A side's colour is that of its role, 0 to 7; a side without a role has none.
inline constexpr int ColourCount = 8;
inline constexpr int NoColour = -1;
// The winning colour of a draw.
inline constexpr int DrawColour = 9;
// The owner of a trophy that nobody holds.
inline constexpr int NoOwner = 64;
// The grace between the last enemy's fall and the end, in game seconds.
inline constexpr double EndGraceSeconds = 5.0;

struct ScenarioRules {
    MatchType GameType = MatchType::Fight;
    // The pause budget of a side in seconds, shared within a team by member counts when asked.
    float PauseTime = 0;
    bool PauseTimeByTeam = true;
    bool PauseOutPenalty = false;
    bool SlowMotion = false;
    float SlowMotionScale = 0.1f;
    // Seconds left; 0 for no limit, below 0 once it has run out.
    float TimeLimit = 0;
    // The game time at which the grace after the last fight ends; -1 outside the grace.
    double EndTimer = -1;
    int DefenderColor = 0;
    Vector3 CheckPlaceCenter;
    float CheckPlaceRadius = 0;
    float TimeToSpendOnCheckPlace = 0;
    float TimeOnCheckPlace = 0;
    // Where the trophy may lie at the start; a trophy match needs at least one.
    std::vector<Vector3> InitialPlaces;
    float TimeToOwn = 0;
    float TimeLeftToOwn = 0;
    int TrophyOwner = NoOwner;
    // Seconds until the server next tells the clients the clock.
    float ClockCountdown = 0;
};

// What the rules see of a side.
struct MatchSide {
    int Colour = NoColour;
    bool Computer = false;
    int Members = 0;
    // The health of the members who can still act.
    float Health = 0;
    // The sides it regards as enemies, a bit per side index.
    std::uint32_t Enemies = 0;
    // A member stands on the check place; a member holds the trophy.
    bool OnCheckPlace = false;
    bool HoldsTrophy = false;
};

// The time limit runs down by the game's seconds; a limit that lands on 0 stays run out rather
// than becoming no limit.
void CountDownTimeLimit(ScenarioRules& rules, float gameSeconds);
// The attackers' time on the check place grows while one of them stands on it and is lost as soon
// as none does.
void StepCheckPlace(ScenarioRules& rules, std::span<const MatchSide> sides, float seconds);
// The trophy's owner is the last side in order with a member holding it; a new owner, or none,
// restarts the countdown.
void StepTrophy(ScenarioRules& rules, std::span<const MatchSide> sides, float gameSeconds);

// Of the colours that sides play, the one whose able members keep the most health (the first on
// ties); a draw when no side has a colour.
int LeadingColour(std::span<const MatchSide> sides);
// Two sides that are enemies, not both played by the computer, both have members.
bool HasHostileSidesAlive(std::span<const MatchSide> sides);

struct MatchEnd {
    bool Over = false;
    int Winner = DrawColour;
    // During the grace every pause is switched off, so that the fight's end plays out.
    bool EndPauses = false;
};
// Whether the match is over at the game time. Asking for the winner after the grace ends the
// grace; without it the answer stays over.
MatchEnd TestMatchEnd(ScenarioRules& rules, std::span<const MatchSide> sides, double gameTime,
                      bool running, bool askWinner);

}  // namespace w9
