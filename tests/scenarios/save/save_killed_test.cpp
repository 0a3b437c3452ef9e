// A game killed while it saves never leaves a save that does not load: a copy of the running
// village campaign saves under one name over and over and is killed with SIGKILL at 200 moments
// spread over its saves; each time the save of that name opens, the windows list no half-written
// file, and the last one loads as the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/math/random.h"
#include "menus/save_files.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Kills = 200;
const std::string SaveName = "Again";

// A copy of this process that saves without end and says so on a pipe before every save.
class SavingCopy {
public:
    SavingCopy() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(ends[0]);
            for (;;) {
                if (::write(ends[1], "s", 1) != 1) ::_exit(1);
                SaveGame(SaveName, SaveKind::Player);
            }
        }
        ::close(ends[1]);
        m_Pipe = ends[0];
        ::fcntl(m_Pipe, F_SETFL, O_NONBLOCK);
    }
    ~SavingCopy() {
        Kill();
        if (m_Pipe >= 0) ::close(m_Pipe);
    }
    SavingCopy(const SavingCopy&) = delete;
    SavingCopy& operator=(const SavingCopy&) = delete;

    bool Started() const { return m_Pid > 0 && m_Pipe >= 0; }

    // Waits for the start of the next save; answers the time spent waiting.
    Clock::duration WaitForSave() {
        const Clock::time_point start = Clock::now();
        char mark = 0;
        while (::read(m_Pipe, &mark, 1) != 1) ::sched_yield();
        return Clock::now() - start;
    }

    void Kill() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGKILL);
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
    int m_Pipe = -1;
};

class SaveKilledTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    GameHarness game{BakedGameOptions()};
};

TEST_F(SaveKilledTest, AKilledSaveLeavesTheLastWholeOne) {
    game.App().CaptureScreen(true);  // so that every save writes its picture as well
    ASSERT_TRUE(SaveGame(SaveName, SaveKind::Player));
    const std::string path = "Saves\\" + SaveName + ".nsv";
    const fs::path beside = game.Folder() / "Saves" / (SaveName + ".nsv.new");

    // How long one save lasts. It is measured in time, not in yields of the waiting process: a
    // yield costs next to nothing on an idle machine and a time slice on a busy one, so a count
    // taken at one load and spent at another struck far too early or waited for minutes.
    Clock::duration perSave{};
    {
        SavingCopy copy;
        ASSERT_TRUE(copy.Started());
        copy.WaitForSave();
        for (int i = 0; i < 3; ++i) perSave = std::max(perSave, copy.WaitForSave());
    }
    ASSERT_GT(perSave.count(), 0);

    // The windows list the same saves after every kill (the campaign's automatic ones too).
    const std::vector<std::string> listed = ListSaveFiles("Saves\\", "nsv");
    ASSERT_EQ(std::count(listed.begin(), listed.end(), SaveName + ".nsv"), 1);
    Random random(29);
    int midWrite = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SavingCopy copy;
        ASSERT_TRUE(copy.Started());
        copy.WaitForSave();
        // Anywhere in this save or the next: a save that runs longer than measured is still
        // struck all through.
        const auto wait = std::chrono::duration_cast<Clock::duration>(
            perSave * (2.0 * static_cast<double>(random.Unit())));
        for (const Clock::time_point until = Clock::now() + wait; Clock::now() < until;)
            ::sched_yield();
        copy.Kill();
        if (fs::exists(beside)) ++midWrite;
        ASSERT_TRUE(CanOpenSave(path)) << "after kill " << kill;
        std::vector<std::string> now = ListSaveFiles("Saves\\", "nsv");
        std::ranges::sort(now);
        std::vector<std::string> expected = listed;
        std::ranges::sort(expected);
        EXPECT_EQ(now, expected) << "after kill " << kill;
    }
    // Enough of the kills struck while the package was being written.
    EXPECT_GT(midWrite, 0);
    RecordProperty("KilledWhileWriting", midWrite);

    // The last whole save is a game.
    ASSERT_TRUE(game.App().PostLoadGame(SaveName + ".nsv"));
    game.RunFrames(1);
    EXPECT_TRUE(game.App().GameInProgress());
    EXPECT_TRUE(IsGameSessionActive());
}

}  // namespace
}  // namespace w9
