#include <gtest/gtest.h>

#include "platform/system/input_state.h"
#include "platform/system/input_translation.h"

namespace w9 {
namespace {

struct KeyCase {
    int Usage;
    char32_t LayoutCharacter;
    int Expected;
};

TEST(KeyMapping, PhysicalKeysGetTheOldNumbers) {
    const KeyCase cases[] = {
        {4, 'a', 'A'},
        {29, 'z', 'Z'},
        {30, '1', '1'},
        {39, '0', '0'},
        {40, 0, 13},
        {41, 0, 27},
        {42, 0, 8},
        {43, 0, 9},
        {44, ' ', 32},
        {45, '-', 0xBD},
        {46, '=', 0xBB},
        {51, ';', 0xBA},
        {53, '`', 0xC0},
        {56, '/', 0xBF},
        {57, 0, 0x14},
        {58, 0, 0x70},
        {69, 0, 0x7B},
        {70, 0, 0x2C},
        {73, 0, 0x2D},
        {76, 0, 0x2E},
        {79, 0, 0x27},
        {80, 0, 0x25},
        {81, 0, 0x28},
        {82, 0, 0x26},
        {74, 0, 0x24},
        {77, 0, 0x23},
        {75, 0, 0x21},
        {78, 0, 0x22},
        {88, 0, 13},
        {89, 0, 0x61},
        {98, 0, 0x60},
        {85, 0, 0x6A},
        {87, 0, 0x6B},
        {224, 0, 0xA2},
        {225, 0, 0xA0},
        {226, 0, 0xA4},
        {228, 0, 0xA3},
        {229, 0, 0xA1},
        {230, 0, 0xA5},
        {72, 0, 0x13},
        {104, 0, 0x7C},
        // Letters follow the layout: the key in the place of Q types A on a French board.
        {20, 'a', 'A'},
        {4, 'q', 'Q'},
        {51, 'm', 'M'},
        // Digits keep their place, and a non-Latin layout keeps the places of letters.
        {30, '&', '1'},
        {4, U'\u0444', 'A'},
        // Keys the game has no number for.
        {0, 0, 0},
        {232, 0, 0},
        {-1, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "usage " << c.Usage);
        EXPECT_EQ(VirtualKeyOf(c.Usage, c.LayoutCharacter), c.Expected);
    }
}

TEST(KeyMapping, SidedModifiersReportTheirGenericKey) {
    EXPECT_EQ(GenericKeyOf(VirtualKey::LeftShift), VirtualKey::Shift);
    EXPECT_EQ(GenericKeyOf(VirtualKey::RightControl), VirtualKey::Control);
    EXPECT_EQ(GenericKeyOf(VirtualKey::RightAlt), VirtualKey::Alt);
    EXPECT_EQ(GenericKeyOf('A'), 'A');
}

TEST(KeyState, ShiftStaysDownWhileEitherSideIsHeld) {
    InputState input;
    Event events[] = {KeyDown{VirtualKey::Shift, VirtualKey::LeftShift},
                      KeyDown{VirtualKey::Shift, VirtualKey::RightShift},
                      KeyUp{VirtualKey::Shift, VirtualKey::LeftShift}};
    for (Event& event : events) input.Apply(event);
    EXPECT_TRUE(input.Keys().IsDown(VirtualKey::Shift));
    EXPECT_FALSE(input.Keys().IsDown(VirtualKey::LeftShift));
    EXPECT_TRUE(input.Keys().IsDown(VirtualKey::RightShift));
    Event last = KeyUp{VirtualKey::Shift, VirtualKey::RightShift};
    input.Apply(last);
    EXPECT_FALSE(input.Keys().IsDown(VirtualKey::Shift));
}

TEST(KeyState, PressIsTakenOnceAndFocusLossReleasesEverything) {
    InputState input;
    Event down = KeyDown{'W', 'W'};
    input.Apply(down);
    EXPECT_TRUE(input.Keys().TakePressed('W'));
    EXPECT_FALSE(input.Keys().TakePressed('W'));
    EXPECT_TRUE(input.Keys().IsDown('W'));

    Event click = MouseEvent{MouseMessage::RightDown, 5, 5};
    input.Apply(click);
    EXPECT_TRUE(input.Keys().IsDown(VirtualKey::RightButton));

    Event lost = Activation{false};
    input.Apply(lost);
    EXPECT_FALSE(input.Keys().IsDown('W'));
    EXPECT_FALSE(input.Keys().IsDown(VirtualKey::RightButton));
    EXPECT_FALSE(input.Keys().IsDown(0));
    EXPECT_FALSE(input.Keys().IsDown(256));
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST(KeyState, KeysRememberTheCharacterTheirLatestPressTyped) {
    InputState input;
    Event events[] = {KeyDown{'A', 'A', false, false, 0xF4},  // Cyrillic small ef
                      KeyDown{'1', '1', false, false, '!'},
                      KeyDown{VirtualKey::F1, VirtualKey::F1}};
    for (Event& event : events) input.Apply(event);
    EXPECT_EQ(input.Keys().CharacterOf('A'), 0xF4);
    EXPECT_EQ(input.Keys().CharacterOf('1'), '!');
    EXPECT_EQ(input.Keys().CharacterOf(VirtualKey::F1), 0);
    Event again = KeyDown{'A', 'A', false, false, 'a'};
    input.Apply(again);
    EXPECT_EQ(input.Keys().CharacterOf('A'), 'a');
    EXPECT_EQ(input.Keys().CharacterOf(300), 0);
}

}  // namespace
}  // namespace w9
