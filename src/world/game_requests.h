// What the game asks of the program that runs it: a change of screen, a new or loaded game,
// leaving the level, the ends of a game and quitting. The screens, the levels and the game's end
// belong to the application, which answers; a request is carried out at once where that is safe,
// else queued on the command queue for the end of the frame step. Without an application (a test
// of one part) the requests find no one and do nothing.
#pragma once

#include <string>
#include <string_view>

#include "world/game_mode.h"

namespace w9 {

class GuiWindow;

// How the running game ended. Stored values.
enum class EndOfGame : int { None = 0, HeroDeath = 1, HallOfFame = 2 };

// The end of a game as the last screens read it.
struct GameEnding {
    EndOfGame Kind = EndOfGame::None;
    // The outro that plays; 0 also when none was asked for (the main menu clears it).
    int Outro = 0;
    // The outro's final video opened the hall of fame, whose close button then leads to the
    // credits; cleared by that button.
    bool HallOfFameAfterOutro = false;
    // An outro's final video has played in this run: from then on the hall of fame always
    // closes into the credits.
    bool OutroPlayed = false;
};

class GameRequests {
public:
    virtual ~GameRequests() = default;

    // A new game of the game mode's type, started at the end of the frame step.
    virtual void PostNewGame() = 0;
    // Answers false (after telling the player) when the save does not exist or its name is not
    // one of a save.
    virtual bool PostLoadGame(const std::string& saveName) = 0;
    // The level is left for the strategic map at the end of the frame step.
    virtual void PostLeaveLevel() = 0;
    // The running game is given up: the world is as after set-up, and no level is loaded.
    virtual void AbandonGame() = 0;
    // The automatic save of a sector just entered, when the settings ask for one.
    virtual void AutoSaveOnEnteringSector(std::string_view sectorName) = 0;
    // The ends of a game: the hero's death with its text, or the hall of fame and the outro.
    virtual void ShowHeroDeath(std::string_view text) = 0;
    virtual void ShowHallOfFame(int argument) = 0;
    virtual GameEnding& Ending() = 0;
    // Asks the player whether to quit, and stops the program when the answer is yes.
    virtual void ConfirmQuit() = 0;
    // The loaded level's pending activity runs to its end at once: effects, bodies in flight,
    // the characters' actions and body states.
    virtual void SettleLevel() = 0;
    // A player's modification may draw on the main menu, shown for so many seconds; answers
    // whether one is loaded.
    virtual bool DrawModOnMainMenu(float secondsShown) = 0;
};

// The application's answerer, or null when none runs.
GameRequests* FindGameRequests();

// The one switch of screens; answers whether the screen of that id is now current (or queued,
// during a modal box). A screen that the game does not have is refused, and so is every screen
// while the game has none (a test of one part).
bool SwitchScreen(ScreenId id);
// The current screen, else null.
GuiWindow* CurrentScreen();
// Whether the game has a screen of that id.
bool HasScreen(ScreenId id);

// A single-player game is running, or a network game is being played.
bool IsGameSessionActive();

// One frame step of the application, as the console runs it to carry out a load at once.
void RunFrame();

}  // namespace w9
