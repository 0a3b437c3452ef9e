// What a running match shows over the level: the time left of a time limit and, in a trophy
// match, who holds the trophy and how long they still must.
#pragma once

#include <string>

namespace w9 {

// "h:mm:ss" from an hour on, else "mm:ss"; whole seconds, cut.
std::string MatchTimeText(float seconds);
// Drawn by the main HUD and the spectator window in a multiplayer game.
void DrawMatchHud();

}  // namespace w9
