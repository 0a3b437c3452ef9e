// The real game program, started as a player starts it, in a window of a virtual display and
// driven by real key presses: from the main menu into the tutorial and out again. It plays in a
// small folder of its own over the baked data, which its command line names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/baked_game.h"
#include "support/temp_folder.h"
#include "support/videos_off.h"

extern char** environ;

namespace w9 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A child program, killed if it still runs when the test ends.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
          const fs::path& folder = {}) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // The given variables replace those of this program, and the video driver is the
        // window system's whatever an earlier test chose.
        std::vector<std::string> environment = extraEnvironment;
        environment.emplace_back("SDL_VIDEODRIVER=x11");
        for (char** entry = environ; *entry; ++entry) {
            std::string_view variable(*entry);
            std::string_view name = variable.substr(0, variable.find('='));
            bool replaced = false;
            for (const std::string& given : environment) {
                replaced =
                    replaced || given.compare(0, name.size() + 1, std::string(name) + "=") == 0;
            }
            if (!replaced) environment.emplace_back(variable);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawnp(&m_Pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_Pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (Running()) {
            ::kill(m_Pid, SIGKILL);
            Wait(5s);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_Pid > 0; }
    bool Running() { return Started() && !m_Status && !Reap(WNOHANG); }

    // The exit status once the program ended within the time, else nothing.
    std::optional<int> Wait(Clock::duration limit) {
        Clock::time_point end = Clock::now() + limit;
        while (Started() && !m_Status && !Reap(WNOHANG) && Clock::now() < end) {
            std::this_thread::sleep_for(50ms);
        }
        return m_Status;
    }

private:
    bool Reap(int options) {
        int status = 0;
        if (::waitpid(m_Pid, &status, options) != m_Pid) return false;
        m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    pid_t m_Pid = -1;
    std::optional<int> m_Status;
};

int RunTool(const std::vector<std::string>& args, const std::string& display) {
    Child child(args, {"DISPLAY=" + display});
    if (!child.Started()) return -1;
    return child.Wait(30s).value_or(-1);
}

// Waits until the game's log holds the text; the log is the one file of the run under "Log".
bool WaitForLogLine(const fs::path& game, const std::string& text, Clock::duration limit,
                    Child& program) {
    Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end && program.Running()) {
        std::error_code error;
        for (fs::directory_iterator entry(game / "Log", error), last; !error && entry != last;
             entry.increment(error)) {
            std::ifstream in(entry->path());
            std::string log((std::istreambuf_iterator<char>(in)), {});
            if (log.find(text) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

class RealProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Program = fs::path(W9_BINARY_DIR) / "bin" / "vestrel";
        ASSERT_TRUE(fs::exists(m_Program)) << m_Program << " is not built";
        // The game plays in a small folder of its own over the baked data, which it only reads;
        // it makes the folders it writes into itself.
        m_Started = fs::file_time_type::clock::now();
        fs::copy_file(BakedStarterData() / "Config.w9c", m_Game.Path() / "Config.w9c");
        TurnVideosOff(m_Game.Path() / "Config.w9c");

        // The virtual display picks a free number and tells it through a pipe.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        m_Display.emplace(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen",
                                     "0", "1280x800x24", "-nolisten", "tcp"},
            std::vector<std::string>{});
        ::close(pipeEnds[1]);
        ASSERT_TRUE(m_Display->Started()) << "Xvfb could not be started";
        std::string number;
        char c = 0;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeEnds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not say its display";
        m_DisplayName = ":" + number;
    }

    void TearDown() override {
        for (const fs::path& file : ChangedSince(BakedStarterData(), m_Started)) {
            ADD_FAILURE() << "The game changed the baked folder: " << file;
        }
    }

    void Keys(const std::vector<std::string>& names) {
        std::vector<std::string> args = {"xdotool", "key"};
        args.insert(args.end(), names.begin(), names.end());
        ASSERT_EQ(RunTool(args, m_DisplayName), 0) << "xdotool key " << names.front();
    }

    std::unique_ptr<Child> StartGame() {
        // Memory that the font configuration library keeps as caches, and that the desktop
        // message bus library keeps for its connection, for the life of the program is not a
        // leak of the game's.
        fs::path suppressions = m_Game.Write("leaks.supp",
                                             "leak:libfontconfig.so\nleak:libexpat.so\n"
                                             "leak:libpango\nleak:libharfbuzz.so\n"
                                             "leak:libdbus-1.so\n");
        return std::make_unique<Child>(
            std::vector<std::string>{m_Program.string(), "--base-folder",
                                     BakedStarterData().string()},
            std::vector<std::string>{"DISPLAY=" + m_DisplayName, "SDL_AUDIODRIVER=dummy",
                                     "LSAN_OPTIONS=suppressions=" + suppressions.string()},
            m_Game.Path());
    }

    test::TempFolder m_Game;
    fs::file_time_type m_Started;
    fs::path m_Program;
    std::optional<Child> m_Display;
    std::string m_DisplayName;
};

TEST_F(RealProgramTest, KeysLeadFromTheMenuIntoTheTutorialAndOutAgain) {
    std::unique_ptr<Child> game = StartGame();
    ASSERT_TRUE(game->Started());

    // The window appears once the menu is being drawn.
    Clock::time_point end = Clock::now() + 60s;
    while (RunTool({"xdotool", "search", "--name", "Vestrel"}, m_DisplayName) != 0) {
        ASSERT_TRUE(game->Running()) << "the game ended before its window appeared";
        ASSERT_LT(Clock::now(), end) << "no window appeared";
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(RunTool({"xdotool", "mousemove", "640", "400"}, m_DisplayName), 0);

    // N opens the new-game window, T starts the tutorial; keys pressed while the menu was still
    // being set up are pressed again.
    bool loaded = false;
    for (int attempt = 0; attempt < 6 && !loaded; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(Keys({"n", "t"}));
        loaded = WaitForLogLine(m_Game.Path(), "TUTORIAL", 15s, *game);
    }
    ASSERT_TRUE(loaded) << "the tutorial's level was never loaded";
    ASSERT_TRUE(game->Running());

    // Escape leads back to the menu, Q asks whether to quit, Return answers yes; keys pressed
    // while the level was still being entered are pressed again, and those pressed once the game
    // is on its way out do nothing.
    std::optional<int> exitCode;
    for (int attempt = 0; attempt < 15 && !exitCode; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape", "q", "Return"}));
        exitCode = game->Wait(2s);
    }
    ASSERT_TRUE(exitCode) << "the game did not end";
    EXPECT_EQ(*exitCode, 0);
}

}  // namespace
}  // namespace w9
