#include "core/base/quick_fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "core/base/log.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % QuickFit::Alignment == 0;
}

TEST(QuickFit, SizesMapToClassesInFourByteSteps) {
    struct Case {
        std::size_t Size;
        int Class;
    };
    for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{7, 1}, Case{8, 2}, Case{248, 62},
                          Case{251, 62}}) {
        auto quickFit = std::make_unique<QuickFit>();
        void* block = quickFit->Alloc(c.Size);
        EXPECT_TRUE(Aligned(block)) << c.Size;
        EXPECT_EQ(quickFit->Report(c.Class).Live, 1) << c.Size;
        std::memset(block, 0xAB, 4 * c.Class + 3);  // every usable byte may be written
        quickFit->Free(block);
        EXPECT_EQ(quickFit->Report(c.Class).Live, 0);
        EXPECT_EQ(quickFit->Report(c.Class).Free, 1);
    }
}

TEST(QuickFit, LastFreedIsFirstReusedWithinItsClassOnly) {
    auto quickFit = std::make_unique<QuickFit>();
    void* a = quickFit->Alloc(20);
    void* b = quickFit->Alloc(21);
    void* other = quickFit->Alloc(40);
    quickFit->Free(a);
    quickFit->Free(b);
    void* differentClass = quickFit->Alloc(12);
    EXPECT_NE(differentClass, a);
    EXPECT_NE(differentClass, b);
    EXPECT_EQ(quickFit->Alloc(23), b);  // 20 to 23 share class 5
    EXPECT_EQ(quickFit->Alloc(20), a);
    EXPECT_NE(quickFit->Alloc(20), a);  // the free list is empty again: a fresh block
    EXPECT_EQ(quickFit->Report(5).Free, 0);
    EXPECT_EQ(quickFit->Report(5).Live, 3);
    EXPECT_EQ(quickFit->Report(10).Live, 1);
    (void)other;
}

TEST(QuickFit, FirstArenaIsUsedUpBeforeAnyChunk) {
    auto quickFit = std::make_unique<QuickFit>();
    const std::size_t block = QuickFit::BlockSize(62);
    // The arena holds whole blocks while they end strictly before its end.
    const std::size_t fitting = (QuickFit::ArenaSize - 1) / block;
    for (std::size_t i = 0; i < fitting; ++i) quickFit->Alloc(251);
    EXPECT_EQ(quickFit->ChunkCount(), 0);
    EXPECT_EQ(quickFit->FirstArenaUsed(), fitting * block);
    quickFit->Alloc(251);
    EXPECT_EQ(quickFit->ChunkCount(), 1);
    // Even a block small enough for the arena's tail now comes from the chunk.
    std::size_t before = quickFit->FirstArenaUsed();
    quickFit->Alloc(1);
    EXPECT_EQ(quickFit->FirstArenaUsed(), before);

    quickFit->Reset();
    EXPECT_EQ(quickFit->ChunkCount(), 0);
    EXPECT_EQ(quickFit->FirstArenaUsed(), 0u);
    EXPECT_EQ(quickFit->Report(62).Live, 0);
    quickFit->Alloc(8);
    EXPECT_EQ(quickFit->FirstArenaUsed(), QuickFit::BlockSize(2));
}

TEST(QuickFit, AllocAnySendsLargeRequestsToTheHeap) {
    auto quickFit = std::make_unique<QuickFit>();
    void* small = quickFit->AllocAny(249);  // 249 + 2 marker bytes: class 62
    EXPECT_EQ(quickFit->Report(62).Live, 1);
    void* large = quickFit->AllocAny(250);
    EXPECT_EQ(quickFit->Report(62).Live, 1);
    EXPECT_TRUE(Aligned(small));
    EXPECT_TRUE(Aligned(large));
    std::memset(small, 1, 249);
    std::memset(large, 1, 250);
    quickFit->FreeAny(large);
    quickFit->FreeAny(small);
    EXPECT_EQ(quickFit->Report(62).Live, 0);
    EXPECT_EQ(quickFit->Report(62).Free, 1);
    EXPECT_EQ(quickFit->AllocAny(246), small);  // 248 bytes: class 62 again
    // A size that would wrap round once the header is added is refused, never served small.
    constexpr std::size_t Huge = std::numeric_limits<std::size_t>::max() - 1;
    EXPECT_THROW(quickFit->AllocAny(Huge), std::bad_alloc);
    EXPECT_EQ(quickFit->Report(0).Live, 0);
}

class QuickFitReports : public ::testing::Test {
protected:
    QuickFitReports() {
        ResetLogForTests();
        std::filesystem::create_directories(m_Folder.Path() / "Log");
        SetLogRoot(m_Folder.Path());
    }
    ~QuickFitReports() override {
        ResetLogForTests();
        SetLogRoot({});
    }
    std::string Log() const {
        std::ifstream in(GetLogFileName());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    test::TempFolder m_Folder;
};

TEST_F(QuickFitReports, DamagedMarkerIsReportedAndTheBlockLeftAlone) {
    auto quickFit = std::make_unique<QuickFit>();
    void* block = quickFit->AllocAny(16);
    static_cast<std::byte*>(block)[-3] = std::byte{0x31};
    quickFit->FreeAny(block);
    EXPECT_NE(Log().find("> Assertion failed: Memory corruption!"), std::string::npos);
    EXPECT_NE(Log().find("Call stack"), std::string::npos);
    EXPECT_EQ(quickFit->Report(4).Live, 1);  // not put on a free list
}

TEST_F(QuickFitReports, BadSizesAreReportedAndStillServed) {
    auto quickFit = std::make_unique<QuickFit>();
    void* empty = quickFit->Alloc(0);
    EXPECT_EQ(quickFit->Report(0).Live, 1);
    void* huge = quickFit->Alloc(4000);
    ASSERT_NE(huge, nullptr);
    std::memset(huge, 7, 4000);
    quickFit->Free(huge);
    quickFit->Free(empty);
    std::string log = Log();
    std::size_t first = log.find("Invalid QF size!");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("Invalid QF size!", first + 1), std::string::npos);
}

TEST_F(QuickFitReports, ReportListsClassesInUse) {
    SetLogging(true);
    auto quickFit = std::make_unique<QuickFit>();
    quickFit->Alloc(9);
    quickFit->Free(quickFit->Alloc(9));
    quickFit->Alloc(100);
    quickFit->LogReport();
    std::string log = Log();
    EXPECT_NE(log.find("QuickFit class 2 (12 bytes): 1 live, 1 free"), std::string::npos) << log;
    EXPECT_NE(log.find("QuickFit class 25 (104 bytes): 1 live, 0 free"), std::string::npos);
    EXPECT_NE(log.find("QuickFit: 2 blocks live, 1 free, 0 chunks"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(QuickFitDeathTest, FreedBlocksArePoisoned) {
    auto quickFit = std::make_unique<QuickFit>();
    auto* block = static_cast<volatile char*>(quickFit->Alloc(32));
    quickFit->Free(const_cast<char*>(block));
    EXPECT_DEATH(block[8] = 1, "use-after-poison");
}
#endif

}  // namespace
}  // namespace w9
