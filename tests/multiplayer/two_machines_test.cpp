// Two game processes on this machine, each on a folder of its own over the baked game, play a
// network match of the village fight to its end, over a good line and over a poor one: the host
// opens a game on the host screen and picks the village fight, the player types the host's
// address on the join screen and joins, takes the second role in the lobby, and the host starts.
// Both order their squads about, the host's side shoots one of the player's men dead (his
// belongings fall through the server), and once both machines have seen that played out the
// match runs out of time. Both machines tell the same result and end with the same dead, the same
// health of every man and the living within half a metre. Each machine records the match from
// its start and keeps the record; played in a fresh game, each record comes to the end that its
// machine saw.
//
// Each machine's clock counts its own frames, and the two run at whatever pace the system gives
// each process: no wait of one machine is counted in frames of the other's match.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "level/level_frame.h"
#include "menus/multiplayer/session_setup_screen.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/gameplay_recorder.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/lobby_settings.h"
#include "multiplayer/wire/message_processing.h"
#include "platform/net/faulty_link.h"
#include "platform/system/events.h"
#include "platform/system/service.h"
#include "platform/system/virtual_keys.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

// Frames a step of the test may take before it counts as stuck: the other process and the
// connection go by the wall clock, and a frame of the menus passes in a fraction of a millisecond.
constexpr int StepFrames = 200000;
// The lobby's time limit, longer than any run of the test: the host cuts it short once both
// machines have played out the orders and the shot.
constexpr float MatchSeconds = 3600;
// What is left of the limit then.
constexpr float LastSeconds = 1;

// What one machine saw of every man when the match ended: id -> "dead health x y z".
using Outcome = std::map<int, std::string>;

// The two processes tell each other how far they are through small files, written beside and
// renamed into place.
void Tell(const fs::path& file, const std::string& text) {
    fs::path beside = file;
    beside += ".part";
    std::ofstream(beside) << text;
    fs::rename(beside, file);
}

std::optional<std::string> Heard(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs frames until the test holds; false when it does not within the limit. The other process
// runs meanwhile, and the wall clock that the connection's time-outs go by runs with it.
bool RunUntil(GameHarness& game, const std::function<bool()>& done, int limit = StepFrames) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        game.RunFrames(1);
    }
    return done();
}

// Waits for the other process's word while this one's frames keep the connection alive.
std::optional<std::string> AwaitWord(GameHarness& game, const fs::path& file) {
    std::optional<std::string> word;
    RunUntil(game, [&] { return (word = Heard(file)).has_value(); });
    return word;
}

// Keys pressed as a player types them: each character's key goes down, types it and comes up.
void TypeText(GameHarness& game, std::string_view text) {
    for (char c : text) {
        int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c);
        if (c == '.') key = VirtualKey::Period;
        if (c == ':') key = VirtualKey::Semicolon;
        game.Press(key);
        game.Type(static_cast<std::uint8_t>(c));
    }
}

Outcome OutcomeOfMatch() {
    Outcome outcome;
    MonsterRegistry* registry = Characters();
    const SideManager* sides = Sides();
    if (!registry || !sides) return outcome;
    for (const RosterEntry& entry : sides->Roster())
        for (int id = entry.FirstId; id <= entry.LastId; ++id)
            if (const Monster* man = FindMonsterById(MonsterId{id}, true)) {
                std::ostringstream line;
                line << man->IsDead() << " " << man->Body().Health << " " << man->Position().X
                     << " " << man->Position().Y << " " << man->Position().Z;
                outcome[id] = line.str();
            }
    return outcome;
}

std::string Written(const Outcome& outcome) {
    std::ostringstream text;
    for (const auto& [id, line] : outcome) text << id << " " << line << "\n";
    return text.str();
}

struct ReadOutcome {
    std::map<int, std::tuple<bool, float, float, float, float>> Men;
};

ReadOutcome ReadBack(const std::string& text) {
    ReadOutcome read;
    std::istringstream in(text);
    int id = 0;
    bool dead = false;
    float health = 0, x = 0, y = 0, z = 0;
    while (in >> id >> dead >> health >> x >> y >> z) read.Men[id] = {dead, health, x, y, z};
    return read;
}

// A player who answers every box the moment it opens: the result of the match first, then its
// figures. The texts of the boxes are kept, so that both machines' results can be compared.
class AnsweringPlayer : public EventSource {
public:
    explicit AnsweringPlayer(EventQueue& keys) : m_Keys(keys) {}
    std::optional<Event> Next(EventWait wait) override {
        if (std::optional<Event> key = m_Keys.Next(wait)) return key;
        GuiContext* context = FindGuiContext();
        MessageBoxWindow* box = context ? context->RunningBox : nullptr;
        if (!box) return std::nullopt;
        if (box != m_LastBox) {
            m_LastBox = box;
            const auto& lines = box->Text().Lines();
            Boxes.push_back(lines.empty() ? std::string("(figures)") : lines.front().Source);
        }
        return KeyDown{VirtualKey::Return};
    }
    std::vector<std::string> Boxes;

private:
    EventQueue& m_Keys;
    const MessageBoxWindow* m_LastBox = nullptr;
};

HarnessOptions MachineOptions(std::string suffix) {
    HarnessOptions options = BakedGameOptions();
    options.FolderSuffix = std::move(suffix);
    options.FrameSeconds = 1.0 / 30.0;
    return options;
}

// The record that the machine kept of the match, once the figures are closed, copied out of its
// folder; empty when there is none.
fs::path KeepRecord(GameHarness& game, const fs::path& folder) {
    RunUntil(
        game, [] { return Recorder().State() == RecorderState::Idle; }, 600);
    std::string name = Recorder().Name() + ".rsv";
    fs::path written = game.Folder() / "Saves" / "GamePlay" / name;
    if (Recorder().Name().empty() || !fs::exists(written)) return {};
    fs::create_directories(folder);
    fs::copy_file(written, folder / name, fs::copy_options::overwrite_existing);
    return folder / name;
}

// A fresh game plays the record to its end, frame by frame as the match ran, and tells what its
// last frame shows of the men of the outcome.
Outcome ReplayedOutcome(const fs::path& record, const Outcome& men, const std::string& suffix) {
    GameHarness game{MachineOptions(suffix)};
    EXPECT_TRUE(game.Start());
    StandInForTheHud();
    game.RunFrames(2);
    fs::create_directories(game.Folder() / "Saves" / "GamePlay");
    fs::copy_file(record, game.Folder() / "Saves" / "GamePlay" / record.filename());
    GameplayRecorder& recorder = Recorder();
    recorder.SetName(record.stem().string());
    recorder.SetAutoplay(true);
    EXPECT_TRUE(recorder.OpenRecording(true));
    for (int frame = 0; frame < 100 && recorder.State() != RecorderState::Playing; ++frame)
        game.RunFrames(1);
    recorder.SetAutoplay(false);
    EXPECT_EQ(recorder.State(), RecorderState::Playing);
    EXPECT_TRUE(recorder.LoadedGameMultiplayer());
    EXPECT_GE(Sides()->LocalSide(), 0);
    // Every man of the other side carries his side's name in the playback.
    int others = 0;
    for (const auto& [id, line] : men)
        if (const Monster* man = FindMonsterById(MonsterId{id}, true);
            man && man->SideIndex() != Sides()->LocalSide()) {
            ++others;
            EXPECT_NE(man->NameLabel(), nullptr) << "man " << id;
        }
    EXPECT_GT(others, 0);
    // The record ends with the figures, a moment after the match; the men stand still then.
    Outcome seen;
    for (int frame = 0; frame < int(MatchSeconds * 30 * 3); ++frame) {
        game.RunFrames(1);
        if (recorder.State() != RecorderState::Playing) break;
        seen.clear();
        for (const auto& [id, line] : men)
            if (const Monster* man = FindMonsterById(MonsterId{id}, true)) {
                std::ostringstream text;
                text << man->IsDead() << " " << man->Body().Health << " " << man->Position().X
                     << " " << man->Position().Y << " " << man->Position().Z;
                seen[id] = text.str();
            }
    }
    EXPECT_EQ(recorder.State(), RecorderState::Idle) << "the record plays to its end";
    recorder.Stop(false);
    return seen;
}

// The replay comes to the end the recording machine saw: the same dead and the same health, and
// every man where he stood within a quarter of a metre (the host's walkers part by some
// centimetres in its replay).
void ExpectTheSameEnd(const Outcome& recorded, const Outcome& replayed) {
    ReadOutcome was = ReadBack(Written(recorded));
    ReadOutcome is = ReadBack(Written(replayed));
    ASSERT_EQ(was.Men.size(), is.Men.size());
    for (const auto& [id, man] : was.Men) {
        SCOPED_TRACE(testing::Message() << "man " << id);
        const auto& [dead, health, x, y, z] = man;
        const auto& [deadNow, healthNow, xNow, yNow, zNow] = is.Men.at(id);
        EXPECT_EQ(dead, deadNow);
        EXPECT_NEAR(health, healthNow, 1e-3f);
        EXPECT_LT(std::hypot(x - xNow, y - yNow, z - zNow), 0.25f);
    }
}

// Every man of the side but the first walks to a point a little off where he stands; the first
// stands, so that where the host's side shoots him down he lies on both machines alike.
void OrderSideAbout(int side, float dx) {
    const SideManager* sides = Sides();
    if (!sides) return;
    float offset = 0;
    std::vector<MonsterId> members = sides->Members(side);
    for (std::size_t i = 1; i < members.size(); ++i)
        if (Monster* man = FindMonsterById(members[i])) {
            Vector3 to = man->Position() + Vector3{dx, 0, offset};
            man->OrderMoveTo(to, 0, 0);
            offset += 1.5f;
        }
}

SessionSetupScreen* Lobby() { return dynamic_cast<SessionSetupScreen*>(CurrentScreen()); }

// Every man's walk has ended on this machine, and the one shot lies dead.
bool Settled() {
    const SideManager* sides = Sides();
    if (!sides || sides->Roster().size() != 2) return false;
    int dead = 0;
    for (const RosterEntry& entry : sides->Roster())
        for (int id = entry.FirstId; id <= entry.LastId; ++id) {
            const Monster* man = FindMonsterById(MonsterId{id}, true);
            if (!man) return false;
            if (man->IsDead()) {
                ++dead;
                continue;
            }
            for (const ActionNode& action : man->Actions())
                if (action.Is(ActionKind::Move)) return false;
        }
    return dead == 1;
}

bool MatchRuns() {
    return IsLevelLoaded() && CurrentNetworkGameState() == NetworkGameState::Playing &&
           FindGameMode()->Screen() == ScreenId::MainHud;
}

// What both machines' connections do to what they send: nothing, or what a poor line does, a
// tenth of the unreliable packets lost and every packet 100 ms late.
FaultPlan LineOf(bool poor) {
    FaultPlan plan;
    if (!poor) return plan;
    plan.UnreliableLoss = 0.1f;
    plan.DelayMs = 100;
    plan.UnreliableJitterMs = 30;
    return plan;
}

// The player's machine, in the forked process: joins, plays and writes what it saw.
void PlayAsClient(const fs::path& exchange, bool poorLine) {
    GameHarness game{MachineOptions(".client")};
    AnsweringPlayer player(game.Events());
    Replacement<EventSource> answering(player);
    ASSERT_TRUE(game.Start());
    // The join screen searches where the player searched last; a port nobody listens on keeps
    // the search off the local network until the player types the host's address.
    Installed<Config>::Get().LastAddress = "127.0.0.1:1";
    Installed<Config>::Get().LastPlayerName = "Joiner";
    std::optional<std::string> port = AwaitWord(game, exchange / "port");
    ASSERT_TRUE(port);
    ASSERT_TRUE(SwitchScreen(ScreenId::JoinGame));
    game.RunFrames(1);
    ASSERT_NE(FindClientSession(), nullptr);
    FindClientSession()->InjectFaults(LineOf(poorLine));
    game.Press(VirtualKey::End);
    for (int i = 0; i < 12; ++i) game.Press(VirtualKey::Back);
    TypeText(game, "127.0.0.1:" + *port);
    game.RunFrames(1);
    ASSERT_EQ(Installed<Config>::Get().LastAddress, "127.0.0.1:1") << "not searched yet";
    // Return stops the search under way, and a second one searches at the typed address.
    if (FindClientSession()->Searching()) game.Press(VirtualKey::Return);
    game.RunFrames(1);
    game.Press(VirtualKey::Return);
    game.RunFrames(1);
    ASSERT_EQ(Installed<Config>::Get().LastAddress, "127.0.0.1:" + *port);
    ASSERT_TRUE(RunUntil(game, [] {
        return FindClientSession()->FindHost(ClientSession::FirstHostId) != nullptr;
    })) << "the host answers";
    // Its row is listed and chosen once the answer is taken in; then Return joins.
    game.RunFrames(3);
    game.Press(VirtualKey::Return);
    ASSERT_TRUE(RunUntil(game, [] { return Lobby() && Sides()->Count() == 2; }))
        << "screen " << int(FindGameMode()->Screen()) << " connecting "
        << FindClientSession()->Connecting() << " connected " << FindClientSession()->Connected()
        << " sides " << Sides()->Count();
    SideManager& sides = *Sides();
    int local = sides.LocalSide();
    ASSERT_EQ(local, 1);
    ASSERT_TRUE(RunUntil(game, [&] { return sides.CurrentScenario().Loaded; }));
    Lobby()->StepRole(local, 1);
    ASSERT_TRUE(RunUntil(game, [&] { return sides.Side(local)->Player.AssignedToRole >= 0; }));
    Tell(exchange / "client-ready", "ready");

    ASSERT_TRUE(RunUntil(game, MatchRuns)) << "the match starts here too";
    OrderSideAbout(local, 6);
    ASSERT_TRUE(RunUntil(game, Settled)) << "the walks and the shot play out here";
    Tell(exchange / "client-settled", "settled");
    bool ended = RunUntil(game, [] { return CurrentNetworkGameState() == NetworkGameState::None; });
    ASSERT_TRUE(ended) << "the match ends";
    Outcome seen = OutcomeOfMatch();
    fs::path record = KeepRecord(game, exchange / "client");
    ASSERT_FALSE(record.empty()) << "the record is kept";
    ASSERT_FALSE(player.Boxes.empty()) << "the result is told";
    Tell(exchange / "client-record", record.string());
    Tell(exchange / "client-outcome", player.Boxes.front() + "\n" + Written(seen));
    AwaitWord(game, exchange / "host-done");
    CloseNetworkTransport();
}

class TwoMachines : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '.');
        m_Exchange = TestFolder("TwoMachines." + name + ".exchange");
        std::fflush(nullptr);
        m_Client = ::fork();
        if (m_Client == 0) {
            // The player's machine goes when the test does, whatever becomes of it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            PlayAsClient(m_Exchange, GetParam());
            std::fflush(nullptr);
            ::_exit(testing::Test::HasFailure() ? 1 : 0);
        }
    }
    void TearDown() override {
        if (m_Client <= 0) return;
        Tell(m_Exchange / "host-done", "done");
        // Every wait of the player's machine is bounded, so it ends on its own.
        int status = 0;
        ::waitpid(m_Client, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the player's machine failed (status " << status << "); its folder is beside "
            << m_Exchange;
    }

    void PlayTheMatch();

    fs::path m_Exchange;
    pid_t m_Client = -1;
    // What each machine saw of the men at the end, and the host's record.
    Outcome m_Host;
    Outcome m_Player;
    fs::path m_HostRecord;
};

// The host's machine plays the match; what the two machines saw of it and where the host's record
// of it lies are kept for the replays.
void TwoMachines::PlayTheMatch() {
    GameHarness game{MachineOptions(".host")};
    AnsweringPlayer player(game.Events());
    Replacement<EventSource> answering(player);
    ASSERT_TRUE(game.Start());
    Installed<Config>::Get().NetDefaultPort = 0;
    ASSERT_TRUE(SwitchScreen(ScreenId::HostServer));
    game.RunFrames(1);
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    ASSERT_NE(Lobby(), nullptr);
    ASSERT_NE(FindServerSession(), nullptr);
    FindServerSession()->InjectFaults(LineOf(GetParam()));
    SideManager& sides = *Sides();
    // The plain fight in the village, chosen on the scenario tab.
    const auto& entries = Lobby()->Scenarios().Entries();
    auto village = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.Path.find("VillageFight") != std::string::npos;
    });
    ASSERT_NE(village, entries.end());
    Lobby()->ShowScenarioTab(true);
    Lobby()->SelectEntry(int(village - entries.begin()));
    Lobby()->ChooseSelectedScenario();
    Lobby()->ShowScenarioTab(false);
    game.RunFrames(2);
    ASSERT_TRUE(RunUntil(
        game, [&] { return sides.CurrentScenario().GUID == "4417093826-58310-7724-190362-81"; }));
    // A new scenario frees every role: the host takes the first again.
    Lobby()->StepRole(0, 1);
    ASSERT_TRUE(RunUntil(game, [&] { return sides.Side(0)->Player.AssignedToRole == 0; }));
    Tell(m_Exchange / "port", std::to_string(FindServerSession()->Port()));

    ASSERT_TRUE(RunUntil(game, [&] { return Heard(m_Exchange / "client-ready").has_value(); }))
        << "the player joins and takes a role";
    ASSERT_EQ(sides.Count(), 2);
    EXPECT_EQ(sides.Side(1)->Player.PlayerName, "Joiner");
    EXPECT_NE(sides.Side(1)->Player.AssignedToRole, sides.Side(0)->Player.AssignedToRole);
    // The time limit as the lobby's box sends it, and no pause time: a pause would hold the
    // clock for as long as the side's budget lasts.
    for (const MessageNode& setting :
         {BuildTimeLimitSetting(MessageKind::SettingChanged, MatchSeconds),
          BuildPauseTimeSetting(MessageKind::SettingChanged, 0)}) {
        BroadcastMessage(setting);
        ApplyMessage(setting);
    }
    game.RunFrames(2);
    ASSERT_FALSE(Lobby()->StartButton().Disabled);
    game.Press(VirtualKey::Return);
    ASSERT_TRUE(RunUntil(game, MatchRuns)) << "the match starts";

    OrderSideAbout(0, -6);
    game.RunFrames(60);
    // The host's side shoots one of the player's men: the server decides his death.
    const RosterEntry& theirs = sides.Roster()[1];
    Monster* victim = FindMonsterById(MonsterId{theirs.FirstId});
    ASSERT_NE(victim, nullptr);
    victim->RequestDeath(FindMonsterById(MonsterId{sides.Roster()[0].FirstId}), 0);
    ASSERT_TRUE(RunUntil(game, Settled)) << "the walks and the shot play out here";
    ASSERT_TRUE(AwaitWord(game, m_Exchange / "client-settled")) << "and on the player's machine";
    // The rest of the time runs out, as the server's clock counts it.
    ScenarioRules& rules = sides.CurrentScenario().Rules;
    ASSERT_GT(rules.TimeLimit, LastSeconds);
    rules.TimeLimit = LastSeconds;
    bool ended = RunUntil(
        game, [] { return CurrentNetworkGameState() == NetworkGameState::None; },
        int(LastSeconds * 30 * 3));
    ASSERT_TRUE(ended) << "the match runs out of time";
    Outcome here = OutcomeOfMatch();
    m_Host = here;
    Tell(m_Exchange / "host-outcome", Written(here));
    std::optional<std::string> there = AwaitWord(game, m_Exchange / "client-outcome");
    ASSERT_TRUE(there) << "the player's machine ends the match too";
    game.RunFrames(5);
    ASSERT_GE(player.Boxes.size(), 2u) << "the result, then the figures";
    std::string theirResult = there->substr(0, there->find('\n'));
    EXPECT_EQ(player.Boxes.front(), theirResult) << "a draw when the time runs out";
    EXPECT_EQ(player.Boxes[1], "(figures)");

    ReadOutcome mine = ReadBack(Written(here));
    ReadOutcome theirsSeen = ReadBack(there->substr(there->find('\n') + 1));
    ASSERT_EQ(mine.Men.size(), theirsSeen.Men.size());
    EXPECT_FALSE(mine.Men.empty());
    int deadHere = 0;
    for (const auto& [id, man] : mine.Men) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(theirsSeen.Men.count(id));
        const auto& [dead, health, x, y, z] = man;
        const auto& [deadThere, healthThere, xThere, yThere, zThere] = theirsSeen.Men.at(id);
        EXPECT_EQ(dead, deadThere);
        EXPECT_NEAR(health, healthThere, 0.01f);
        // A body's fall is played out on each machine: the dead lie within a metre.
        EXPECT_LT(std::hypot(x - xThere, y - yThere, z - zThere), dead ? 1.0f : 0.5f);
        deadHere += dead;
    }
    EXPECT_EQ(deadHere, 1) << "the man shot is dead on both machines, nobody else";
    m_HostRecord = KeepRecord(game, m_Exchange / "host");
    EXPECT_FALSE(m_HostRecord.empty()) << "the host keeps the record";
    std::istringstream seenThere(there->substr(there->find('\n') + 1));
    int id = 0;
    std::string line;
    while (seenThere >> id && std::getline(seenThere, line)) m_Player[id] = line.substr(1);
    CloseNetworkTransport();
}

TEST_P(TwoMachines, AHostAndAPlayerPlayAMatchToItsEndAndAgreeOnIt) {
    ASSERT_GT(m_Client, 0);
    ASSERT_NO_FATAL_FAILURE(PlayTheMatch());
    SCOPED_TRACE("the records of the match played again");
    ASSERT_FALSE(m_HostRecord.empty());
    std::optional<std::string> clientRecord = Heard(m_Exchange / "client-record");
    ASSERT_TRUE(clientRecord);
    {
        SCOPED_TRACE("the host's record");
        ExpectTheSameEnd(m_Host, ReplayedOutcome(m_HostRecord, m_Host, ".replay1"));
    }
    {
        SCOPED_TRACE("the player's record");
        ExpectTheSameEnd(m_Player, ReplayedOutcome(*clientRecord, m_Player, ".replay2"));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TwoMachines, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& line) {
                             return line.param ? "OverAPoorLine" : "OverAGoodLine";
                         });

}  // namespace
}  // namespace w9
