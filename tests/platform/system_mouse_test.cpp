#include <gtest/gtest.h>

#include <vector>

#include "platform/system/input_state.h"
#include "platform/system/input_translation.h"
#include "platform/system/service.h"

namespace w9 {
namespace {

struct PressCase {
    const char* What;
    std::int64_t SecondAt;  // milliseconds after the first press at (100, 100)
    int SecondX;
    int SecondY;
    bool Double;
};

TEST(DoubleClick, SecondPressNearAndSoonIsADoubleClick) {
    const PressCase cases[] = {
        {"quick, same place", 200, 100, 100, true},  {"at the time limit", 500, 100, 100, true},
        {"too late", 501, 100, 100, false},          {"two pixels away", 100, 102, 98, true},
        {"three pixels away", 100, 103, 100, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.What);
        DoubleClickDetector detector;
        EXPECT_FALSE(detector.Press(1000, 100, 100));
        EXPECT_EQ(detector.Press(1000 + c.SecondAt, c.SecondX, c.SecondY), c.Double);
    }
}

TEST(DoubleClick, ThirdPressStartsOverAndOtherButtonsInterrupt) {
    DoubleClickDetector detector;
    EXPECT_FALSE(detector.Press(0, 10, 10));
    EXPECT_TRUE(detector.Press(100, 10, 10));
    EXPECT_FALSE(detector.Press(200, 10, 10));
    EXPECT_TRUE(detector.Press(300, 10, 10));
    EXPECT_FALSE(detector.Press(400, 10, 10));
    detector.Interrupt();
    EXPECT_FALSE(detector.Press(450, 10, 10));
}

TEST(WheelSteps, NotchesBecomeStepsOf120AndFractionsGather) {
    WheelSteps wheel;
    EXPECT_EQ(wheel.Add(1), 120);
    EXPECT_EQ(wheel.Add(-2), -240);
    EXPECT_EQ(wheel.Add(0.5f), 0);
    EXPECT_EQ(wheel.Add(0.5f), 120);
    EXPECT_EQ(wheel.Add(0.75f), 0);
    EXPECT_EQ(wheel.Add(-0.5f), 0);  // turning back drops what had gathered
    EXPECT_EQ(wheel.Add(-0.5f), -120);
}

CursorMapping Letterboxed() {
    // An 800 x 600 game in a 1000 x 600 window: scale 1, bars of 100 at the sides.
    return {1000, 600, 800, 600};
}

TEST(VirtualCursor, SetIsReadBackAtOnceConfinedAndWarpsThePointer) {
    VirtualCursor cursor;
    cursor.SetMapping(Letterboxed());
    std::vector<std::array<int, 2>> warps;
    cursor.SetWarp([&](int x, int y) { warps.push_back({x, y}); });

    cursor.Set(400, 300);
    EXPECT_EQ(cursor.X(), 400);
    EXPECT_EQ(cursor.Y(), 300);
    cursor.Set(-5, 900);
    EXPECT_EQ(cursor.X(), 0);
    EXPECT_EQ(cursor.Y(), 599);
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[0], (std::array<int, 2>{500, 300}));
    EXPECT_EQ(warps[1], (std::array<int, 2>{100, 599}));

    cursor.SetCaptured(true);
    cursor.Set(10, 10);
    EXPECT_EQ(warps.size(), 2u);  // a captured pointer is not moved
    EXPECT_EQ(cursor.X(), 10);
}

TEST(VirtualCursor, FreeFollowsThePointerCapturedMovesByMotion) {
    VirtualCursor cursor;
    cursor.SetMapping({1600, 1200, 800, 600});  // two window units per game pixel
    cursor.Follow(801, 401, 0, 0);
    EXPECT_EQ(cursor.X(), 400);
    EXPECT_EQ(cursor.Y(), 200);

    cursor.SetCaptured(true);
    cursor.Follow(0, 0, 3, -4);  // the pointer's place means nothing now
    EXPECT_EQ(cursor.X(), 402);  // from 400.5 by 1.5
    EXPECT_EQ(cursor.Y(), 198);
    cursor.Follow(0, 0, 1, 0);
    EXPECT_EQ(cursor.X(), 402);  // 402.5: the half pixel is kept
    cursor.Follow(0, 0, 1, 0);
    EXPECT_EQ(cursor.X(), 403);
    cursor.Follow(0, 0, 100000, 100000);
    EXPECT_EQ(cursor.X(), 799);
    EXPECT_EQ(cursor.Y(), 599);
}

TEST(InputState, MouseEventsLandOnTheVirtualCursorInGamePixels) {
    InputState input;
    input.Cursor().SetMapping(Letterboxed());
    Event move = MouseEvent{MouseMessage::Move, 150, 20, 2, 0};
    input.Apply(move);
    EXPECT_EQ(std::get<MouseEvent>(move).X, 50);
    EXPECT_EQ(std::get<MouseEvent>(move).Y, 20);
    EXPECT_EQ(std::get<MouseEvent>(move).DeltaX, 2);

    input.Cursor().SetCaptured(true);
    input.Cursor().Set(300, 300);
    Event press = MouseEvent{MouseMessage::LeftDown, 999, 999};
    input.Apply(press);
    EXPECT_EQ(std::get<MouseEvent>(press).X, 300);
    EXPECT_EQ(std::get<MouseEvent>(press).Y, 300);
    EXPECT_TRUE(input.Keys().IsDown(VirtualKey::LeftButton));

    Event resized = WindowResized{400, 300};  // now half a window unit per game pixel
    input.Apply(resized);
    input.Cursor().SetCaptured(false);
    Event release = MouseEvent{MouseMessage::LeftUp, 100, 100};
    input.Apply(release);
    EXPECT_EQ(std::get<MouseEvent>(release).X, 200);
    EXPECT_FALSE(input.Keys().IsDown(VirtualKey::LeftButton));
}

TEST(InputState, NextEventComesFromTheReplacementSource) {
    EventQueue queue;
    Replacement<EventSource> use(queue);
    queue.Push(KeyDown{'Q', 'Q'});
    queue.Push(CloseRequested{});
    InputState input;
    std::optional<Event> first = NextEvent(input, EventWait::Poll);
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::holds_alternative<KeyDown>(*first));
    EXPECT_TRUE(input.Keys().IsDown('Q'));
    std::optional<Event> second = NextEvent(input, EventWait::Block);
    ASSERT_TRUE(second);
    EXPECT_TRUE(std::holds_alternative<CloseRequested>(*second));
    EXPECT_FALSE(NextEvent(input, EventWait::Poll));
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST(InputState, WindowedCaptureHoldsThePointerOnlyWhileTurning) {
    InputState input;
    std::vector<bool> held;
    input.Cursor().SetCaptureHook([&](bool captured) { held.push_back(captured); });
    input.SetCaptureMode(CaptureMode::WhileTurning);
    EXPECT_FALSE(input.Cursor().Captured());

    Event events[] = {MouseEvent{MouseMessage::LeftDown}, MouseEvent{MouseMessage::RightDown},
                      MouseEvent{MouseMessage::MiddleDown}, MouseEvent{MouseMessage::RightUp}};
    for (Event& event : events) input.Apply(event);
    EXPECT_TRUE(input.Cursor().Captured());  // the middle button still turns
    Event lost = Activation{false};
    input.Apply(lost);
    EXPECT_FALSE(input.Cursor().Captured());
    EXPECT_EQ(held, (std::vector<bool>{true, false}));

    input.SetCaptureMode(CaptureMode::Always);
    EXPECT_TRUE(input.Cursor().Captured());
    Event release = MouseEvent{MouseMessage::MiddleUp};
    input.Apply(release);
    EXPECT_TRUE(input.Cursor().Captured());
}

}  // namespace
}  // namespace w9
