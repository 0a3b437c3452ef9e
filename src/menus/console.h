// The developer console as the frame routines and start-up use it.
#pragma once

#include <functional>
#include <string_view>

namespace w9 {

void UpdateConsoleWindow(float realFrameTime);
void RunConsoleStartScript();
// The system options screen applies a gamma change that it holds back.
void ApplyPendingGamma();
// The display gamma from the settings.
void ApplyGammaFromSettings();
// The screens and objects the menus keep, freed at shutdown.
void ReleaseMenuObjects();

// The screen that plays a full-screen video becomes the current screen and calls `finished`
// at its end; answers false when the video cannot play.
bool PlayVideoScreen(const char* file, std::function<void()> finished);
void CloseVideoScreen();
// The hero-death screen with its text.
void StartHeroDeathScreen(std::string_view text);
// The running game's statistics become an entry of the hall of fame (with a screenshot).
void StoreHallOfFameEntry();
// The running game's statistics count the player's pauses.
void CountPauseToggle();

}  // namespace w9
