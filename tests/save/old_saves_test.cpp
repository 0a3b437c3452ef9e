// Old saves of three loose files packed into one package at start: saves and gameplay records,
// a name that is taken, and sets that cannot be converted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "core/files/package_archive.h"
#include "core/files/scrambler.h"
#include "save/game/old_saves.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

std::string Scrambled(std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ScrambleBuffer(bytes, DataFileKey);
    return std::string(bytes.begin(), bytes.end());
}

std::string Entry(const fs::path& package, std::string_view name) {
    PackageArchive archive(package);
    std::optional<std::vector<std::uint8_t>> bytes = archive.ReadEntry(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

class OldSavesTest : public testing::Test {
protected:
    void SetUp() override { folder.InstallGameFolder(); }

    void WriteOldSave(std::string_view base, bool withScriptState = true) {
        std::string prefix = "Saves/" + std::string(base);
        fs::path dsc = folder.Write(prefix + ".dsc", Scrambled("\nSave  \"Old\" "));
        folder.Write(prefix + ".sav", Scrambled("\nVersion  \"1.12\" "));
        if (withScriptState) folder.Write(prefix + ".w9q", "state");
        fs::last_write_time(dsc, Moment);
    }

    const fs::file_time_type Moment{std::chrono::seconds(1'600'000'000)};
    test::TempFolder folder;
};

TEST_F(OldSavesTest, ASaveBecomesOnePackageWithTheOldTime) {
    WriteOldSave("Bridge");
    ConvertOldSaves({});
    fs::path package = folder.Path() / "Saves" / "Bridge.nsv";
    ASSERT_TRUE(fs::exists(package));
    // Looked at before anything reads the package, which may touch its access time: it was
    // last used when it was last written, the old save's time (checked below).
    struct stat times {};
    ASSERT_EQ(::stat(package.c_str(), &times), 0);
    EXPECT_EQ(times.st_atim.tv_sec, times.st_mtim.tv_sec);
    EXPECT_EQ(times.st_atim.tv_nsec, times.st_mtim.tv_nsec);
    EXPECT_EQ(Entry(package, "Saves\\Bridge.dsc"), "\nSave  \"Old\" ");
    EXPECT_EQ(Entry(package, "Saves\\Bridge.nsv"), "\nVersion  \"1.12\" ");
    EXPECT_EQ(Entry(package, "Saves\\Bridge.w9q"), "state");
    EXPECT_EQ(fs::last_write_time(package), Moment);
    for (std::string_view old : {"Bridge.dsc", "Bridge.sav", "Bridge.w9q"}) {
        EXPECT_FALSE(fs::exists(folder.Path() / "Saves" / old)) << old;
        EXPECT_TRUE(fs::exists(folder.Path() / "Saves" / "Backup" / old)) << old;
    }
}

TEST_F(OldSavesTest, ATakenNameGivesTheNextNumberedSave) {
    folder.Write("Saves/Bridge.nsv", "newer");
    folder.Write("Saves/000004.nsv", "numbered");
    WriteOldSave("Bridge");
    ConvertOldSaves({});
    EXPECT_EQ(folder.Read("Saves/Bridge.nsv"), "newer");
    EXPECT_EQ(Entry(folder.Path() / "Saves" / "000005.nsv", "Saves\\000005.nsv"),
              "\nVersion  \"1.12\" ");
}

TEST_F(OldSavesTest, IncompleteSetsAreOnlyBackedUp) {
    WriteOldSave("NoState", false);
    int shown = 0;
    ConversionProgress progress;
    progress.Begin = [&](std::string_view, int files) { shown = files; };
    ConvertOldSaves(progress);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "Saves" / "NoState.nsv"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Saves" / "Backup" / "NoState.dsc"));
}

TEST_F(OldSavesTest, RecordsKeepTheirStartSaveAndEvents) {
    std::string start = Scrambled("\nVersion  \"1.13\" ");
    std::string length(4, '\0');
    length[0] = static_cast<char>(start.size());
    folder.Write("Saves/GamePlay/Run.dsc", Scrambled("\nSave  \"Run\" "));
    folder.Write("Saves/GamePlay/Run.sav", length + start + "EVENTS");
    folder.Write("Saves/GamePlay/Cut.dsc", Scrambled("\nSave  \"Cut\" "));
    folder.Write("Saves/GamePlay/Cut.sav", std::string("\xff\xff\x00\x00", 4) + "short");
    ConvertOldSaves({});
    fs::path record = folder.Path() / "Saves" / "GamePlay" / "Run.rsv";
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(Entry(record, "Saves\\GamePlay\\Run.evt"), "EVENTS");
    EXPECT_EQ(Entry(record, "Saves\\GamePlay\\Run.rcm"), "<none>");
    std::string nested = Entry(record, "Saves\\GamePlay\\Run.nsv");
    fs::path inner = folder.Write("inner.nsv", nested);
    EXPECT_EQ(Entry(inner, "Saves\\__temp__.nsv"), "\nVersion  \"1.13\" ");
    // A start save longer than its file leaves the set unconverted.
    EXPECT_FALSE(fs::exists(folder.Path() / "Saves" / "GamePlay" / "Cut.rsv"));
    EXPECT_TRUE(fs::exists(folder.Path() / "Saves" / "Backup" / "GamePlay" / "Cut.sav"));
}

TEST_F(OldSavesTest, AnEmptyFolderShowsNothing) {
    fs::create_directories(folder.Path() / "Saves");
    bool shown = false;
    ConversionProgress progress;
    progress.Begin = [&](std::string_view, int) { shown = true; };
    ConvertOldSaves(progress);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace w9
