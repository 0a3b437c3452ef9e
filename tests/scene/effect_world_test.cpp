#include "scene/effects/effect_world.h"

#include "scene/effects/effect_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace w9 {
namespace {

struct Surroundings : EffectSurroundings {
    RunState Run() override { return run; }
    bool GamePaused() override { return paused; }
    bool ServerInPlay() override { return server; }
    void SendRemoval(std::int32_t id) override { sent.push_back(id); }
    bool PlayerUses(const EffectEntry& entry) override { return entry.Handle() == inUse; }

    RunState run = RunState::Tactical;
    bool paused = false;
    bool server = false;
    EffectHandle inUse;
    std::vector<std::int32_t> sent;
};

// An effect that logs its steps and leaving, and runs an action from its update.
struct Probe : Effect {
    Probe(std::string name, std::vector<std::string>& log) : Name(std::move(name)), Log(log) {}
    bool Update(float step) override {
        Log.push_back(Name + " " + std::to_string(step));
        if (Action) Action();
        return Steps < 0 || --Steps > 0;
    }
    void Leave(bool finalTeardown) override {
        Log.push_back(Name + (finalTeardown ? " leaves final" : " leaves"));
    }
    void Move(const Vector3& d) override { Moved += d; }

    std::string Name;
    std::vector<std::string>& Log;
    int Steps = -1;  // updates until done; -1 for ever
    std::function<void()> Action;
    Vector3 Moved{};
};

struct EffectWorldTest : ::testing::Test {
    EffectEntry& AddProbe(const std::string& name, Probe** probe = nullptr) {
        auto effect = std::make_unique<Probe>(name, log);
        if (probe) *probe = effect.get();
        return world.Add(EffectType::Timer, std::move(effect));
    }
    void Frame(float game = 0.5f, float real = 0.25f) {
        world.StartFrame();
        world.Update(game, real);
    }

    std::vector<std::string> log;  // outlives the world, whose teardown still writes to it
    Surroundings surroundings;
    EffectWorld world{surroundings};
};

TEST_F(EffectWorldTest, FirstStepComesInTheFrameAfterRegistration) {
    AddProbe("a");
    Frame();
    EXPECT_TRUE(log.empty());
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"a 0.250000"});

    // Registered during the walk: not stepped in that frame, then once a frame.
    Probe* b = nullptr;
    AddProbe("b", &b);
    Frame();  // b's count goes -1 -> 0
    log.clear();
    b->Action = [&] { AddProbe("c"); };
    Frame();
    b->Action = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"b 0.250000", "a 0.250000"}));
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c 0.250000", "b 0.250000", "a 0.250000"}));

    // A second update in the same frame does nothing.
    log.clear();
    world.Update(0.5f, 0.25f);
    EXPECT_TRUE(log.empty());
}

TEST_F(EffectWorldTest, TimeStepFollowsPauseAndRealTimeFlags) {
    Probe* pausing = nullptr;
    Probe* real = nullptr;
    EffectEntry& p = AddProbe("pausing", &pausing);
    p.Pauses = true;
    p.SetVelocity({2, 0, 0});
    AddProbe("real", &real);
    AddProbe("game").RealTime = false;
    Frame();
    surroundings.paused = true;
    Frame(0, 0.25f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"game 0.000000", "real 0.250000", "pausing 0.000000"}));
    EXPECT_EQ(pausing->Moved, (Vector3{0, 0, 0}));
    surroundings.paused = false;
    Frame(0.5f, 0.25f);
    EXPECT_EQ(pausing->Moved, (Vector3{0.5f, 0, 0}));
}

TEST_F(EffectWorldTest, OutsideTheTacticalWorldOnlyPersistentEntriesRun) {
    AddProbe("plain");
    AddProbe("kept").Persistent = true;
    Frame();
    surroundings.run = RunState::Strategic;
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"kept 0.250000"});
}

TEST_F(EffectWorldTest, DoneEntryLeavesAtTheEndOfItsPassOnce) {
    Probe* a = nullptr;
    EffectEntry& entry = AddProbe("a", &a);
    a->Steps = 1;
    EffectHandle handle = entry.Handle();
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a 0.250000", "a leaves"}));
    EXPECT_FALSE(world.Contains(handle));
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

// Whatever a callback removes (the next entry of the walk, the one just stepped, one that has
// already been stepped, or itself), the walk goes on over the rest and each leaves once.
TEST_F(EffectWorldTest, WalkSurvivesRemovalOfAnyEntry) {
    struct Case {
        const char* name;
        int victim;  // index of the entry removed by the middle one's update
    };
    for (Case c : {Case{"next", 0}, Case{"itself", 1}, Case{"previous", 2}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Surroundings s;
        EffectWorld w{s};
        std::vector<EffectHandle> handles;
        std::vector<Probe*> probes;
        for (const char* name : {"z", "y", "x"}) {  // walked x, y, z: newest first
            auto effect = std::make_unique<Probe>(name, log);
            probes.push_back(effect.get());
            handles.push_back(w.Add(EffectType::Timer, std::move(effect)).Handle());
        }
        EffectHandle victim = handles[c.victim];
        probes[1]->Action = [&] { w.Remove(victim); };
        w.StartFrame();
        w.Update(0.5f, 0.25f);
        w.StartFrame();
        w.Update(0.5f, 0.25f);
        EXPECT_TRUE(victim.IsNull());
        EXPECT_FALSE(w.Contains(handles[c.victim]));
        EXPECT_EQ(w.Count(), 2u);
        int leaves = 0;
        for (const std::string& line : log) leaves += line.find("leaves") != std::string::npos;
        EXPECT_EQ(leaves, 1);
        bool zStepped = std::find(log.begin(), log.end(), "z 0.250000") != log.end();
        EXPECT_EQ(zStepped, c.victim != 0);
    }
}

TEST_F(EffectWorldTest, StaleHandleRemovesNothing) {
    EffectHandle first = AddProbe("a").Handle();
    EffectHandle copy = first;
    world.Remove(first);
    EXPECT_TRUE(first.IsNull());
    EffectHandle second = AddProbe("b").Handle();
    world.Remove(copy);  // the old entry's handle: the new one must stay
    EXPECT_TRUE(copy.IsNull());
    EXPECT_TRUE(world.Contains(second));
    EXPECT_EQ(log, std::vector<std::string>{"a leaves"});
}

// Markers are numbered apart: the game's entries take the same serials however many markers
// came and went, none takes a serial that an entry holds, and a loaded entry cannot claim a
// marker's serial.
TEST_F(EffectWorldTest, MarkersAreNumberedApartFromTheGamesEntries) {
    EffectEntry& a = AddProbe("a");
    EffectHandle marker =
        world.AddMarker(EffectType::BillboardParticles, std::make_unique<Probe>("m", log)).Handle();
    EffectEntry& b = AddProbe("b");
    EXPECT_EQ(a.Serial(), 0);
    EXPECT_EQ(b.Serial(), 1);
    EXPECT_EQ(marker.Serial, EffectWorld::FirstMarkerSerial);
    EXPECT_EQ(world.NextSerial(), 2);
    EXPECT_FALSE(world.Renumber(b, EffectWorld::FirstMarkerSerial + 7));
    ASSERT_TRUE(world.Renumber(b, 5));
    world.SetNextSerial(5);
    EXPECT_EQ(AddProbe("c").Serial(), 6) << "the serial that b holds is passed over";
}

TEST_F(EffectWorldTest, ParkedEntriesAreKeptAndFoundButNotStepped) {
    Probe* probe = nullptr;
    EffectEntry& entry = AddProbe("a", &probe);
    entry.Id = 4;
    Frame();  // its count reaches 0: the next pass that sees it steps it
    world.SetActive(entry.Handle(), false);
    Frame();
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.FindById(4), &entry);
    EXPECT_EQ(world.FindNextById(4), nullptr);  // the resuming searches see the active list only
    world.SetActive(entry.Handle(), true);
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"a 0.250000"});  // its count was kept
}

TEST_F(EffectWorldTest, LevelResetKeepsPersistentAndInUseEntries) {
    EffectHandle plain = AddProbe("plain").Handle();
    EffectHandle kept = AddProbe("kept").Handle();
    world.Resolve(kept)->Persistent = true;
    EffectHandle held = AddProbe("held").Handle();
    surroundings.inUse = held;
    world.ResetForLevel();
    EXPECT_FALSE(world.Contains(plain));
    EXPECT_TRUE(world.Contains(kept));
    EXPECT_TRUE(world.Contains(held));
    EXPECT_EQ(log, std::vector<std::string>{"plain leaves final"});
    world.DestroyAll();
    EXPECT_EQ(world.Count(), 0u);
}

TEST_F(EffectWorldTest, SettlingFinishesTimersAndClearsPassingEffects) {
    std::vector<std::string> fired;
    auto timer = [&](TimerKind kind, const char* name) {
        return CreateEffectTimer(
                   world, kind, 30, [&fired, name] { fired.push_back(name); }, false, false)
            .Handle();
    };
    EffectHandle fuse = timer(TimerKind::Fuse, "fuse");
    timer(TimerKind::Delay, "delay");
    timer(TimerKind::Remark, "remark");
    auto add = [&](EffectType type) {
        return world.Add(type, std::make_unique<Probe>("probe", log)).Handle();
    };
    EffectHandle sparks = add(EffectType::Sparks);
    EffectHandle body = add(EffectType::LooseBody);
    EffectHandle light = add(EffectType::PulsingLight);
    EffectHandle particles = add(EffectType::BillboardParticles);
    EffectHandle lasting = add(EffectType::BillboardParticles);
    world.Resolve(lasting)->Persistent = true;
    EffectHandle held = add(EffectType::BillboardParticles);
    surroundings.inUse = held;

    EXPECT_TRUE(world.Settle());  // the delay ran out: a blast to settle in turn
    // In list order, the newest first; the remark is not said.
    EXPECT_EQ(fired, (std::vector<std::string>{"delay", "fuse"}));
    for (EffectHandle gone : {fuse, sparks, particles}) EXPECT_FALSE(world.Contains(gone));
    for (EffectHandle kept : {body, light, lasting, held}) EXPECT_TRUE(world.Contains(kept));
    EXPECT_EQ(world.Count(), 4u);
    EXPECT_FALSE(world.Settle());  // nothing left that changes the world
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EffectWorldTest, RemovalMessageOnlyForNetworkedEntriesOnTheServer) {
    EffectHandle seven = AddProbe("a").Handle();
    world.Resolve(seven)->Id = 7;
    EffectHandle none = AddProbe("b").Handle();
    EffectHandle single = AddProbe("c").Handle();
    world.Resolve(single)->Id = 8;
    surroundings.server = true;
    world.Remove(seven);
    world.Remove(none);
    surroundings.server = false;
    world.Remove(single);
    EXPECT_EQ(surroundings.sent, std::vector<std::int32_t>{7});
}

// The owner of an effect goes; the effect stays and drops its reference to it.
struct Follower : Effect {
    explicit Follower(const Monster* owner) : Owner(owner) {}
    void ForgetCharacter(const Monster& character) override {
        if (Owner == &character) Owner = nullptr;
    }
    const Monster* Owner;
};

TEST_F(EffectWorldTest, EffectsSurviveTheRemovalOfTheirOwner) {
    alignas(8) char owners[2]{};  // stand-ins for two characters: only their addresses count
    const Monster& gone = reinterpret_cast<const Monster&>(owners[0]);
    const Monster& stays = reinterpret_cast<const Monster&>(owners[1]);
    EffectHandle a = world.Add(EffectType::SmokeCloud, std::make_unique<Follower>(&gone)).Handle();
    EffectHandle b = world.Add(EffectType::Projectile, std::make_unique<Follower>(&stays)).Handle();
    world.SetActive(b, false);
    world.ForgetCharacter(gone);
    ASSERT_TRUE(world.Contains(a));
    EXPECT_EQ(world.ResolveAs<Follower>(a)->Owner, nullptr);
    EXPECT_EQ(world.ResolveAs<Follower>(b)->Owner, &stays);
    Frame();
    Frame();
    EXPECT_TRUE(world.Contains(a));
}

}  // namespace
}  // namespace w9
