#include "control/input/key_bindings.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {
namespace {

int Command(KeyCommand command) { return static_cast<int>(command); }

TEST(KeyBindings, StartFromTheDefaultsWithTheModifiersStandingForThemselves) {
    KeyBindings keys;
    EXPECT_EQ(keys.CommandForKey(116), Command(KeyCommand::QuickSave));  // F5
    EXPECT_EQ(keys.CommandForKey(38), Command(KeyCommand::CameraForward));
    EXPECT_EQ(keys.CommandForKey('Q'), 'Q');
    EXPECT_EQ(keys.CommandForKey(16), 16);  // Shift
    EXPECT_EQ(keys.CommandForKey(-1), Command(KeyCommand::None));
    EXPECT_EQ(keys.CommandForKey(256), Command(KeyCommand::None));

    keys.ResetToDefaults();
    EXPECT_EQ(keys.CommandForKey(16), Command(KeyCommand::FastCamera));
    EXPECT_EQ(keys.CommandForKey(17), Command(KeyCommand::PickUp));
    EXPECT_EQ(keys.CommandForKey('Q'), Command(KeyCommand::None));
}

TEST(KeyBindings, AFileBindsMoreKeysToACommandAndTheLowestKeyIsFound) {
    KeyBindings keys;
    TextReader reader = TextReader::OverMemory("\"Quick save\"\"F2\"\"Force attack\"\"Space\"");
    EXPECT_EQ(keys.Read(reader), 2);
    EXPECT_EQ(keys.CommandForKey(113), Command(KeyCommand::QuickSave));
    EXPECT_EQ(keys.CommandForKey(116), Command(KeyCommand::QuickSave));
    EXPECT_EQ(keys.FindKeyForCommand(KeyCommand::QuickSave), 113);
    EXPECT_EQ(keys.FindKeyForCommand(KeyCommand::ForceAttack), 32);  // Space below 'A'
    EXPECT_EQ(keys.FindKeyForCommand(KeyCommand::ConfirmOrders), 'Z');
}

TEST(KeyBindings, WritesBoundKeysInKeyOrderAndReadsThemBack) {
    KeyBindings keys;
    keys.ClearAll();
    keys.SetKey('W', Command(KeyCommand::CameraForward));
    keys.SetKey(38, Command(KeyCommand::CameraForward));
    keys.SetKey(116, Command(KeyCommand::QuickSave));
    keys.SetKey(300, Command(KeyCommand::Stop));  // no such key: ignored
    TextStream stream = TextStream::Deferred();
    keys.Write(stream);
    EXPECT_EQ(stream.Text(),
              "\"Camera forward\"\"G\xF3ra\"\"Camera forward\"\"W\"\"Quick save\"\"F5\"");

    KeyBindings again;
    again.ClearAll();
    TextReader reader = TextReader::OverMemory(stream.Text());
    EXPECT_EQ(again.Read(reader), 3);
    for (int key = 0; key < KeyCount; ++key) {
        EXPECT_EQ(again.CommandForKey(key), keys.CommandForKey(key)) << key;
    }
}

TEST(KeyBindings, ADamagedFileBindsOnlyItsSoundPairs) {
    const char* files[] = {
        "\"Quick save\"\"F2\"\"No such command\"\"F3\"\"Stop\"\"NoSuchKey\"\"Stop\"\"[\"",
        "\"Quick save\"\"F2\"\"Stop",  // cut inside a name
        "\"Quick save\"\"F2\" garbage \x01\xff \"Stop\"\"[\"\"Run",
        "\"Quick save\"\"F2\"/* an open comment",
    };
    for (const char* file : files) {
        KeyBindings keys;
        TextReader reader = TextReader::OverMemory(file);
        keys.Read(reader);
        EXPECT_EQ(keys.CommandForKey(113), Command(KeyCommand::QuickSave)) << file;
        EXPECT_EQ(keys.CommandForKey(114), 114) << file;
    }
    KeyBindings keys;
    TextReader reader = TextReader::OverMemory(files[0]);
    EXPECT_EQ(keys.Read(reader), 2);
    EXPECT_EQ(keys.CommandForKey(219), Command(KeyCommand::Stop));
}

TEST(KeyBindings, KeyNamesAndTheirInverse) {
    struct Case {
        int Key;
        const char* Name;
    };
    const Case cases[] = {{37, "Lewo"}, {116, "F5"}, {104, "Num 8"}, {220, "\\"},
                          {'A', "A"},   {'1', "1"},  {32, "Space"},  {17, "Ctrl"}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyName(c.Key), c.Name);
        EXPECT_EQ(ParseKeyName(c.Name), c.Key) << c.Name;
    }
    EXPECT_FALSE(ParseKeyName("Fnord"));
    EXPECT_FALSE(ParseCommandName("Fnord"));
    EXPECT_FALSE(CommandName(-115));
    KeyBindings keys;
    keys.ClearAll();
    EXPECT_EQ(keys.KeyNameForCommand(KeyCommand::Stop), "(no key)");
}

}  // namespace
}  // namespace w9
