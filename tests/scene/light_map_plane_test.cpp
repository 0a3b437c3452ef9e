#include "scene/light_maps/light_map_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/files/byte_reader.h"

namespace w9 {
namespace {

class RecordBytes {
public:
    RecordBytes& U8(std::uint8_t v) {
        m_Bytes.push_back(v);
        return *this;
    }
    RecordBytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    RecordBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    RecordBytes& F32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    RecordBytes& Floats(std::initializer_list<float> fs) {
        for (float f : fs) F32(f);
        return *this;
    }
    std::vector<std::uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<std::uint8_t> m_Bytes;
};

// An unpacked record: texels from (2, 3), 256 x 4 (width byte 0), half sizes 2 and 1, no turn,
// moved by (10, 0, 0): texel (2, 3) lies at (8, 0, -1), one texel is 1/64 m along x and 0.5 m
// along z.
void AppendUnpacked(RecordBytes& bytes, int lightMap) {
    bytes.U32(7).U8(std::uint8_t(lightMap)).U8(2).U8(3).U8(0).U8(4);
    bytes.Floats({0, 0, 1, 0, 0, 1, 2, 1}).U32(0).U32(0);
    bytes.Floats({1, 0, 0, 0, 0, 1, 0, 1, 0, 10, 0, 0});  // rows 0, 2, 1 and the translation
    bytes.Floats({0, 2, 0}).U8(0);
}

TEST(LightmapPlane, UnpackedRecordGivesTheHandComputedGeometry) {
    RecordBytes bytes;
    AppendUnpacked(bytes, 3);
    AppendUnpacked(bytes, 40);  // no such light map: dropped
    AppendUnpacked(bytes, 5);
    bytes.Bytes().resize(bytes.Bytes().size() - 10);  // the last record cut short
    std::vector<LightmapPlane> planes = ReadLightmapPlanes(bytes.Bytes(), false, 256);
    ASSERT_EQ(planes.size(), 1u);
    const LightmapPlane& p = planes[0];
    EXPECT_EQ(p.Id, 7u);
    EXPECT_EQ(p.LightMap, 3);
    EXPECT_EQ(p.Normal, (Vector3{0, 1, 0}));
    EXPECT_EQ(p.Origin, (Vector3{8, 0, -1}));
    EXPECT_NEAR(p.UStepLength, 1.0 / 64, 1e-6);
    EXPECT_NEAR(p.VStepLength, 0.5, 1e-6);
    EXPECT_NEAR(p.UEdge, 4, 1e-5);
    EXPECT_NEAR(p.VEdge, 2, 1e-5);
    EXPECT_EQ(p.Width, 254);  // clipped to the 256 texels of the map
    EXPECT_EQ(p.Height, 4);

    // Above the middle of the rectangle: the height squared.
    EXPECT_NEAR(p.DistanceSquaredTo({10, 3, 0}), 9, 1e-4);
    // Beside it by 1 m along x: that adds 1.
    EXPECT_NEAR(p.DistanceSquaredTo({13, 3, 0}), 10, 1e-4);

    auto hit = p.IntersectSegment({10, 5, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Fraction, 0.5, 1e-6);
    EXPECT_NEAR(hit->U, 128, 1e-3);
    EXPECT_NEAR(hit->V, 2, 1e-4);
    EXPECT_FALSE(p.IntersectSegment({8, 5, 0}, {0, -10, 0}));  // on the edge: texel offset 0
    EXPECT_FALSE(p.IntersectSegment({10, 5, 0}, {1, 0, 0}));   // parallel
    EXPECT_FALSE(p.IntersectSegment({10, 5, 0}, {0, -1, 0}));  // stops short
}

TEST(LightmapPlane, PackedRecordUnpacksRectangleAxesAndPlacement) {
    constexpr std::uint32_t Height = 300;
    RecordBytes bytes;
    std::uint32_t flags = 1u << 31 | 1u << 28 | 9u << 21 | 12345u;
    std::uint32_t c = 5 | 6u << 9 | 40u << 18 | (Height % 16) << 27;
    bytes.U32(flags).U32(c).U8(Height / 16);
    bytes.U16(32767).U16(65535);         // centre about 0 and 105
    bytes.F32(-2.5f);                    // axes turned by 1.5
    bytes.U16(65535).U16(0);             // half sizes 135 and 0
    bytes.U16(0).U16(65535).U16(65535);  // translation (-120, 65, 120)
    bytes.Floats({0, 0, 0});
    ByteReader reader(bytes.Bytes(), "LMPInfo");
    LightmapPlaneFrame frame;
    std::optional<LightmapPlane> plane = ReadLightmapPlane(reader, true, frame);
    ASSERT_TRUE(plane);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(plane->Id, 12345u);
    EXPECT_EQ(plane->LightMap, 9);
    EXPECT_EQ(plane->Left, 5);
    EXPECT_EQ(plane->Top, 6);
    EXPECT_EQ(plane->Width, 40);
    EXPECT_EQ(plane->Height, 300);
    EXPECT_NEAR(frame.Cz, 105, 1e-4);
    EXPECT_NEAR(frame.Ux, std::cos(1.5f), 1e-6);
    EXPECT_NEAR(frame.Vx, -std::sin(1.5f), 1e-6);
    EXPECT_NEAR(frame.Vz, std::cos(1.5f), 1e-6);
    EXPECT_NEAR(frame.Su, 135, 1e-4);
    EXPECT_EQ(frame.M.Translation(), (Vector3{-120, 65, 120}));
    EXPECT_EQ(plane->Normal, (Vector3{0, 1, 0}));  // row 1, as bit 28 says
}

}  // namespace
}  // namespace w9
