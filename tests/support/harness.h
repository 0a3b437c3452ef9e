// Boots the real game for a test: in a small game folder of its own that lies over a read-only
// game folder shared by all tests (or in a small one written here), with a fixed seed, a manual
// clock, injected keys and clicks, recorded dialogs and the silent or the OpenGL device. It runs
// frames on request, can save a screenshot, and fails the test on any error line that reaches
// the log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "platform/gfx/device.h"
#include "platform/system/clock.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "support/small_game_folder.h"

namespace w9 {

struct HarnessOptions {
    gfx::BackendKind Device = gfx::BackendKind::Silent;
    std::uint32_t Seed = 1;
    // A game folder that the test's own folder lies over, read-only; a small written one when
    // empty. The settings are copied to the test's folder, so that the test may change them.
    std::filesystem::path Source;
    bool WithSettings = true;
    // Real seconds of each frame on the manual clock.
    double FrameSeconds = 1.0 / 60.0;
    // The small folder has no pictures: the lines about missing ones do not fail the test.
    bool WithoutPictures = true;
    // Error lines that the test expects (with the call stacks that follow them), which do not
    // fail the test.
    std::vector<std::string> ExpectedErrors;
    // Added to the test's name for its folder: two harnesses of one test, in two processes, each
    // keep a folder of their own.
    std::string FolderSuffix;
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    // Shuts the game down, then fails the test on unexpected error lines.
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Runs start-up; false when the game ended there (ExitCode says why).
    bool Start();
    int ExitCode() const { return m_Session->ExitCode(); }
    Application& App() { return m_Session->App(); }
    // The test's own game folder, where everything the game writes goes.
    const std::filesystem::path& Folder() const { return m_Folder; }
    // Where the game reads a file of the game folder from ('/' between names): the test's own
    // folder when it holds the file, else the folder it lies over.
    std::filesystem::path DataFile(const std::filesystem::path& name) const;
    // The file in the test's own folder, copied there first from the folder it lies over when
    // only that holds it, so that the test may change it.
    std::filesystem::path OwnCopy(const std::filesystem::path& name) const;

    // Runs frame steps, each after the clock moved by a frame; events queued before are
    // handled first. Stops early when the game ends.
    void RunFrames(int count);
    // Runs loop passes until the game ends or the limit passes; answers whether it ended.
    bool RunUntilEnd(int passLimit = 1000);

    void Press(int key);
    void Type(std::uint8_t code);
    void Click(int x, int y, MouseMessage down = MouseMessage::LeftDown);
    void CloseWindow();
    EventQueue& Events() { return m_Events; }
    ManualClock& Clock() { return m_Clock; }
    RecordingDialogs& Dialogs() { return m_Dialogs; }

    // Captures the next frame and writes it as a BMP; answers whether it was written.
    bool SaveScreenshot(const std::filesystem::path& file);

    // Lines of the log at error level so far.
    const std::vector<std::string>& ErrorLines() const { return m_ErrorLines; }

private:
    void WatchErrors();

    HarnessOptions m_Options;
    std::filesystem::file_time_type m_Made;
    std::filesystem::path m_Folder;
    ManualClock m_Clock;
    EventQueue m_Events;
    RecordingDialogs m_Dialogs;
    Replacement<w9::Clock> m_UseClock{m_Clock};
    Replacement<EventSource> m_UseEvents{m_Events};
    Replacement<w9::Dialogs> m_UseDialogs{m_Dialogs};
    std::vector<std::string> m_ErrorLines;
    std::unique_ptr<GameSession> m_Session;
};

// A fresh folder under the build folder for one test; emptied first.
std::filesystem::path TestFolder(const std::string& name);

}  // namespace w9
