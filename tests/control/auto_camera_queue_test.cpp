#include "control/camera/auto_camera_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/config.h"

namespace w9 {
namespace {

using Kind = AutoCameraEvent;
using namespace camera_rule;

AutoCameraRecord Event(Kind kind, int character, float delay = 0, float wait = 0) {
    AutoCameraRecord e;
    e.Kind = kind;
    e.Character = character;
    e.Delay = delay;
    e.Wait = wait;
    e.Life = delay + 5;
    return e;
}

std::vector<int> Characters(const AutoCameraQueue& queue) {
    std::vector<int> out;
    for (const AutoCameraRecord& e : queue.List()) out.push_back(e.Character);
    return out;
}

TEST(AutoCameraRules, RowsSetFlagsInTheirOrderOnly) {
    TextReader reader = TextReader::OverMemory(
        "Wounded Select DrawShortcut\n"
        "Grenade Pause Select DrawShortcut MoveCamera\n"
        "3 Select Pause\n"
        "NewSound Pause\n");
    AutoCameraRules rules;
    rules.Load(reader);
    EXPECT_EQ(rules.Of(Kind::Wounded), Select | DrawShortcut);
    EXPECT_EQ(rules.Of(Kind::Grenade), Pause | Select | DrawShortcut | MoveCamera);
    // Pause after Select is out of order: it is not read, and the reading ends at it.
    EXPECT_EQ(rules.Of(Kind::NewSound), 0);

    TextReader numbers = TextReader::OverMemory("1 Pause\n12 Select\n2 Select\nEND\n");
    rules.Load(numbers);
    EXPECT_EQ(rules.Of(Kind::OutOfActions), Pause);
    EXPECT_EQ(rules.Of(Kind::IsExploded), 0);  // 12 is no event: the reading stopped

    TextReader none(GamePath("no such rules file.cfg"));
    rules.Load(none);
    for (int k = 0; k < AutoCameraEventCount; ++k) EXPECT_EQ(rules.Of(Kind(k)), 0);
}

class AutoCameraQueueTest : public ::testing::Test {
protected:
    AutoCameraQueueTest() {
        for (int k = 1; k < AutoCameraEventCount; ++k) m_Queue.Rules().Set(Kind(k), Select);
        m_Queue.Rules().Set(Kind::Wounded, Select | Pause);
        m_Queue.Rules().Set(Kind::KilledEnemy, Select | Pause);
    }
    AutoCameraQueue m_Queue;
};

// The rules are the configuration's: what the rest of the game sets there (the enemy reminder
// forces the shortcut of a noise) decides what is queued and shown.
TEST(AutoCameraRules, TheGameRulesAreKeptWithTheConfiguration) {
    Installed<Config> config;
    AutoCameraQueue queue;
    queue.Rules().KeepWithConfig(true);
    TextReader reader = TextReader::OverMemory("Wounded Select\nEND\n");
    queue.Rules().Load(reader);
    EXPECT_EQ(config->AutoCamera[int(Kind::Wounded)], Select);
    EXPECT_EQ(config->AutoCamera[int(Kind::NewSound)], 0);
    EXPECT_EQ(queue.Queue(Event(Kind::NewSound, 1), -1), nullptr);
    config->AutoCamera[int(Kind::NewSound)] |= DrawShortcut;
    EXPECT_TRUE(queue.Rules().Has(Kind::NewSound, DrawShortcut));
    EXPECT_NE(queue.Queue(Event(Kind::NewSound, 1), -1), nullptr);
}

TEST_F(AutoCameraQueueTest, OrderOfTheQueue) {
    m_Queue.Rules().Set(Kind::NoTarget, 0);
    EXPECT_EQ(m_Queue.Queue(Event(Kind::NoTarget, 9), -1), nullptr);  // no rule: never queued
    EXPECT_EQ(m_Queue.Queue(Event(Kind(12), 9), -1), nullptr);

    m_Queue.Queue(Event(Kind::UnderFire, 1, 0.5f), -1);
    m_Queue.Queue(Event(Kind::UnderFire, 2, 0.2f), -1);  // due sooner
    m_Queue.Queue(Event(Kind::Fires, 3, 0.2f), -1);      // same delay, later kind
    m_Queue.Queue(Event(Kind::Fires, 4, 0.2f, 1), -1);   // same kind, longer wait
    m_Queue.Queue(Event(Kind::OutOfActions, 5), -1);
    m_Queue.Queue(Event(Kind::Wounded, 6, 1), -1);  // pausing: after out-of-actions only
    m_Queue.Queue(Event(Kind::KilledEnemy, 7, 0), -1);
    m_Queue.Queue(Event(Kind::OutOfActions, 8), -1);
    EXPECT_EQ(Characters(m_Queue), (std::vector<int>{8, 5, 7, 6, 2, 3, 4, 1}));
}

TEST_F(AutoCameraQueueTest, EqualEventsKeepArrivalOrderButTheMainCharacterGoesFirst) {
    m_Queue.Queue(Event(Kind::Fires, 1), 3);
    m_Queue.Queue(Event(Kind::Fires, 2), 3);
    m_Queue.Queue(Event(Kind::Fires, 3), 3);
    m_Queue.Queue(Event(Kind::Fires, 4), 3);
    EXPECT_EQ(Characters(m_Queue), (std::vector<int>{3, 1, 2, 4}));
}

TEST_F(AutoCameraQueueTest, QueriesAndRemovals) {
    m_Queue.Queue(Event(Kind::Fires, 1), -1);
    m_Queue.Queue(Event(Kind::NoTarget, 1), -1);
    m_Queue.Queue(Event(Kind::NoTarget, 2), -1);
    m_Queue.Queue(Event(Kind::Wounded, 2), -1);
    m_Queue.Queue(Event(Kind::Wounded, 3, 1), -1);
    EXPECT_TRUE(m_Queue.Has(Kind::NoTarget, 2));
    EXPECT_FALSE(m_Queue.Has(Kind::Fires, 2));
    EXPECT_TRUE(m_Queue.Has(Kind::Fires, std::nullopt));
    m_Queue.Remove(Kind::NoTarget, 1);
    EXPECT_EQ(Characters(m_Queue), (std::vector<int>{3, 2, 1, 2}));
    m_Queue.RemoveDuePaused();  // the wound of 3 is not due yet
    EXPECT_EQ(Characters(m_Queue), (std::vector<int>{3, 1, 2}));
    m_Queue.RemoveOf(2);
    EXPECT_EQ(Characters(m_Queue), (std::vector<int>{3, 1}));
}

TEST_F(AutoCameraQueueTest, CurrentEvent) {
    AutoCameraRecord longLived = Event(Kind::Fires, 1);
    longLived.Life = 9;
    AutoCameraRecord shortLived = Event(Kind::NoTarget, 2);
    shortLived.Life = 1;
    m_Queue.Queue(longLived, -1);
    AutoCameraRecord* quick = m_Queue.Queue(shortLived, -1);
    m_Queue.Queue(Event(Kind::UnderFire, 4, 2), -1);  // not due
    EXPECT_EQ(m_Queue.Current(false, 0), quick);

    // A pausing event is chosen before one without, even with a longer life.
    AutoCameraRecord wound = Event(Kind::Wounded, 3);
    wound.Life = 30;
    AutoCameraRecord* paused = m_Queue.Queue(wound, -1);
    EXPECT_EQ(m_Queue.Current(false, 0), paused);

    // A requested shortcut event comes before all.
    m_Queue.Rules().Set(Kind::Fires, Select | DrawShortcut);
    AutoCameraRecord* fires = &*std::next(m_Queue.List().begin());
    ASSERT_EQ(fires->Character, 1);
    fires->Requested = true;
    EXPECT_EQ(m_Queue.Current(false, 0), fires);
}

TEST_F(AutoCameraQueueTest, TimersAndLives) {
    AutoCameraRecord later = Event(Kind::Fires, 1, 0.5f);
    later.Life = 0.7f;
    m_Queue.Queue(later, -1);
    AutoCameraRecord soon = Event(Kind::Fires, 2);
    soon.Life = 0.2f;
    m_Queue.Queue(soon, -1);
    m_Queue.RunTimers(0.3f);
    ASSERT_EQ(Characters(m_Queue), (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(m_Queue.List().front().Delay, 0.2f);
    m_Queue.RunTimers(0.3f);
    EXPECT_FLOAT_EQ(m_Queue.List().front().Delay, 0);  // never below 0
    // While out-of-actions events pause, no event ends by its life.
    m_Queue.Rules().Set(Kind::OutOfActions, Pause);
    m_Queue.RunTimers(5);
    EXPECT_EQ(Characters(m_Queue), (std::vector<int>{1}));
    m_Queue.Rules().Set(Kind::OutOfActions, Select);
    m_Queue.RunTimers(0);
    EXPECT_TRUE(m_Queue.List().empty());
}

TEST_F(AutoCameraQueueTest, OutOfActionsThatPausesRunsDownTheShortcutsBehindIt) {
    m_Queue.Rules().Set(Kind::OutOfActions, Pause);
    m_Queue.Rules().Set(Kind::Fires, DrawShortcut);
    AutoCameraRecord fires = Event(Kind::Fires, 2);
    fires.Life = 9;
    AutoCameraRecord* behind = m_Queue.Queue(fires, -1);
    AutoCameraRecord* idle = m_Queue.Queue(Event(Kind::OutOfActions, 1), -1);
    EXPECT_EQ(m_Queue.Current(true, 0.5f), idle);
    EXPECT_FLOAT_EQ(behind->ShortcutTime, AutoCameraShortcutSeconds - 0.5f);
    EXPECT_EQ(m_Queue.Current(false, 0.5f), idle);
    EXPECT_FLOAT_EQ(behind->ShortcutTime, AutoCameraShortcutSeconds - 0.5f);
}

TEST_F(AutoCameraQueueTest, ShortcutIconsStackThreeHighAndOnePerKind) {
    for (Kind kind : {Kind::Fires, Kind::UnderFire, Kind::NoTarget, Kind::NewSound})
        m_Queue.Rules().Set(kind, DrawShortcut);
    m_Queue.Queue(Event(Kind::Fires, 1), -1);
    m_Queue.Queue(Event(Kind::UnderFire, 1), -1);
    m_Queue.Queue(Event(Kind::Fires, 2), -1);
    m_Queue.Queue(Event(Kind::Fires, 1), -1);  // a second of its kind
    m_Queue.Queue(Event(Kind::NoTarget, 1), -1);
    m_Queue.Queue(Event(Kind::NewSound, 1), -1);
    m_Queue.Queue(Event(Kind::Wounded, 1), -1);  // no shortcut
    std::vector<std::pair<Kind, int>> slots;
    for (const AutoCameraRecord* e : m_Queue.ShortcutsOf(1))
        slots.push_back({e->Kind, e->ShortcutSlot});
    std::vector<std::pair<Kind, int>> expected = {{Kind::UnderFire, 0},
                                                  {Kind::Fires, 1},
                                                  {Kind::Fires, 3},
                                                  {Kind::NewSound, 2},
                                                  {Kind::NoTarget, 3}};
    EXPECT_EQ(slots, expected);
}

TEST_F(AutoCameraQueueTest, SavedQueueComesBackWithoutLostCharacters) {
    AutoCameraRecord sighting = Event(Kind::EncounteredNewEnemy, 1, 0.25f, 0.5f);
    sighting.Other = 7;  // gone by the time of the load
    AutoCameraRecord noise = Event(Kind::NewSound, 2);
    noise.Point = Vector3{1.5f, 2, -3};
    AutoCameraRecord lost = Event(Kind::Fires, 9);
    AutoCameraRecord blast = Event(Kind::IsExploded, 3);
    blast.Other = 44;  // a plain number, kept as it is
    AutoCameraRecord grenade = Event(Kind::Grenade, 3);
    grenade.Point = Vector3{4, 0, 4};
    m_Queue.Queue(sighting, -1)->Done = true;
    m_Queue.Queue(noise, -1)->Requested = true;
    for (const AutoCameraRecord& e : {lost, blast, grenade}) m_Queue.Queue(e, -1);
    m_Queue.SetEnabled(false);

    TextStream out = TextStream::Deferred();
    m_Queue.Save(out, false);
    out.WriteKeyword("Next");
    TextReader in = TextReader::OverMemory(std::string(out.Text()));
    AutoCameraQueue loaded;
    loaded.Load(in, [](int id) { return id >= 1 && id <= 3; });
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_TRUE(in.TestKeyword("Next"));
    auto find = [&](Kind kind) -> const AutoCameraRecord& {
        for (const AutoCameraRecord& e : loaded.List())
            if (e.Kind == kind) return e;
        ADD_FAILURE() << "kind " << int(kind);
        return loaded.List().front();
    };
    // In the queue's order, without the event of the character that is gone.
    ASSERT_EQ(Characters(loaded), (std::vector<int>{3, 3, 2, 1}));
    const AutoCameraRecord& first = find(Kind::EncounteredNewEnemy);
    EXPECT_FLOAT_EQ(first.Delay, 0.25f);
    EXPECT_FLOAT_EQ(first.Wait, 0.5f);
    EXPECT_TRUE(first.Done);
    EXPECT_EQ(first.Other, -1);
    const AutoCameraRecord& second = find(Kind::NewSound);
    EXPECT_TRUE(second.Requested);
    ASSERT_TRUE(second.Point);
    EXPECT_FLOAT_EQ(second.Point->Z, -3);
    EXPECT_EQ(find(Kind::IsExploded).Other, 44);
    EXPECT_FALSE(find(Kind::Grenade).Point);  // a grenade's place is not kept

    TextStream entering = TextStream::Deferred();
    m_Queue.Save(entering, true);
    TextReader nothing = TextReader::OverMemory(std::string(entering.Text()));
    loaded.Load(nothing, [](int) { return true; });
    EXPECT_TRUE(loaded.List().empty());
    EXPECT_TRUE(loaded.Enabled());
}

TEST(AutoCameraQueueLoad, ACutOffQueueOrAnUnknownKindEndsOrDropsSafely) {
    AutoCameraQueue queue;
    TextReader cut = TextReader::OverMemory("BeginCameraQueue 0 0 1 2.5 3 1 0 0");
    queue.Load(cut, [](int) { return true; });
    EXPECT_LE(queue.List().size(), 1u);
    TextReader unknown = TextReader::OverMemory(
        "BeginCameraQueue 0 0 1 2.5 40 1 0 0 -1 0 0 1 2.5 8 1 0 0 -1 EndCameraQueue");
    queue.Load(unknown, [](int) { return true; });
    ASSERT_EQ(queue.List().size(), 1u);
    EXPECT_EQ(queue.List().front().Kind, Kind::Fires);
}

}  // namespace
}  // namespace w9
