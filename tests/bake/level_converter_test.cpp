// The level converter: the village, converted and packed again, loads as the game loads it and
// answers traces and path searches as before, its light-map planes read back from the packed
// form to the same texels and places, and the values that do not fit the packed fields are
// logged by their checks, their records left unpacked.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "bake/level_converter.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/package_reader.h"
#include "core/files/package_writer.h"
#include "level/format/level_index.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/nav/edge_cost.h"
#include "scene/light_maps/light_map_plane.h"
#include "support/baked_game.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Entry(PackageReader& package, std::string_view name) {
    return package.ReadEntry(name).value_or(std::vector<std::uint8_t>{});
}

std::string Text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = BakedStarterData() / "Media.pack/StartSector.w9p";
        folder = temp.Path() / "StartSector";
        result = bake::ConvertLevelPackage(source, folder);
        ASSERT_FALSE(result.Error) << *result.Error;
        // Packed again, as a level maker would, to be loaded as the game loads levels.
        PackageWriter writer;
        for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
            if (file.path().filename() == "convert.log") continue;
            std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file.path());
            ASSERT_TRUE(bytes);
            ASSERT_TRUE(writer.Add(file.path().filename().string(), *bytes));
        }
        converted = temp.Path() / "Converted.w9p";
        ASSERT_FALSE(writer.Write(converted));
    }

    test::TempFolder temp;
    fs::path source, folder, converted;
    bake::LevelConversionResult result;
};

TEST_F(LevelConverterTest, TheConvertedVillageTracesAndNavigatesAsBefore) {
    PackageReader before(source);
    PackageReader after(converted);
    ASSERT_TRUE(before.IsOpen() && after.IsOpen());
    EXPECT_EQ(after.Entries().size(), before.Entries().size());
    std::unique_ptr<Level> original = Level::LoadFromPackage(before, "StartSector", 0);
    std::unique_ptr<Level> level = Level::LoadFromPackage(after, "StartSector", 0);
    ASSERT_TRUE(original && level);

    // 1,024 rays fanned out from points over the village, down and across it.
    int hits = 0;
    for (int i = 0; i < 1024; ++i) {
        float a = 0.618034f * static_cast<float>(i) * 6.2831853f;
        Vector3 start{std::fmod(i * 37.0f, 180.0f) - 90, 1.0f + (i % 7),
                      std::fmod(i * 53.0f, 180.0f) - 90};
        Vector3 end =
            start + Vector3{std::cos(a) * 60, -static_cast<float>(i % 5) * 3, std::sin(a) * 60};
        TraceResult was, now;
        bool hitBefore = original->TraceSegment(start, end, trace_mask::Ground, 0, was);
        bool hitAfter = level->TraceSegment(start, end, trace_mask::Ground, 0, now);
        ASSERT_EQ(hitAfter, hitBefore) << "ray " << i;
        if (!hitBefore) continue;
        ++hits;
        EXPECT_EQ(now.Point, was.Point) << "ray " << i;
    }
    EXPECT_GT(hits, 300);

    // From where the squad comes in to the church's square, by the same points.
    auto path = [](Level& at) {
        const CheckPoint* from = at.FindNearestNavPoint({4.8f, 0.1f, 87.9f}, 0, 6);
        const CheckPoint* to = at.FindNearestNavPoint({60, 0, -4}, 0, 6);
        std::vector<int> nodes;
        if (!from || !to) return nodes;
        LevelNavHooks hooks(at);
        at.Graph().SetSearcher(&hooks, NavSearcherSide::Player);
        if (!at.Graph().FindPath(from->Node, to->Node)) return nodes;
        for (int node = to->Node; node >= 0; node = at.Graph().PathStep(node))
            nodes.push_back(node);
        return nodes;
    };
    std::vector<int> way = path(*original);
    EXPECT_GT(way.size(), 3u);
    EXPECT_EQ(path(*level), way);
}

TEST_F(LevelConverterTest, PackedPlanesReadBackToTheSameTexelsAndPlaces) {
    PackageReader before(source);
    PackageReader after(converted);
    std::string dim = Text(folder / "Dim");
    EXPECT_EQ(dim, "256 DOUBLE");
    std::vector<LightmapPlane> was = ReadLightmapPlanes(Entry(before, "LMPInfo"), false, 256);
    std::vector<LightmapPlane> now = ReadLightmapPlanes(Entry(after, "LMPInfo"), true, 256);
    ASSERT_EQ(now.size(), was.size());
    ASSERT_GT(was.size(), 100u);
    EXPECT_EQ(result.Planes, static_cast<int>(was.size()));
    // Centres, sizes and the translation are kept to a few millimetres.
    constexpr float Near = 0.02f;
    for (std::size_t i = 0; i < was.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(now[i].Id, was[i].Id);
        EXPECT_EQ(now[i].LightMap, was[i].LightMap);
        EXPECT_EQ(now[i].Left, was[i].Left);
        EXPECT_EQ(now[i].Top, was[i].Top);
        EXPECT_EQ(now[i].Width, was[i].Width);
        EXPECT_EQ(now[i].Height, was[i].Height);
        EXPECT_LT(Length(now[i].Origin - was[i].Origin), Near);
        EXPECT_LT(Length(now[i].Normal - was[i].Normal), 0.005f);
        EXPECT_LT(Length(now[i].UStep - was[i].UStep), Near);
        EXPECT_LT(Length(now[i].VStep - was[i].VStep), Near);
    }
    // The log counts the records; the few whose places lie beyond the packed fields' reach
    // (planes far out at the level's edge) are logged and stayed unpacked.
    std::string log = Text(folder / "convert.log");
    EXPECT_NE(log.find("Count: " + std::to_string(was.size()) + "  W1: "), std::string::npos);
    EXPECT_NE(log.find("Min:  0.0  Max:  0.0"), std::string::npos) << log;
}

// One unpacked record with 16-bit rectangles, as a level of double light maps holds it.
std::vector<std::uint8_t> UnpackedPlane(std::uint32_t id, std::uint16_t left, std::uint16_t height,
                                        Vector3 translation, bool mirrored) {
    ByteWriter out;
    out.U32(id);
    out.U8(3);
    for (std::uint16_t v : {left, std::uint16_t(4), std::uint16_t(16), height}) out.U16(v);
    for (float f : {1.5f, -2.0f, 1.0f, 0.0f, 0.0f, 1.0f, 4.0f, 2.0f}) out.F32(f);
    for (int i = 0; i < 8; ++i) out.U8(0);
    // Rows 0, 2 and 1 of a floor: x along x, z along z, the normal up; a mirrored floor turns z.
    float z = mirrored ? -1.0f : 1.0f;
    for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, z, 0.0f, 1.0f, 0.0f}) out.F32(f);
    for (float f : {translation.X, translation.Y, translation.Z}) out.F32(f);
    for (float f : {0.0f, 1.0f, 0.0f}) out.F32(f);
    out.U8(0);
    return out.Take();
}

TEST(LevelConverterChecks, RecordsArePackedUnlessAFieldDoesNotFit) {
    struct Case {
        std::uint32_t Id;
        std::uint16_t Left, Height;
        Vector3 Translation;
        bool Mirrored;
        std::vector<std::string> Logged;
        std::uint32_t FlagBits;  // bits 28 to 31 of the packed record's first word
    };
    const Case cases[] = {
        {7, 10, 40, {3, 1, -5}, false, {}, 0x9},
        // A mirrored floor is no rotation, nor one with two rows turned: its nine values go.
        {7, 10, 40, {3, 1, -5}, true, {}, 0xF},
        // What does not fit is logged, and the record stays unpacked as it was.
        {(1u << 20) + 5,
         600,
         40,
         {130, 70, -5},
         false,
         {"ID>(1<<20) -- 1048581.0", "x>511 -- 600.0", "x!=x1 -- 600.0",
          "_Point0.x>120.0f -- 130.0", "_Point0.y>65.0f --  70.0"},
         0x0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id + c.Left);
        bake::ConversionLog log;
        std::vector<std::uint8_t> record =
            UnpackedPlane(c.Id, c.Left, c.Height, c.Translation, c.Mirrored);
        bake::PackedPlanes packed = bake::PackLightmapPlanes(record, true, log);
        EXPECT_EQ(packed.Records, 1);
        bool kept = !c.Logged.empty();
        EXPECT_EQ(packed.KeptUnpacked, kept ? 1 : 0);
        std::vector<std::string> failed(log.Lines().begin(), log.Lines().end() - (kept ? 2 : 1));
        EXPECT_EQ(failed, c.Logged);
        ASSERT_GE(packed.Bytes.size(), 4u);
        EXPECT_EQ(packed.Bytes[3] >> 4, c.FlagBits);

        ByteReader reader(packed.Bytes, "LMPInfo");
        LightmapPlaneFrame frame;
        std::optional<LightmapPlane> plane = ReadLightmapPlane(reader, true, frame);
        ASSERT_TRUE(plane);
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(plane->Id, c.Id);
        EXPECT_EQ(plane->LightMap, 3);
        EXPECT_EQ(plane->Left, c.Left);
        EXPECT_EQ(plane->Height, 40);
        EXPECT_NEAR(frame.Cx, 1.5f, 0.01f);
        EXPECT_NEAR(frame.Cz, -2.0f, 0.01f);
        EXPECT_NEAR(frame.Su, 4.0f, 0.01f);
        EXPECT_NEAR(frame.Sv, 2.0f, 0.01f);
        EXPECT_NEAR(frame.M.Row(3).X, c.Translation.X, 0.01f);
        EXPECT_NEAR(frame.M.Row(3).Y, c.Translation.Y, 0.01f);
        EXPECT_NEAR(frame.M.Row(2).Z, c.Mirrored ? -1.0f : 1.0f, 0.001f);
        EXPECT_NEAR(plane->Normal.Y, 1.0f, 0.001f);
    }
}

TEST(LevelConverterChecks, MarkPointsPackIntoFiveBytes) {
    bake::ConversionLog log;
    bake::MarkHeightRange range;
    // x' = z' = trunc(105 x 156) = 16380; d = trunc(15 x 18.618181) = 279 = 0x117.
    bake::PackedMarkPoint origin = bake::PackMarkPoint({0, 0, 0}, log, range);
    EXPECT_EQ(origin.Word, 16380u + ((16380u + 0x100u * 128u) << 15));
    EXPECT_EQ(origin.Low, 0x17);
    EXPECT_TRUE(log.Lines().empty());
    // Outside the packed box the point is logged and its fields saturate.
    bake::PackedMarkPoint far = bake::PackMarkPoint({200, 50, -3}, log, range);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"!(P.x>-105.0f && P.x<105.0f) -- 200.0",
                                                     "!(P.y>-15.0f && P.y<40.0f) --  50.0"}));
    EXPECT_EQ(far.Word & 0x7FFF, 0x7FFFu);
    EXPECT_EQ(far.Low, 0xFF);
    EXPECT_EQ(range.Min, 0);
    EXPECT_EQ(range.Max, 50);
}

}  // namespace
}  // namespace w9
