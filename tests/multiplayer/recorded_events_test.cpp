// Events of a game record: the bytes of each type worked out by hand, a ".evt" file read back
// event for event, and damaged files refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/base/installed.h"
#include "fuzz/support/small_items.h"
#include "monster/actions/action_node.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/replay/recorded_events.h"
#include "support/damaged_files.h"
#include "support/network_messages.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::FloatBytes;
using test::Join;

TEST(RecordedEvents, EachTypePacksToItsBytesAndDecodesBack) {
    ScriptValue arguments[] = {ScriptValue(-2), ScriptValue("ab")};
    struct Case {
        const char* Name;
        Bytes Packed;
        Bytes Expected;
    };
    Case cases[] = {
        {"message", PackMessageEvent(BuildBlockerMessage(7, 300, 2.5f)),
         Join({{1, 13, 64, 7, 0, 0, 0, 0x2C, 1, 0, 0}, FloatBytes(2.5f)})},
        {"cursor", PackCursorEvent(640, -1), {2, 0x80, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"action ended", PackActionEndedEvent(5), {4, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"actions finished", PackActionsFinishedEvent(258), {5, 2, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"pause", PackPauseEvent(PauseFlagPause | PauseFlagAutomatic), {6, 5}},
        {"start", PackStartMarker(), {7}},
        {"script call",
         PackScriptCallEvent(0x01020304u, 0x1234, arguments),
         {8, 4, 3, 2, 1, 0x34, 0x12, 2, 0, 2, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 'a', 'b'}},
        {"position", PackPositionEvent(3, {1.0f, -2.0f, 0.5f}),
         Join({{9, 3, 0, 0, 0}, FloatBytes(1.0f), FloatBytes(-2.0f), FloatBytes(0.5f)})},
        {"made in a step", PackMadeInStepEvent(260), {10, 4, 1, 0, 0}},
        {"made after the steps", PackMadeInStepEvent(AfterStepsMark), {10, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"held step", PackHeldStepEvent(260, true), {11, 4, 1, 0, 0, 1}},
        {"map step", PackMapStepEvent(2, 61.5f, 100.0f, true),
         Join({{12, 2, 0, 0, 0}, FloatBytes(61.5f), FloatBytes(100.0f), {1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Packed, c.Expected);
        EXPECT_TRUE(DecodeEvent(c.Packed).has_value());
    }
    std::optional<DecodedEvent> call = DecodeEvent(cases[6].Packed);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->Seed, 0x01020304u);
    EXPECT_EQ(call->Code, 0x1234);
    ASSERT_EQ(call->Arguments.size(), 2u);
    EXPECT_EQ(call->Arguments[0], arguments[0]);
    EXPECT_EQ(call->Arguments[1], arguments[1]);
    std::optional<DecodedEvent> where = DecodeEvent(cases[7].Packed);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->Character, 3);
    EXPECT_FLOAT_EQ(where->Position.Y, -2.0f);
    std::optional<DecodedEvent> held = DecodeEvent(cases[10].Packed);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Character, 260);
    EXPECT_TRUE(held->Answer);
    std::optional<DecodedEvent> rest = DecodeEvent(cases[11].Packed);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->Character, 2);
    EXPECT_EQ(rest->Health, 61.5f);
    EXPECT_EQ(rest->Energy, 100.0f);
    EXPECT_TRUE(rest->Asleep);
}

TEST(RecordedEvents, AStartedActionCarriesItsNode) {
    ActionNode pose{action::SetPose{Pose::Sit, MoveMode::Run, PoseCheck::TestFirst}};
    Bytes packed = PackActionStartedEvent(6, pose);
    ASSERT_GT(packed.size(), 6u);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 6), (Bytes{3, 6, 0, 0, 0, 1}));
    std::optional<DecodedEvent> event = DecodeEvent(packed);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Character, 6);
    EXPECT_EQ(event->PayloadOffset, 6u);
}

TEST(RecordedEvents, MalformedEventsAreNotDecoded) {
    Bytes cases[] = {
        {},
        {0},
        {13},
        Join({{12, 2, 0, 0, 0}, FloatBytes(61.5f), FloatBytes(100.0f), {2}}),  // asleep is a flag
        Join({{12, 2, 0, 0, 0}, FloatBytes(std::nanf("")), FloatBytes(100.0f), {0}}),
        Join({{12, 2, 0, 0, 0}, FloatBytes(61.5f), FloatBytes(100.0f)}),  // cut off
        {10, 4, 1, 0},                                                    // step mark cut off
        {11, 4, 1, 0, 0},                                     // held step without its answer
        {11, 4, 1, 0, 0, 2},                                  // an answer that is not one
        {7, 0},                                               // the marker carries nothing
        {2, 1, 0, 0, 0},                                      // cursor cut off
        {4, 5, 0, 0, 0, 1, 0, 0, 0, 0},                       // wrong flag
        {6, 8},                                               // unknown pause bit
        {8, 0, 0, 0, 0, 1, 0, 2, 0, 2, 0, 0, 0},              // the two counts differ
        {8, 0, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},  // more values than bytes
        Join({{9, 3, 0, 0, 0}, FloatBytes(std::nanf("")), FloatBytes(0), FloatBytes(0)}),
        {1, 200, 64},  // no such message kind
    };
    for (const Bytes& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_FALSE(DecodeEvent(bytes).has_value());
    }
}

std::vector<RecordedEvent> SomeEvents() {
    ScriptValue arguments[] = {ScriptValue(4), ScriptValue("north gate")};
    std::vector<RecordedEvent> events;
    events.push_back({0.0f, PackStartMarker()});
    events.push_back({0.25f, PackMessageEvent(BuildBlockerMessage(7, 300, 2.5f))});
    events.push_back({1.5f, PackPauseEvent(PauseFlagPause)});
    events.push_back({0.0f, PackScriptCallEvent(99, 12, arguments)});
    events.push_back({2.0f, PackPositionEvent(3, {1, 2, 3})});
    events.push_back({0.0f, PackActionEndedEvent(3)});
    return events;
}

TEST(RecordedEvents, AnEventFileHoldsDelayLengthAndBytesAndReadsBack) {
    std::vector<RecordedEvent> events = SomeEvents();
    Bytes file = WriteEventFile(events);
    Bytes head = Join({FloatBytes(0.0f), {1, 0, 7}, FloatBytes(0.25f), {15, 0, 1, 13}});
    ASSERT_GE(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + head.size()), head);

    EventFileResult read = ReadEventFile(file, "fight.evt");
    ASSERT_FALSE(read.Error) << read.Error->Text();
    ASSERT_EQ(read.Events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(read.Events[i].Delay, events[i].Delay);
        EXPECT_EQ(read.Events[i].Bytes, events[i].Bytes);
    }
    EXPECT_TRUE(ReadEventFile({}, "empty.evt").Events.empty());
}

TEST(RecordedEvents, ADamagedEventFileIsRefusedWholeAndNamed) {
    // A flipped kind byte may make a message of any kind, whose items are looked up.
    Installed<ItemDatabase> items(fuzz::SmallItemList());
    Bytes file = WriteEventFile(SomeEvents());
    Bytes cut(file.begin(), file.end() - 1);
    Bytes badType = file;
    badType[6] = 42;
    Bytes badDelay = file;
    Bytes minus = FloatBytes(-1.0f);
    std::copy(minus.begin(), minus.end(), badDelay.begin() + 7);
    for (const Bytes& damaged : {cut, badType, badDelay}) {
        EventFileResult read = ReadEventFile(damaged, "fight.evt");
        EXPECT_TRUE(read.Events.empty());
        ASSERT_TRUE(read.Error);
        EXPECT_NE(read.Error->Text().find("fight.evt"), std::string::npos);
    }
    test::FeedDamagedCopies(file, [](std::span<const std::uint8_t> bytes) {
        EventFileResult read = ReadEventFile(bytes, "fight.evt");
        if (read.Error) {
            EXPECT_TRUE(read.Events.empty());
        }
        return !read.Error.has_value();
    });
}

}  // namespace
}  // namespace w9
