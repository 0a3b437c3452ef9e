// Single-file packages: the header and index bytes, round trips through commits, letter case,
// commits that fail half-way, and damaged files.
#include "core/files/package_archive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/package.h"
#include "core/files/package_deflate.h"
#include "core/files/package_writer.h"
#include "core/files/scrambler.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file) {
    auto bytes = ReadFileBytes(file);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

TEST(PackageArchive, NewPackageIsTheBareHeader) {
    test::TempFolder folder;
    auto file = folder.Path() / "new.kxr";
    PackageArchive package(file, true);
    ASSERT_TRUE(package.IsOpen());
    // "KXR", 1, then the data offset 16, the level 6 and no entries, little-endian.
    EXPECT_EQ(FileBytes(file),
              (std::vector<std::uint8_t>{'K', 'X', 'R', 1, 16, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PackageArchive(folder.Path() / "missing.kxr").LastError(), PackageError::CannotOpen);
}

TEST(PackageArchive, AddedEntryIsKeptInMemoryUntilTheCommit) {
    test::TempFolder folder;
    auto file = folder.Path() / "save.kxr";
    PackageArchive package(file, true);
    auto before = FileBytes(file);
    std::string data(5000, 'q');
    ASSERT_TRUE(package.AddEntry("Level01Obj", Bytes(data)));
    EXPECT_EQ(package.DataOffset(), 16u + 26u);
    EXPECT_EQ(package.EntryCount(), 1u);
    EXPECT_TRUE(package.HasEntry("LEVEL01OBJ"));
    EXPECT_TRUE(package.HasEntry("level01obj."));
    EXPECT_EQ(FileBytes(file), before);

    ASSERT_TRUE(package.Commit());
    PackageArchive reopened(file);
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(Text(reopened.ReadEntry("level01OBJ")), data);
    std::vector<std::string> names;
    reopened.EnumerateEntries([&](std::string_view name) { names.emplace_back(name); });
    EXPECT_EQ(names, std::vector<std::string>{"LEVEL01OBJ"});
}

// The committed file read field by field: header, unscrambled index, a zlib stream per entry.
TEST(PackageArchive, CommittedFileHasTheDocumentedLayout) {
    test::TempFolder folder;
    auto file = folder.Path() / "layout.kxr";
    {
        PackageArchive package(file, true);
        package.AddEntry("ab", Bytes("hello"));
        ASSERT_TRUE(package.Commit());
    }
    auto bytes = FileBytes(file);
    ByteReader header(bytes, "layout.kxr");
    EXPECT_EQ(header.U32(), SinglePackageMagic);
    EXPECT_EQ(header.U32(), 16u + 16u + 2u);
    EXPECT_EQ(header.U32(), 6u);
    EXPECT_EQ(header.U32(), 1u);
    std::vector<std::uint8_t> index(bytes.begin() + 16, bytes.begin() + 34);
    ScrambleBuffer(index, DataFileKey);
    ByteReader entry(index, "index");
    EXPECT_EQ(entry.U32(), 2u);
    EXPECT_EQ(entry.FixedText(2), "AB");
    std::uint32_t offset = entry.U32();
    std::uint32_t packed = entry.U32();
    EXPECT_EQ(entry.U32(), 5u);
    EXPECT_EQ(offset, 34u);
    EXPECT_EQ(offset + packed, bytes.size());
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(InflateExactly(std::span(bytes).subspan(offset, packed), 5, out));
    EXPECT_EQ(out, Bytes("hello"));
}

TEST(PackageArchive, RemovingAndCommittingKeepsTheOtherEntries) {
    test::TempFolder folder;
    auto file = folder.Path() / "three";
    {
        PackageArchive package(file, true);
        package.AddEntry("one", Bytes("first entry"));
        package.AddEntry("two", Bytes("second entry"));
        package.AddEntry("three", Bytes(std::string(40000, 't')));
        ASSERT_TRUE(package.Commit());
    }
    PackageArchive package(file);
    package.RemoveEntry("TWO");
    EXPECT_EQ(package.EntryCount(), 2u);
    ASSERT_TRUE(package.Commit());
    // Read back both from the rewritten file and after reopening it.
    EXPECT_EQ(Text(package.ReadEntry("one")), "first entry");
    PackageArchive reopened(file);
    EXPECT_FALSE(reopened.HasEntry("two"));
    EXPECT_EQ(reopened.ReadEntry("two"), std::nullopt);
    EXPECT_EQ(reopened.LastError(), PackageError::NoEntry);
    EXPECT_EQ(Text(reopened.ReadEntry("one")), "first entry");
    EXPECT_EQ(Text(reopened.ReadEntry("three")), std::string(40000, 't'));
    EXPECT_EQ(reopened.TotalUnpackedSize(), 11u + 40000u);
}

TEST(PackageArchive, AddFromCopiesAndReplacesOnlyWhenAsked) {
    test::TempFolder folder;
    PackageArchive source(folder.Path() / "a.kxr", true);
    source.AddEntry("shared", Bytes("new"));
    source.AddEntry("extra", Bytes("more"));
    PackageArchive target(folder.Path() / "b.kxr", true);
    target.AddEntry("SHARED", Bytes("old"));
    ASSERT_TRUE(target.AddFrom(source, false));
    EXPECT_EQ(Text(target.ReadEntry("shared")), "old");
    EXPECT_EQ(Text(target.ReadEntry("extra")), "more");
    ASSERT_TRUE(target.AddFrom(source, true));
    EXPECT_EQ(Text(PackageArchive(folder.Path() / "b.kxr").ReadEntry("shared")), "new");
}

// Writing stops with "file too large" once the new file passes the limit, half-way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int);
};

TEST(PackageArchive, CommitThatFailsHalfWayLeavesTheOldPackage) {
    test::TempFolder folder;
    auto file = folder.Path() / "save.kxr";
    std::vector<std::uint8_t> noise(300000);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise) {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    {
        PackageArchive package(file, true);
        package.AddEntry("kept", Bytes("the old entry"));
        ASSERT_TRUE(package.Commit());
    }
    auto before = FileBytes(file);

    PackageArchive package(file);
    package.AddEntry("big", noise);
    package.RemoveEntry("kept");
    {
        FileSizeLimit limit(100000);
        EXPECT_FALSE(package.Commit());
    }
    EXPECT_EQ(package.LastError(), PackageError::DataError);
    ASSERT_TRUE(package.ErrorDetail());
    EXPECT_EQ(FileBytes(file), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename(), "save.kxr") << "a temporary file was left behind";
    }
    EXPECT_EQ(Text(PackageArchive(file).ReadEntry("kept")), "the old entry");

    // The package in memory is as it was before the commit and can try again.
    EXPECT_TRUE(package.IsOpen());
    EXPECT_TRUE(package.HasEntry("big"));
    ASSERT_TRUE(package.Commit());
    PackageArchive reopened(file);
    EXPECT_FALSE(reopened.HasEntry("kept"));
    EXPECT_EQ(reopened.ReadEntry("big"), noise);
}

TEST(PackageArchive, CommitOnAClosedPackageAndUncreatableTemporary) {
    test::TempFolder folder;
    PackageArchive closed(folder.Path() / "nothing");
    EXPECT_FALSE(closed.Commit());
    EXPECT_EQ(closed.LastError(), PackageError::NotOpen);

    // The package's folder vanishes while it is open: no new file can be made beside it.
    auto sub = folder.Path() / "gone";
    std::filesystem::create_directories(sub);
    PackageArchive package(sub / "p.kxr", true);
    package.AddEntry("x", Bytes("y"));
    std::filesystem::remove_all(sub);
    EXPECT_FALSE(package.Commit());
    EXPECT_EQ(package.LastError(), PackageError::CannotCreateTemporary);
    EXPECT_TRUE(package.IsOpen());
    EXPECT_EQ(Text(package.ReadEntry("x")), "y");
}

// A package built by hand, with the entry's sizes as given.
std::vector<std::uint8_t> HandMadePackage(std::span<const std::uint8_t> stream,
                                          std::uint32_t packedSize, std::uint32_t unpackedSize) {
    ByteWriter index;
    index.U32(1);
    index.Text("E");
    index.U32(16 + 17);
    index.U32(packedSize);
    index.U32(unpackedSize);
    std::vector<std::uint8_t> indexBytes = index.Take();
    ScrambleBuffer(indexBytes, DataFileKey);
    ByteWriter file;
    file.U32(SinglePackageMagic);
    file.U32(16 + 17);
    file.U32(6);
    file.U32(1);
    file.Bytes(indexBytes);
    file.Bytes(stream);
    return file.Take();
}

TEST(PackageArchive, DamagedStreamsAreReportedWithError7) {
    test::TempFolder folder;
    std::string text(1000, 'z');
    auto stream = *Deflate(Bytes(text), 6);
    auto size = static_cast<std::uint32_t>(stream.size());
    struct Case {
        const char* What;
        std::uint32_t Packed;
        std::uint32_t Unpacked;
        bool Ok;
    };
    const Case cases[] = {
        {"whole", size, 1000, true},
        {"stream cut short", size - 3, 1000, false},
        {"stream longer than the entry's size", size, 999, false},
        {"stream shorter than the entry's size", size, 1001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto file = folder.Write("hand.kxr", "");
        auto bytes = HandMadePackage(stream, c.Packed, c.Unpacked);
        ASSERT_FALSE(WriteFileReplacing(file, bytes));
        PackageArchive package(file);
        ASSERT_TRUE(package.IsOpen());
        auto read = package.ReadEntry("e");
        EXPECT_EQ(read.has_value(), c.Ok);
        EXPECT_EQ(package.LastError(), c.Ok ? PackageError::None : PackageError::DataError);
    }
}

TEST(PackageArchive, HighlyPackedEntryGrowsPastTheFirstGuess) {
    test::TempFolder folder;
    auto file = folder.Path() / "zeros.kxr";
    std::vector<std::uint8_t> zeros(3 << 20, 0);
    zeros.back() = 1;
    {
        PackageArchive package(file, true);
        package.AddEntry("zeros", zeros);
        ASSERT_TRUE(package.Commit());
    }
    EXPECT_EQ(PackageArchive(file).ReadEntry("zeros"), zeros);
}

TEST(PackageArchive, SizesBeyondTheFileAreRefusedAtOpen) {
    test::TempFolder folder;
    auto stream = *Deflate(Bytes("abc"), 6);
    auto file = folder.Path() / "bad.kxr";
    // The packed size passes the end of the file; an unpacked size no stream of that length
    // can give.
    for (auto [packed, unpacked] : {std::pair<std::uint32_t, std::uint32_t>{1000, 3},
                                    std::pair<std::uint32_t, std::uint32_t>{11, 0xFFFFFFF0}}) {
        ASSERT_FALSE(WriteFileReplacing(file, HandMadePackage(stream, packed, unpacked)));
        PackageArchive package(file);
        EXPECT_FALSE(package.IsOpen());
        EXPECT_EQ(package.LastError(), PackageError::DataError);
    }
}

TEST(Package, FallsBackToTheOldPairAndKeepsItReadOnly) {
    test::TempFolder folder;
    PackageWriter writer;
    writer.Add("INI\\Items.ini", "items");
    ASSERT_FALSE(writer.Write(folder.Path() / "data.w9p"));
    // A file of the plain name that is no package: the pair is used instead.
    folder.Write("data", "not a package at all");
    EXPECT_EQ(PackageArchive(folder.Path() / "data").LastError(), PackageError::NotAPackage);

    Package package(folder.Path() / "data");
    ASSERT_EQ(package.Format(), PackageFormat::Old);
    EXPECT_TRUE(package.HasEntry("ini/items.ini"));
    EXPECT_EQ(Text(package.ReadEntryData("ini\\ITEMS.INI")), "items");
    EXPECT_EQ(package.ReadEntry("ini\\items.ini"), std::nullopt);
    EXPECT_FALSE(package.AddEntry("new", Bytes("x")));
    EXPECT_FALSE(package.Commit());
    EXPECT_EQ(package.EnumerateEntries([](std::string_view) {}), 1);

    auto converted = package.ConvertToSingleFile(".kxr");
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->Format(), PackageFormat::Single);
    EXPECT_EQ(Text(PackageArchive(folder.Path() / "data.kxr").ReadEntry("INI\\ITEMS.INI")),
              "items");
}

TEST(Package, ExtractionStaysInsideTheFolder) {
    test::TempFolder folder;
    auto file = folder.Path() / "pack.kxr";
    {
        PackageArchive package(file, true);
        package.AddEntry("Saves\\Shots\\one.jpg", Bytes("jpeg"));
        package.AddEntry("..\\escape.txt", Bytes("out"));
        package.AddEntry("/etc/absolute", Bytes("abs"));
        ASSERT_TRUE(package.Commit());
    }
    Package package(file);
    auto out = folder.Path() / "out";
    EXPECT_EQ(package.ExtractAll(out), 1);
    EXPECT_EQ(folder.Read("out/SAVES/SHOTS/ONE.JPG"), "jpeg");
    EXPECT_FALSE(package.ExtractEntry("..\\escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "ESCAPE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "escape.txt"));
}

TEST(PackageArchive, DamagedPackagesAreRefusedOrRead) {
    test::TempFolder folder;
    auto good = folder.Path() / "good.kxr";
    {
        PackageArchive package(good, true);
        std::vector<std::uint8_t> first(300, 'a');
        first.push_back('z');
        package.AddEntry("first", first);
        package.AddEntry("second", Bytes("short"));
        ASSERT_TRUE(package.Commit());
    }
    auto file = folder.Path() / "copy.kxr";
    test::DamageOptions options;
    options.FlippedCopies = 1500;
    test::FeedDamagedCopies(
        FileBytes(good),
        [&](std::span<const std::uint8_t> copy) {
            if (WriteFileReplacing(file, copy)) return false;
            PackageArchive package(file);
            if (!package.IsOpen()) return false;
            bool all = true;
            package.EnumerateEntries(
                [&](std::string_view name) { all = package.ReadEntry(name).has_value() && all; });
            return all;
        },
        options);
}

}  // namespace
}  // namespace w9
