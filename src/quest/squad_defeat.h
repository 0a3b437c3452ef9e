// The end of a game in which nobody of the player's side can act any longer. Men who are down
// neither die nor get up by themselves, and the militia leave them be, so a squad that is all
// down or dead would otherwise lie in the field for ever: once that has lasted a few seconds of
// game time, the game is lost as on the hero's death. A squad whose members are all dead is left
// to the quest program, which ends the game on the hero's death itself.
#pragma once

#include <vector>

namespace w9 {

class Monster;

// Whether the members include a man who is down and none who can still act.
bool NoOneLeftToFight(const std::vector<const Monster*>& members);

class SquadDefeatWatch {
public:
    // Seconds of game time that the squad must stay down: its last man is seen to fall first.
    static constexpr float DownSeconds = 3.0f;

    // Counts the time the squad has been down; true when it has been down long enough.
    bool Step(bool squadDown, float gameSeconds);
    void Reset() { m_DownFor = 0; }

private:
    float m_DownFor = 0;
};

// The frame's step: ends the game when the player's side has been down long enough. Nothing in a
// network game, where other players fight on.
void WatchForSquadDefeat(float gameSeconds);

}  // namespace w9
