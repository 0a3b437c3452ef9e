#include <gtest/gtest.h>

#include <vector>

#include "platform/system/event_translator.h"

namespace w9 {
namespace {

std::vector<Event> Drain(EventTranslator& translator) {
    std::vector<Event> events;
    while (std::optional<Event> event = translator.Take()) events.push_back(*event);
    return events;
}

constexpr int UsageA = 4;
constexpr int UsageReturn = 40;
constexpr int UsageLeftShift = 225;

TEST(EventTranslator, KeysCarryTheirNumbersAndTheCharacterTheyTyped) {
    EventTranslator translator;
    translator.Key({.HidUsage = UsageA,
                    .LayoutCharacter = U'\u0444',
                    .TextTyped = "\xD0\xA4"});  // Shift+ef: capital Ef
    translator.Text("\xD0\xA4");
    translator.Key({.Down = false, .HidUsage = UsageA, .LayoutCharacter = U'\u0444'});
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 3u);
    const KeyDown& down = std::get<KeyDown>(events[0]);
    EXPECT_EQ(down.Key, 'A');
    EXPECT_EQ(down.Character, 0xD4);
    EXPECT_EQ(std::get<CharTyped>(events[1]).Code, 0xD4);
    EXPECT_EQ(std::get<KeyUp>(events[2]).Key, 'A');
}

TEST(EventTranslator, SidedModifiersAndUnknownKeys) {
    EventTranslator translator;
    translator.Key({.HidUsage = UsageLeftShift});
    translator.Key({.HidUsage = 0x200});  // no number for it: nothing
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<KeyDown>(events[0]).Key, VirtualKey::Shift);
    EXPECT_EQ(std::get<KeyDown>(events[0]).ExactKey, VirtualKey::LeftShift);
    EXPECT_EQ(std::get<KeyDown>(events[0]).Character, 0);
}

TEST(EventTranslator, EnterTypesACarriageReturnUnlessAltIsHeld) {
    EventTranslator translator;
    translator.Key({.HidUsage = UsageReturn, .LayoutCharacter = '\r'});
    translator.Key(
        {.HidUsage = UsageReturn, .LayoutCharacter = '\r', .Repeat = true, .AltHeld = true});
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<KeyDown>(events[0]).Character, 13);
    EXPECT_EQ(std::get<CharTyped>(events[1]).Code, 13);
    const KeyDown& withAlt = std::get<KeyDown>(events[2]);
    EXPECT_TRUE(withAlt.AltHeld);
    EXPECT_TRUE(withAlt.Repeat);
    EXPECT_EQ(withAlt.Character, 0);
}

TEST(EventTranslator, TextBecomesCodePageCharactersAndDropsTheRest) {
    EventTranslator translator;
    translator.Text("a\xE2\x84\x96\xE4\xB8\xAD");  // 'a', the numero sign, a CJK character
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<CharTyped>(events[0]).Code, 'a');
    EXPECT_EQ(std::get<CharTyped>(events[1]).Code, 0xB9);
}

TEST(EventTranslator, SecondQuickLeftPressIsADoubleClickAndRightPressesAreNever) {
    EventTranslator translator;
    translator.Button(MouseButton::Left, true, 1000, 50, 60);
    translator.Button(MouseButton::Left, false, 1050, 50, 60);
    translator.Button(MouseButton::Left, true, 1200, 51, 60);
    translator.Button(MouseButton::Right, true, 1300, 51, 60);
    translator.Button(MouseButton::Right, true, 1350, 51, 60);
    translator.Button(MouseButton::Left, true, 1400, 51, 60);  // the right press came between
    translator.Button(MouseButton::Middle, false, 1450, 51, 60);
    std::vector<MouseMessage> messages;
    for (const Event& event : Drain(translator))
        messages.push_back(std::get<MouseEvent>(event).Message);
    EXPECT_EQ(messages, (std::vector<MouseMessage>{
                            MouseMessage::LeftDown, MouseMessage::LeftUp, MouseMessage::LeftDouble,
                            MouseMessage::RightDown, MouseMessage::RightDown,
                            MouseMessage::LeftDown, MouseMessage::MiddleUp}));
}

TEST(EventTranslator, WheelMotionComesInStepsAtThePointer) {
    EventTranslator translator;
    translator.Wheel(0.5f, 1, 2);
    translator.Wheel(0.5f, 3, 4);
    translator.Wheel(-2, 5, 6);
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 2u);
    const MouseEvent& first = std::get<MouseEvent>(events[0]);
    EXPECT_EQ(first.Message, MouseMessage::Wheel);
    EXPECT_EQ(first.WheelDelta, 120);
    EXPECT_EQ(first.X, 3);
    EXPECT_EQ(std::get<MouseEvent>(events[1]).WheelDelta, -240);
}

TEST(EventTranslator, ClosingTheWindowIsOneRequestAndAQuitAloneIsAnother) {
    EventTranslator translator;
    translator.WindowClosed();
    translator.QuitAsked();  // follows the close of the last window
    EXPECT_EQ(Drain(translator).size(), 1u);
    translator.QuitAsked();  // asked to end from outside
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<CloseRequested>(events[0]));
}

TEST(EventTranslator, FocusAndSize) {
    EventTranslator translator;
    translator.Focus(false);
    translator.Resized(1280, 720);
    std::vector<Event> events = Drain(translator);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(std::get<Activation>(events[0]).Active);
    EXPECT_EQ(std::get<WindowResized>(events[1]).Width, 1280);
}

}  // namespace
}  // namespace w9
