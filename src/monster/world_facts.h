// What the characters read of the running game: the game type, the pause, the frame's real time
// step and the game time. Each answers sensibly when nothing is installed, as in tests.
#pragma once

namespace w9 {

bool IsMultiplayerGame();
bool IsGamePaused();
float RealFrameTime();
// The game time of the frame (0 while the clock stands).
float GameFrameTime();
// The interface's scale across: the screen width over 800.
float GuiWidthScale();
double CurrentGameTime();
bool IsSaveLoading();
// The main HUD is the screen (also when no screen is known).
bool OnMainHud();
bool IsAutoPaused();
// The game's window is the active one (false without an application, as in tests).
bool IsApplicationActive();
// The game stops hard after the delay, once an event has been shown.
void ScheduleHardPause(float delay);
// Pauses hard shortly after an automatic-camera event whose rule asks for it.
void PauseForCameraRule(int rule);
// Enemy deaths still to come during which the player's side gets help with its shots.
int BeginnerBonusKills();
// An enemy of the local side died: the help lasts one death less.
void CountEnemyKill();
// Rounds of little chance miss outright ("UseForceMiss").
bool ThreePercentRule();

}  // namespace w9
