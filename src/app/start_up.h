// The life of the program in its fixed order: start-up with its checks of the game folder, the
// window and the device, the world, the main loop, and shutdown. Split so that a test can run
// frames of the real game in between.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/application.h"
#include "app/world.h"

namespace w9 {

// Exit codes of the program.
namespace ExitCode {
inline constexpr int Normal = 0;
inline constexpr int MissingData = 1;  // the game folder lacks a file, folder or the settings
inline constexpr int NoDevice = 2;     // no display, or no OpenGL 3.3
inline constexpr int BadCommandLine = 3;
}  // namespace ExitCode

// The program's command line (without the program's name): "--game-folder FOLDER" plays in
// that folder instead of the working folder, "--base-folder FOLDER" reads what the game folder
// lacks from a folder of the game's data that the game never writes into. Relative folders are
// taken from the working folder. Null, with a sentence in `error`, for anything else.
std::optional<StartOptions> ParseCommandLine(std::span<const std::string_view> args,
                                             std::string& error);

class GameSession {
public:
    explicit GameSession(StartOptions options);
    // Shuts the game down when it started.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Runs start-up up to the main loop. Answers false when the program must end; ExitCode then
    // says why (the player has been told).
    bool Start();
    int ExitCode() const { return m_ExitCode; }

    // The main loop until the game ends; answers the exit code.
    int Run();

    Application& App() { return **m_App; }

private:
    bool Fail(int exitCode, const std::string& message);
    void DeleteLeftovers();

    StartOptions m_Options;
    // What the start-up makes, in its order, and what the application and the game keep.
    World m_World;
    std::optional<Installed<Application>> m_App;
    bool m_Started = false;
    int m_ExitCode = ExitCode::Normal;
};

// The whole program: start, loop, shut down; answers the exit code.
int RunGame(const StartOptions& options);

}  // namespace w9
