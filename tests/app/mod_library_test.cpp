#include "app/mod_library.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/files/game_folder.h"
#include "platform/system/process.h"
#include "support/harness.h"

namespace w9 {
namespace {

// A modification library of a few lines: it notes what it was given, and answers as told.
constexpr const char* TinyMod = R"(
#include <cstdint>
#include <cstdio>
struct Record {
    const char* Version;
    std::int32_t Width, Height;
    void (*DrawText)(const char*, int, int, std::uint32_t, int);
    void (*DrawPicture)(const char*, float, float, float, float);
    std::uint32_t Reserved;
};
extern "C" unsigned char MOD_Initialize(const Record* record) {
    if (std::FILE* f = std::fopen("mod-started.txt", "w")) {
        std::fprintf(f, "%s %d %d", record->Version, record->Width, record->Height);
        std::fclose(f);
    }
    return ANSWER;
}
extern "C" unsigned char MOD_OnMainMenu(float seconds) { return seconds > 1.0f; }
)";

// Builds the library into the modification's folder; false when no compiler is at hand.
bool BuildTinyMod(const std::filesystem::path& folder, int answer) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tiny.cpp") << TinyMod;
    std::string arguments[] = {"c++",
                               "-shared",
                               "-fPIC",
                               "-DANSWER=" + std::to_string(answer),
                               "-o",
                               (folder / "info.w9mod").string(),
                               (folder / "tiny.cpp").string()};
    return RunProgram(arguments) == 0;
}

class ModLibraryTest : public testing::Test {
protected:
    ModLibraryTest()
        : root(TestFolder(testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::current_path(root);
    }
    ~ModLibraryTest() override { std::filesystem::current_path(W9_BINARY_DIR); }

    void Choose(const std::string& line) { std::ofstream(root / "StartupMOD.ini") << line; }

    std::filesystem::path root;
    Installed<GameFolder> folder{root};
    RecordingDialogs dialogs;
    Replacement<Dialogs> useDialogs{dialogs};
    ModLibrary mod;
};

TEST_F(ModLibraryTest, ALoadedModificationGetsTheRecordAndItsFolderComesFirst) {
    if (!BuildTinyMod(root / "MODs" / "Tiny", 1)) GTEST_SKIP() << "no compiler";
    std::ofstream(root / "MODs" / "Tiny" / "local.txt") << "the modification's";
    std::ofstream(root / "local.txt") << "the game's";
    Choose("UseMOD \"Tiny\"\n");
    mod.Load(*folder, 1024, 768);
    ASSERT_TRUE(mod.Loaded());
    std::ifstream started(root / "mod-started.txt");
    std::string text((std::istreambuf_iterator<char>(started)), {});
    EXPECT_EQ(text, "1.13 1024 768");
    auto found = folder->FindFile(GamePath("local.txt"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->parent_path().filename(), "Tiny");
    EXPECT_FALSE(mod.OnMainMenu(0.5f));
    EXPECT_TRUE(mod.OnMainMenu(2.0f));
    EXPECT_TRUE(dialogs.Asked.empty());
    mod.Unload();
}

TEST_F(ModLibraryTest, ABadModificationIsReportedOnceAndThePlainDataStays) {
    struct Case {
        const char* Line;
        int Answer;  // -1: no library is built
    };
    for (Case c : {Case{"UseMOD \"Absent\"", -1}, Case{"UseMOD \"Tiny\"", 0},
                   Case{"UseMOD \"..\\\\..\\\\Tiny\"", -1}}) {
        if (c.Answer >= 0 && !BuildTinyMod(root / "MODs" / "Tiny", c.Answer)) GTEST_SKIP();
        Choose(c.Line);
        dialogs.Asked.clear();
        mod.Load(*folder, 800, 600);
        EXPECT_FALSE(mod.Loaded()) << c.Line;
        EXPECT_TRUE(folder->DataRoot().IsEmpty()) << c.Line;
        ASSERT_EQ(dialogs.Asked.size(), 1u) << c.Line;
        EXPECT_EQ(dialogs.Asked[0].Text, "Failed to load MOD!\n\rUseMOD statement ignored.");
    }
}

TEST_F(ModLibraryTest, NoneChoosesNoModification) {
    for (const char* line : {"UseMOD None\n", "UseMOD \"\"\n", ""}) {
        Choose(line);
        mod.Load(*folder, 800, 600);
        EXPECT_FALSE(mod.Loaded()) << line;
        EXPECT_TRUE(dialogs.Asked.empty()) << line;
    }
}

}  // namespace
}  // namespace w9
