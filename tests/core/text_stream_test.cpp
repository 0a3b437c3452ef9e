#include "core/files/text_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::string Unscrambled(std::string bytes) {
    ScrambleBuffer(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()),
                   DataFileKey);
    return bytes;
}

TEST(TextStream, WritesTheDialectByteForByte) {
    TextStream stream = TextStream::Deferred();
    stream.WriteKeyword("Pos", true, 0);
    stream.WriteFloat(1.5f);
    stream.WriteFloat(NaN);
    stream.WriteInt(-3);
    EXPECT_EQ(stream.Text(), "\nPos  1.5 0 -3 ");

    struct Case {
        std::function<void(TextStream&)> Write;
        std::string_view Expected;
    };
    const Case cases[] = {
        {[](TextStream& s) { s.WriteByte(300); }, "44 "},
        {[](TextStream& s) { s.WriteByte(-1); }, "255 "},
        {[](TextStream& s) { s.WriteInt(7, 6); }, "7     "},
        {[](TextStream& s) { s.WriteInt(123456, 3); }, "123456 "},
        {[](TextStream& s) { s.WriteKeyword("Key", false, 8); }, "Key     "},
        {[](TextStream& s) { s.WriteFloat(0.1f); }, "0.1 "},
        {[](TextStream& s) { s.WriteFloat(1e6f); }, "1e+06 "},
        {[](TextStream& s) { s.WriteFloat(123456789.0f); }, "1.23457e+08 "},
        {[](TextStream& s) { s.WriteFloat(1e-5f); }, "1e-05 "},
        {[](TextStream& s) { s.WriteFloat(-0.0f); }, "-0 "},
        {[](TextStream& s) { s.WriteFloat(INFINITY, 6); }, "inf   "},
        {[](TextStream& s) { s.WriteQuoted("Ivan \"Grey\" Petrov"); }, "\"Ivan 'Grey' Petrov\""},
        {[](TextStream& s) { s.WriteQuoted("it's", '\''); }, "'it\"s'"},
        {[](TextStream& s) { s.WriteQuoted("", '"', 4); }, "\"\"  "},
        {[](TextStream& s) { s.WriteChar('x', 3); }, "x  "},
        {[](TextStream& s) { s.WriteNewLine(); }, "\n"},
        {[](TextStream& s) {
             s.WriteVector2({0.5f, -2});
         },
         "0.5 -2 "},
        {[](TextStream& s) {
             s.WriteVector3({1, NaN, 2.5f});
         },
         "1 nan 2.5 "},
    };
    for (const Case& c : cases) {
        TextStream one = TextStream::Deferred();
        c.Write(one);
        EXPECT_EQ(one.Text(), c.Expected);
    }

    Matrix4 matrix;
    matrix.M[3][0] = NaN;
    matrix.M[3][1] = 2.5f;
    TextStream withMatrix = TextStream::Deferred();
    withMatrix.WriteMatrix(matrix);
    EXPECT_EQ(withMatrix.Text(), "1 0 0 0 0 1 0 0 0 0 1 0 0 2.5 0 1 ");
}

TEST(TextStream, WhatItWritesTheReaderReadsBack) {
    TextStream stream = TextStream::Deferred();
    stream.WriteKeyword("Name");
    stream.WriteQuoted("Old \"Fox\"");
    stream.WriteKeyword("Stats");
    stream.WriteInt(-12);
    stream.WriteByte(200);
    stream.WriteFloat(3.25f);
    stream.WriteFloat(1e-7f);
    stream.WriteKeyword("Pos");
    stream.WriteVector3({1.5f, -2, 1e6f});
    Matrix4 matrix = Matrix4::RotationY(0.5f);
    stream.WriteMatrix(matrix);

    std::string text(stream.Text());
    TextReader reader = TextReader::OverMemory(text);
    EXPECT_TRUE(reader.TestKeyword("Name"));
    EXPECT_EQ(reader.ReadDelimited(), "Old 'Fox'");
    EXPECT_TRUE(reader.TestKeyword("Stats"));
    EXPECT_EQ(reader.GetInt(), -12);
    EXPECT_EQ(reader.GetInt(), 200);
    EXPECT_EQ(reader.GetFloat(), 3.25f);
    EXPECT_FLOAT_EQ(reader.GetFloat(), 1e-7f);
    EXPECT_TRUE(reader.TestKeyword("Pos"));
    EXPECT_EQ(reader.GetVector3(), (Vector3{1.5f, -2, 1e6f}));
    Matrix4 back = reader.ReadMatrix();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(back.M[r][c], matrix.M[r][c], 1e-5f);
    }
    EXPECT_EQ(reader.ReadWord(), "");
}

TEST(TextStream, ScrambledFilesReadBackAndEmptyOnesAreEmpty) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    {
        TextStream empty("Saves\\Empty.dsc", true);
        EXPECT_FALSE(empty.Close());
    }
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "Saves/Empty.dsc"));
    EXPECT_EQ(temp.Read("Saves/Empty.dsc"), "");

    std::string longName(3000, 'n');  // longer than any fixed item buffer
    TextStream stream("Saves\\Game.nsv", true);
    for (int i = 0; i < 20000; ++i) {
        stream.WriteKeyword("Item");
        stream.WriteInt(i);
    }
    stream.WriteQuoted(longName);
    ASSERT_FALSE(stream.Close());
    std::string plain(stream.Text());
    EXPECT_EQ(Unscrambled(temp.Read("Saves/Game.nsv")), plain);

    TextReader reader("saves\\game.nsv", true);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(reader.TestKeyword("Item"));
        ASSERT_EQ(reader.GetInt(), i);
    }
    EXPECT_TRUE(reader.ReadDelimited() == longName);
}

TEST(TextStream, FailedWriteIsReportedAndKeepsTheOldFile) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    temp.Write("Config.w9c/inside", "old");  // a folder stands where the file would go
    TextStream stream("Config.w9c", false);
    stream.WriteKeyword("FullScreen");
    auto error = stream.Close();
    ASSERT_TRUE(error);
    EXPECT_NE(error->File.find("Config.w9c"), std::string::npos);
    EXPECT_EQ(temp.Read("Config.w9c/inside"), "old");
    EXPECT_FALSE(stream.Close());  // once closed, nothing more happens

    {
        TextStream dropped("Dropped.txt", false);  // closed by its destructor
        dropped.WriteInt(5);
    }
    EXPECT_EQ(temp.Read("Dropped.txt"), "5 ");
}

TEST(MergeStream, AppendsBehindTheScrambledTarget) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    {
        MergeStream first("Saves\\Records", true);
        first.WriteKeyword("One");
        EXPECT_FALSE(first.Close());
    }
    EXPECT_EQ(Unscrambled(temp.Read("Saves/Records")), "\nOne  ");
    {
        MergeStream second("saves\\RECORDS", true);
        second.WriteKeyword("Two");
        second.WriteInt(2);
    }  // closed by its destructor
    EXPECT_EQ(Unscrambled(temp.Read("Saves/Records")), "\nOne  \nTwo  2 ");

    MergeStream nothing("Saves\\Nothing", true);
    EXPECT_FALSE(nothing.Close());
    EXPECT_EQ(temp.Read("Saves/Nothing"), "");

    temp.Write("Saves/Busy/inside", "old");  // a target that cannot be read is not overwritten
    MergeStream busy("Saves\\Busy", true);
    busy.WriteInt(1);
    EXPECT_TRUE(busy.Close());
    EXPECT_EQ(temp.Read("Saves/Busy/inside"), "old");
}

TEST(MergeStream, MergesWithTheBasesFileIntoTheGameFolder) {
    test::TempFolder base;
    base.Write("Saves/Records", "\nOne  ");
    test::TempFolder own;
    Installed<GameFolder> folder(own.Path(), base.Path());
    MergeStream merged("saves\\records", false);
    merged.WriteKeyword("Two");
    EXPECT_FALSE(merged.Close());
    EXPECT_EQ(own.Read("saves/records"), "\nOne  \nTwo  ");  // the new folder as written
    EXPECT_EQ(base.Read("Saves/Records"), "\nOne  ");
}

}  // namespace
}  // namespace w9
