// What a character says when it sights enemies: a first sighting waits half a second, so that a
// second enemy seen meanwhile turns "an enemy" into "multiple enemies", and a quiet spell follows
// every remark. The steps are pure; the character says the phrase and starts the timer.
#pragma once

#include <optional>
#include <string_view>

namespace w9 {

enum class SightingState : int { Idle = 0, FirstPending = 1, Quiet = 2, Remarked = 3 };

// What one step asks for: a phrase to say (empty: none) and a timer to start.
struct RemarkStep {
    std::string_view Phrase;
    std::optional<float> Timer;  // seconds
};

inline constexpr std::string_view SeesEnemyPhrase = "PC sees an enemy ";
inline constexpr std::string_view SeesMultipleEnemiesPhrase = "PC sees multiple enemies ";
inline constexpr std::string_view SeesAnotherEnemyPhrase = "PC sees another enemy ";

// A member of the side newly sees an enemy.
RemarkStep OnEnemySighted(SightingState& state);
// A remark timer ran out. Timers are not cancelled: each one runs with the state it finds.
RemarkStep OnRemarkTimer(SightingState& state);

// The remark record of a character: the sighting state and the marks the damage and breath code
// leave for the remarks.
struct RemarkState {
    SightingState Sighting = SightingState::Idle;
    bool OutOfBreathRemarked = false;
    bool Killed = false;
    bool KilledByFirstHit = false;
    bool Hit = false;
    // The relation of the character's side toward its last attacker's (Neutral at first).
    int AttackerRelation = 2;
};

}  // namespace w9
