// A save holds the whole game and needs nothing of the game that wrote it. The village fight is
// saved at three moments (before contact; with rounds in the air and grenades thrown; after the
// last enemy fell) and each save is loaded into a process of its own that has run nothing else,
// as after a restart: the save it writes is the save it loaded (after two loads, since a load
// reverses some lists). The game that saved loads its save as well, and then both play 600
// frames on from the same seed without input: their saves are the same again, to the serials of
// the effects (which the markers laid after each load do not use up), so nothing that a load
// keeps of the game before it, or of the process, shows. (Saves keep floats to six digits,
// so a game that was never loaded is not the comparison.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/math/random.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "physics/ground_object.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "save/load_fixups.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/ground_explosives.h"
#include "support/harness.h"
#include "support/save_texts.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

const std::string MomentName = "Moment";
constexpr int PlayedFrames = 600;
// A play on in which the hero lives through the ten seconds, so that the game can still be saved.
constexpr std::uint32_t PlaySeed = 4;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Saves the game hard-paused, as a loaded game starts, and answers the save's main text.
std::string SaveHardPaused(const std::string& name) {
    FindPause()->SetHardPause(true);
    EXPECT_TRUE(SaveGame(name, SaveKind::Player)) << name;
    std::optional<SaveContents> save = ReadSavePackage("Saves\\" + name + ".nsv");
    EXPECT_TRUE(save) << name;
    return save ? WithoutCounts(save->Main) : std::string();
}

void Load(GameHarness& game, const std::string& name) {
    ASSERT_TRUE(game.App().PostLoadGame(name + ".nsv"));
    game.RunFrames(1);
    ASSERT_TRUE(game.App().GameInProgress()) << name << " did not load";
}

void PlayOn(GameHarness& game) {
    SeedRandom(PlaySeed);
    PlayUnpaused(game, PlayedFrames);
}

// Loads the save twice, so that the lists that a load reverses are in their order again, and
// answers what the game saves then.
std::string LoadTwice(GameHarness& game, const std::string& name) {
    Load(game, name);
    if (testing::Test::HasFatalFailure()) return {};
    SaveHardPaused("Once");
    Load(game, "Once");
    if (testing::Test::HasFatalFailure()) return {};
    return SaveHardPaused("Twice");
}

// The copy in a fresh process: loads the save of the moment, writes what it saves after two
// loads to "loaded.txt" and, after playing on, to "played.txt".
void RunLoadedCopy(const fs::path& exchange, int moment) {
    HarnessOptions options = BakedGameOptions();
    options.FolderSuffix = ".loaded" + std::to_string(moment);
    GameHarness game{options};
    ASSERT_TRUE(game.Start());
    StandInForTheHud();
    game.RunFrames(1);
    fs::create_directories(game.Folder() / "Saves");
    // The save's entries are named for its path, which it keeps.
    fs::copy_file(exchange / "moment.nsv", game.Folder() / "Saves" / (MomentName + ".nsv"),
                  fs::copy_options::overwrite_existing);
    std::string loaded = LoadTwice(game, MomentName);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    WriteText(exchange / "loaded.txt", loaded);
    PlayOn(game);
    WriteText(exchange / "played.txt", SaveHardPaused("Played"));
}

// A process forked before any game runs in this one, which waits until the save of its moment is
// ready and then loads it.
class LoadedCopy {
public:
    LoadedCopy(fs::path exchange, int moment) : m_Exchange(std::move(exchange)) {
        fs::create_directories(m_Exchange);
        int ends[2];
        if (::pipe(ends) != 0) return;
        std::fflush(nullptr);
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(ends[1]);
            char go = 0;
            // A closed pipe without a word: the test ended before this moment.
            if (::read(ends[0], &go, 1) == 1) RunLoadedCopy(m_Exchange, moment);
            std::fflush(nullptr);
            ::_exit(testing::Test::HasFailure() ? 1 : 0);
        }
        ::close(ends[0]);
        m_Pipe = ends[1];
    }
    ~LoadedCopy() {
        if (m_Pipe >= 0) ::close(m_Pipe);
        Wait();
    }
    LoadedCopy(const LoadedCopy&) = delete;
    LoadedCopy& operator=(const LoadedCopy&) = delete;

    bool Started() const { return m_Pid > 0 && m_Pipe >= 0; }
    const fs::path& Exchange() const { return m_Exchange; }

    void Go() {
        if (::write(m_Pipe, "g", 1) != 1) ADD_FAILURE() << "the loaded copy is gone";
    }
    // The copy's exit status: 0 when it passed.
    int Wait() {
        if (m_Pid <= 0) return m_Status;
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_Status;
    }

private:
    fs::path m_Exchange;
    pid_t m_Pid = -1;
    int m_Pipe = -1;
    int m_Status = -1;
};

// Saves this game as the moment, lets its copy load it, loads it too, plays on beside the copy
// and compares.
void CompareWithLoadedCopy(GameHarness& game, LoadedCopy& copy) {
    std::string saved = SaveHardPaused(MomentName);
    fs::copy_file(game.Folder() / "Saves" / (MomentName + ".nsv"), copy.Exchange() / "moment.nsv",
                  fs::copy_options::overwrite_existing);
    copy.Go();
    LoadTwice(game, MomentName);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    PlayOn(game);
    std::string played = SaveHardPaused("Played");
    // Beside the copy's, to be compared by eye when they differ.
    WriteText(copy.Exchange() / "saved here.txt", saved);
    WriteText(copy.Exchange() / "played here.txt", played);
    ASSERT_EQ(copy.Wait(), 0) << "the loaded copy failed";
    {
        SCOPED_TRACE("saved after the load");
        ExpectSameSave(saved, ReadText(copy.Exchange() / "loaded.txt"));
    }
    {
        SCOPED_TRACE("saved after playing on");
        ExpectSameSave(played, ReadText(copy.Exchange() / "played.txt"));
    }
}

// Drops a live grenade of that type from a height, so that it is in the air when the game saves.
void ThrowLiveGrenade(const char* type, const Vector3& at) {
    const ItemType* grenade = FindItemTypeByName(type);
    ASSERT_NE(grenade, nullptr) << type;
    GroundObject* object = DropItemToGround({}, std::make_unique<Item>(*grenade), at, true);
    ASSERT_NE(object, nullptr) << type;
    DetonateThrownItem(*object);
}

TEST(FreshLoadTest, TheVillageFightLoadsAsItWasInAFreshProcessAndPlaysOnAlike) {
    fs::path exchange = TestFolder("FreshLoadTest.exchange");
    std::vector<std::unique_ptr<LoadedCopy>> copies;
    for (int moment = 0; moment < 3; ++moment) {
        copies.push_back(std::make_unique<LoadedCopy>(exchange / std::to_string(moment), moment));
        ASSERT_TRUE(copies.back()->Started());
    }

    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    // The owners that the world description gives its sectors wait for the first load of a
    // game; the loaded copy has them, so this game takes them too, and a loaded game starts
    // hard-paused, as the saves here are made.
    ResolveLoadFixups(false);
    SetEnemyKillCountdown(0);
    {
        SCOPED_TRACE("before contact");
        ASSERT_NO_FATAL_FAILURE(CompareWithLoadedCopy(game, *copies[0]));
    }

    // The patrol's first rounds fly; then a fragmentation and a smoke grenade are in the air
    // between the hero and the patrol.
    ASSERT_NO_FATAL_FAILURE(WaitForTheFirstRounds(game));
    Monster* hero = MainSelectedCharacter();
    ASSERT_NO_FATAL_FAILURE(ThrowLiveGrenade("RG-4 Grenade", hero->Position() + Vector3{0, 3, 12}));
    ASSERT_NO_FATAL_FAILURE(
        ThrowLiveGrenade("RS-1 Smoke Grenade", hero->Position() + Vector3{4, 3, 8}));
    PlayUnpaused(game, 5);
    {
        SCOPED_TRACE("in the fight");
        ASSERT_NO_FATAL_FAILURE(CompareWithLoadedCopy(game, *copies[1]));
    }

    for (Monster* enemy : LivingEnemiesOfPlayer()) enemy->Die();
    PlayUnpaused(game, 60);
    ASSERT_TRUE(LivingEnemiesOfPlayer().empty());
    {
        SCOPED_TRACE("after the fight");
        ASSERT_NO_FATAL_FAILURE(CompareWithLoadedCopy(game, *copies[2]));
    }
}

}  // namespace
}  // namespace w9
