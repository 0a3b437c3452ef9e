// Old two-file packages: round trips through the stored writer, index keys, decoding of each
// method from a hand-made index, extraction that stays in the game folder, damaged pairs.
#include "core/files/package_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/package_writer.h"
#include "core/files/scrambler.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

struct HandEntry {
    std::string Name;
    std::vector<std::uint8_t> Packed;
    std::uint32_t UnpackedSize;
    std::uint8_t Mode;
    std::uint8_t Method;
};

// Writes "<name>.w9p" and a scrambled "<name>.w9i" laid out field by field.
std::filesystem::path WriteHandMadePair(const test::TempFolder& folder, std::string_view name,
                                        const std::vector<HandEntry>& entries) {
    ByteWriter index;
    std::vector<std::uint8_t> data;
    index.I32(static_cast<std::int32_t>(entries.size()));
    for (const HandEntry& entry : entries) {
        index.U8(static_cast<std::uint8_t>(entry.Name.size()));
        index.Text(entry.Name);
        index.U32(static_cast<std::uint32_t>(data.size()));
        index.U32(static_cast<std::uint32_t>(entry.Packed.size()));
        index.U32(entry.UnpackedSize);
        index.U8(entry.Mode);
        index.U8(entry.Method);
        data.insert(data.end(), entry.Packed.begin(), entry.Packed.end());
    }
    std::vector<std::uint8_t> indexBytes = index.Take();
    ScrambleBuffer(indexBytes, DataFileKey);
    auto dataFile = folder.Path() / (std::string(name) + ".w9p");
    EXPECT_FALSE(WriteFileReplacing(dataFile, data));
    EXPECT_FALSE(WriteFileReplacing(folder.Path() / (std::string(name) + ".w9i"), indexBytes));
    return dataFile;
}

TEST(PackageReader, ReadsWhatTheWriterStored) {
    test::TempFolder folder;
    PackageWriter writer;
    ASSERT_TRUE(writer.Add("bmp\\Menu\\Back.tga", "picture"));
    ASSERT_TRUE(writer.Add("INI\\Local.txt", "\xC1\xE2z", OldEntryMode::Text));
    ASSERT_TRUE(writer.Add("empty", ""));
    EXPECT_FALSE(writer.Add(std::string(256, 'n'), "too long a name"));
    ASSERT_FALSE(writer.Write(folder.Path() / "bmp0.w9p"));

    PackageReader reader(folder.Path() / "bmp0.w9p");
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Entries().size(), 3u);
    for (const char* spelling :
         {"bmp\\Menu\\Back.tga", "BMP/MENU/BACK.TGA", ".\\bmp\\menu\\back.tga",
          "bmp\\menu\\back.tga.", "bmp\\.\\menu\\back.tga", "bmp\\sky\\..\\menu\\back.tga"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(Text(reader.ReadEntry(spelling)), "picture");
    }
    // Text entries lose the top bit of every byte.
    EXPECT_EQ(Text(reader.ReadEntry("ini\\local.txt")), "\x41\x62z");
    EXPECT_EQ(Text(reader.ReadEntry("EMPTY")), "");
    EXPECT_FALSE(reader.HasEntry("bmp\\menu"));
    EXPECT_EQ(reader.ReadEntry("missing"), std::nullopt);
}

TEST(PackageReader, EmptyIndexMissingDataAndMissingIndex) {
    test::TempFolder folder;
    ASSERT_FALSE(PackageWriter().Write(folder.Path() / "none.w9p"));
    PackageReader empty(folder.Path() / "none.w9p");
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_TRUE(empty.Entries().empty());

    PackageReader missing(folder.Path() / "absent.w9p");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Error());

    folder.Write("lonely.w9p", "data without an index");
    PackageReader lonely(folder.Path() / "lonely.w9p");
    EXPECT_FALSE(lonely.IsOpen());
    EXPECT_TRUE(lonely.Error());
    EXPECT_FALSE(lonely.HasEntry("anything"));
}

TEST(PackageReader, StoredEntryIsReadInPiecesAlongTheFilesBlocks) {
    test::TempFolder folder;
    PackageWriter writer;
    writer.Add("before", std::string(5000, 'b'));
    std::string big(10000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    writer.Add("big", big);
    ASSERT_FALSE(writer.Write(folder.Path() / "p.w9p"));
    PackageReader reader(folder.Path() / "p.w9p");
    std::vector<std::size_t> pieces;
    std::string read;
    ASSERT_TRUE(reader.DecodeEntry(*reader.FindEntry("big"), [&](auto piece) {
        pieces.push_back(piece.size());
        read.append(piece.begin(), piece.end());
        return true;
    }));
    EXPECT_EQ(pieces, (std::vector<std::size_t>{3192, 4096, 2712}));
    EXPECT_EQ(read, big);
}

TEST(PackageReader, DecodesEachMethodAndRefusesUnknownOnes) {
    test::TempFolder folder;
    // LZ-gamma, worked out by hand: literal 'A' (0 01000001), a match of 4 (10 1) at distance 1
    // (0 000000000), padded with zeros: 00100000 11010000 00000000.
    std::vector<std::uint8_t> gamma = {0x20, 0xD0, 0x00};
    // LZH: the count 3, then for each of the three codes a count of 0 and its one symbol
    // (pre-code 0, 'Z' = 001011010, position 0): 'Z' three times, costing no further bits.
    std::vector<std::uint8_t> lzh = {0x00, 0x03, 0x00, 0x00, 0x05, 0xA0, 0x00};
    auto dataFile = WriteHandMadePair(folder, "methods",
                                      {
                                          {"gamma", gamma, 5, 0, 4},
                                          {"gamma.text", {0x20, 0xD0, 0x00}, 5, 1, 4},
                                          {"lzh", lzh, 3, 0, 1},
                                          {"lzh3", lzh, 3, 0, 3},
                                          {"method5", {1, 2, 3}, 3, 0, 5},
                                          {"mode2", {1, 2, 3}, 3, 2, 0},
                                      });
    PackageReader reader(dataFile);
    ASSERT_TRUE(reader.IsOpen()) << (reader.Error() ? reader.Error()->Text() : "");
    EXPECT_EQ(Text(reader.ReadEntry("gamma")), "AAAAA");
    EXPECT_EQ(Text(reader.ReadEntry("gamma.text")), "AAAAA");
    EXPECT_EQ(Text(reader.ReadEntry("lzh")), "ZZZ");
    EXPECT_EQ(Text(reader.ReadEntry("lzh3")), "ZZZ");
    EXPECT_TRUE(reader.HasEntry("method5"));
    EXPECT_EQ(reader.ReadEntry("method5"), std::nullopt);
    EXPECT_EQ(reader.ReadEntry("mode2"), std::nullopt);
}

TEST(PackageReader, IndexThatPointsOutsideTheDataIsRefused) {
    test::TempFolder folder;
    auto dataFile = WriteHandMadePair(folder, "short", {{"a", {1, 2}, 2, 0, 0}});
    // The data file loses its last byte: the entry now passes its end.
    ASSERT_FALSE(WriteFileReplacing(dataFile, std::vector<std::uint8_t>{1}));
    PackageReader reader(dataFile);
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_TRUE(reader.Error());
    EXPECT_NE(reader.Error()->What.find("outside"), std::string::npos);
}

TEST(PackageReader, ExtractionRefusesNamesOutsideTheGameFolder) {
    test::TempFolder folder;
    GameFolder& game = folder.InstallGameFolder();
    (void)game;
    PackageWriter writer;
    writer.Add("Saves\\Shots\\a.jpg", "jpeg");
    writer.Add("..\\outside.txt", "escape");
    writer.Add("\\etc\\absolute", "absolute");
    writer.Add("C:\\drive.txt", "drive");
    ASSERT_FALSE(writer.Write(folder.Path() / "pack.w9p"));
    PackageReader reader = PackageReader::OpenGame("PACK");
    ASSERT_TRUE(reader.IsOpen());

    EXPECT_EQ(reader.ExtractAll(), 1);
    EXPECT_EQ(folder.Read("Saves/Shots/a.jpg"), "jpeg");
    for (const char* name :
         {"..\\outside.txt", "Saves\\..\\..\\outside.txt", "\\etc\\absolute", "C:\\drive.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(reader.ExtractEntry(name));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "outside.txt"));
    // With a target the caller chose, the name does not matter.
    EXPECT_TRUE(reader.ExtractEntry("..\\outside.txt", folder.Path() / "chosen.txt"));
    EXPECT_EQ(folder.Read("chosen.txt"), "escape");
}

TEST(PackageReader, OpenGameLooksUnderTheDataRootFirst) {
    test::TempFolder folder;
    GameFolder& game = folder.InstallGameFolder();
    std::filesystem::create_directories(folder.Path() / "MODs" / "Mine");
    PackageWriter own;
    own.Add("x", "own");
    ASSERT_FALSE(own.Write(folder.Path() / "fonts.w9p"));
    EXPECT_EQ(Text(PackageReader::OpenGame("Fonts").ReadEntry("x")), "own");

    PackageWriter mod;
    mod.Add("x", "mod");
    ASSERT_FALSE(mod.Write(folder.Path() / "MODs" / "Mine" / "Fonts.w9p"));
    game.SetDataRoot(GamePath("MODs\\Mine"));
    EXPECT_EQ(Text(PackageReader::OpenGame("fonts").ReadEntry("x")), "mod");
}

TEST(PackageReader, DamagedPairsAreRefusedOrRead) {
    test::TempFolder folder;
    std::vector<std::uint8_t> gamma = {0x20, 0xD0, 0x00};
    std::vector<std::uint8_t> lzh = {0x00, 0x03, 0x00, 0x00, 0x05, 0xA0, 0x00};
    auto good = WriteHandMadePair(folder, "good",
                                  {{"stored", {'s', 't', 'o', 'r', 'e', 'd'}, 6, 0, 0},
                                   {"gamma", gamma, 5, 1, 4},
                                   {"lzh", lzh, 3, 0, 2}});
    auto goodData = *ReadFileBytes(good);
    auto goodIndex = *ReadFileBytes(folder.Path() / "good.w9i");
    auto data = folder.Path() / "copy.w9p";
    auto index = folder.Path() / "copy.w9i";
    auto readAll = [&] {
        PackageReader reader(data, index);
        if (!reader.IsOpen()) return false;
        bool all = true;
        for (const OldPackageEntry& entry : reader.Entries()) {
            auto bytes = reader.ReadEntry(entry);
            if (bytes) {
                EXPECT_EQ(bytes->size(), entry.UnpackedSize);
            }
            all = bytes.has_value() && all;
        }
        return all;
    };
    test::DamageOptions options;
    options.FlippedCopies = 1000;
    ASSERT_FALSE(WriteFileReplacing(data, goodData));
    test::FeedDamagedCopies(
        goodIndex,
        [&](std::span<const std::uint8_t> copy) {
            return !WriteFileReplacing(index, copy) && readAll();
        },
        options);
    ASSERT_FALSE(WriteFileReplacing(index, goodIndex));
    test::FeedDamagedCopies(
        goodData,
        [&](std::span<const std::uint8_t> copy) {
            return !WriteFileReplacing(data, copy) && readAll();
        },
        options);
}

}  // namespace
}  // namespace w9
