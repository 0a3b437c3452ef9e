#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/base/log.h"
#include "core/settings/config.h"
#include "menus/console_window.h"
#include "platform/system/virtual_keys.h"
#include "support/baked_game.h"
#include "support/videos_off.h"

namespace w9 {

namespace {

// What the log says of a folder without font files.
constexpr std::string_view MissingPicture = "Resource is missing";
constexpr std::string_view NoFonts[] = {"InitFont FAILED!", "The font package has no readable"};

}  // namespace

std::filesystem::path TestFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(W9_BINARY_DIR) / "test-games" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

GameHarness::GameHarness(HarnessOptions options)
    : m_Options(std::move(options)), m_Made(std::filesystem::file_time_type::clock::now()) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "game";
    name += m_Options.FolderSuffix;
    std::replace(name.begin(), name.end(), '/', '_');
    m_Folder = TestFolder(name);
    if (m_Options.Source.empty()) {
        EXPECT_TRUE(WriteSmallGameFolder(m_Folder, m_Options.WithSettings));
        // The small folder has no font files.
        for (std::string_view line : NoFonts) m_Options.ExpectedErrors.emplace_back(line);
        if (m_Options.WithoutPictures) m_Options.ExpectedErrors.emplace_back(MissingPicture);
        // Nor a quest program, which a new game starts.
        m_Options.ExpectedErrors.emplace_back("Quest program Quests/W9Q/QAll.gen cannot be read");
    } else {
        TurnVideosOff(OwnCopy(Config::FileName));
    }
    ResetLogForTests();
    SetLogRoot(m_Folder);
    WatchErrors();
    // Pictures are made without a window on the screen.
    if (m_Options.Device == gfx::BackendKind::OpenGl) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    StartOptions start;
    start.GameFolder = m_Folder;
    start.BaseFolder = m_Options.Source;
    start.Device = m_Options.Device;
    start.Seed = m_Options.Seed;
    m_Session = std::make_unique<GameSession>(start);
}

GameHarness::~GameHarness() {
    m_Session.reset();
    SetLogConsole({});
    ResetLogForTests();
    // A call stack follows the line it belongs to: a rule, then one line per frame.
    auto isStackLine = [](const std::string& line) {
        return line.starts_with(">---") || line.find('\t') != std::string::npos;
    };
    bool afterExpected = false;
    for (const std::string& line : m_ErrorLines) {
        if (afterExpected && isStackLine(line)) continue;
        const auto& expected = m_Options.ExpectedErrors;
        afterExpected = std::any_of(expected.begin(), expected.end(), [&](const std::string& part) {
            return line.find(part) != std::string::npos;
        });
        if (!afterExpected) ADD_FAILURE() << "Error in the game's log: " << line;
    }
    // The folder that the test's own lies over is shared by all tests.
    if (!m_Options.Source.empty()) {
        for (const std::filesystem::path& file : ChangedSince(m_Options.Source, m_Made)) {
            ADD_FAILURE() << "The game changed the shared game folder: " << file;
        }
    }
    // A passing test's game folder is not needed again; a failing one's is kept to look at.
    if (!testing::Test::HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
}

// The game's developer console takes the log's lines once the world is set up: the harness then
// sees them first and hands them on.
void GameHarness::WatchErrors() {
    SetLogConsole([this](std::string_view line, ConsoleColour colour) {
        if (colour == ConsoleColour::Red) m_ErrorLines.emplace_back(line);
        if (Console* console = FindConsole()) {
            console->PrintLine(line, colour == ConsoleColour::Red ? 0xFFFF0000u : 0xFFFFFFFFu);
        }
    });
}

bool GameHarness::Start() {
    bool started = m_Session->Start();
    WatchErrors();
    return started;
}

std::filesystem::path GameHarness::DataFile(const std::filesystem::path& name) const {
    std::filesystem::path own = m_Folder / name;
    if (m_Options.Source.empty() || std::filesystem::exists(own)) return own;
    std::filesystem::path shared = m_Options.Source / name;
    return std::filesystem::exists(shared) ? shared : own;
}

std::filesystem::path GameHarness::OwnCopy(const std::filesystem::path& name) const {
    std::filesystem::path own = m_Folder / name;
    std::filesystem::path found = DataFile(name);
    if (found != own) {
        std::filesystem::create_directories(own.parent_path());
        std::filesystem::copy_file(found, own);
    }
    return own;
}

void GameHarness::RunFrames(int count) {
    auto frame = static_cast<std::int64_t>(m_Options.FrameSeconds * 1e9);
    for (int i = 0; i < count && App().Running(); ++i) {
        std::int64_t target = App().FrameSteps() + 1;
        m_Clock.Advance(frame);
        // Events waiting are handled one per pass before the frame runs.
        for (int pass = 0; pass < 10000 && App().Running() && App().FrameSteps() < target; ++pass) {
            App().RunLoopPass();
        }
    }
}

bool GameHarness::RunUntilEnd(int passLimit) {
    for (int pass = 0; pass < passLimit && App().Running(); ++pass) {
        m_Clock.Advance(static_cast<std::int64_t>(m_Options.FrameSeconds * 1e9));
        App().RunLoopPass();
    }
    return !App().Running();
}

void GameHarness::Press(int key) {
    m_Events.Push(KeyDown{key});
    m_Events.Push(KeyUp{key});
}

void GameHarness::Type(std::uint8_t code) { m_Events.Push(CharTyped{code}); }

void GameHarness::Click(int x, int y, MouseMessage down) {
    MouseMessage up = down == MouseMessage::RightDown    ? MouseMessage::RightUp
                      : down == MouseMessage::MiddleDown ? MouseMessage::MiddleUp
                                                         : MouseMessage::LeftUp;
    m_Events.Push(MouseEvent{MouseMessage::Move, x, y});
    m_Events.Push(MouseEvent{down, x, y});
    m_Events.Push(MouseEvent{up, x, y});
}

void GameHarness::CloseWindow() { m_Events.Push(CloseRequested{}); }

bool GameHarness::SaveScreenshot(const std::filesystem::path& file) {
    App().RequestScreenshot(false);
    RunFrames(1);
    return App().WriteScreenshotBmp(file);
}

}  // namespace w9
