#include <gtest/gtest.h>

#include <vector>

#include "scene/light_maps/light_map_plane.h"
#include "scene/lights/light_manager.h"
#include "scene/lights/light_plane_grid.h"
#include "scene/lights/texel_painters.h"

namespace w9 {
namespace {

constexpr int MapSize = 16;

// A floor of 8 x 8 texels of one metre at the world's origin, facing up, in light map 0 at
// texel (left, top).
LightmapPlane Floor(float left = 0, float top = 0, Vector3 origin = {}) {
    LightmapPlane plane;
    plane.Left = left;
    plane.Top = top;
    plane.Width = plane.Height = 8;
    plane.Normal = {0, 1, 0};
    plane.Origin = origin;
    plane.UStep = plane.UGradient = {1, 0, 0};
    plane.VStep = plane.VGradient = {0, 0, 1};
    plane.UStepLength = plane.VStepLength = 1;
    plane.UEdge = plane.VEdge = 8;
    return plane;
}

std::uint32_t Argb32(int a, int r, int g, int b) {
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 |
           std::uint32_t(b);
}

Light White(LightKind kind, const Vector3& at, float range) {
    Light light;
    light.SetPointLight(at, 1, 1, 1, 1, range);
    light.Kind = kind;
    light.Direction = {0, -1, 0};
    return light;
}

TEST(TexelPainters, AddingLight) {
    struct Case {
        std::uint32_t Texel;
        float Intensity;
        std::uint32_t Expected;
    };
    // Worked out by hand: widened channels plus I x 65535, the excess averaged into alpha.
    const Case cases[] = {
        {Argb32(0, 255, 255, 255), 1, Argb32(255, 255, 255, 255)},       // overflow 65280 each
        {Argb32(0, 10, 10, 10), 200.0f / 65535, Argb32(0, 10, 10, 10)},  // 2560 + 200: still 10
        {Argb32(0, 0, 0, 0), 0.5f, Argb32(0, 127, 127, 127)},            // 32767 >> 8
        {Argb32(0, 100, 0, 0), 0.8f, Argb32(16, 255, 204, 204)},
        // Beyond full colour the share saturates instead of wrapping round to dark.
        {Argb32(0, 0, 0, 0), 1.5f, Argb32(0, 255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddLightToTexel32(c.Texel, c.Intensity, 1, 1, 1), c.Expected) << c.Intensity;
    // The same in four bits: 0x8 widens to 32768; 0.75 adds 49151: red 15, excess 16384 / 3.
    EXPECT_EQ(AddLightToTexel16(0x0800, 0.75f, 1, 0, 0), 0x1F00);
    EXPECT_EQ(AddLightToTexel16(0x0000, 0.5f, 0, 1, 0), 0x0070);
}

std::vector<std::uint32_t> Grey() {
    return std::vector<std::uint32_t>(MapSize * MapSize, Argb32(0, 100, 100, 100));
}

TEST(TexelPainters, PointLightPaintsItsCircleAndRestores) {
    std::vector<std::uint32_t> texels = Grey();
    const std::vector<std::uint32_t> unlit = texels;
    TexelSurface surface{texels, MapSize, false, {}};
    LightmapPlane plane = Floor();
    // Two metres above the centre of texel (1, 1), range 2.5: a circle of radius 1.5.
    Light light = White(LightKind::Point, {1.5f, 2, 1.5f}, 2.5f);
    PaintRect rect{{0, 0, 7, 7}, &plane, {}};
    ASSERT_TRUE(rect.Paint(surface, light, {}, {}));
    EXPECT_EQ(rect.Bounds.X1, 3);  // cut to the circle
    EXPECT_EQ(rect.Bounds.Y1, 3);
    // Straight below: I = (2.5 - 2) / 2.5 = 0.2 adds 13107 to 25600.
    EXPECT_EQ(texels[1 * MapSize + 1], Argb32(0, 151, 151, 151));
    // Texel (2, 1): d = sqrt 5, k = 2 / d, I = k (2.5 - d) / 2.5 = 0.0944 adds 6188.
    EXPECT_EQ(texels[1 * MapSize + 2], Argb32(0, 124, 124, 124));
    EXPECT_EQ(texels[1 * MapSize + 3], unlit[1 * MapSize + 3]);  // 2.83 away: beyond the range
    EXPECT_EQ(texels[6 * MapSize + 6], unlit[6 * MapSize + 6]);  // outside the cut rect
    rect.Restore(surface);
    EXPECT_EQ(texels, unlit);
}

TEST(TexelPainters, SpotLightCentreIsLit) {
    std::vector<std::uint32_t> texels = Grey();
    TexelSurface surface{texels, MapSize, false, {}};
    LightmapPlane plane = Floor();
    // Pointing straight down at the centre of texel (4, 4): the angle there is 0, however the
    // approximate normalisation rounds.
    Light spot = White(LightKind::Spot, {4.5f, 3, 4.5f}, 6);
    spot.Theta = spot.Phi = 0.4f;
    SpotFrustum frustum;
    frustum.Apex = spot.Position;
    frustum.Axis = {0, -1, 0};
    Vector3 far = spot.Position + frustum.Axis * spot.Range;
    float h = std::tan(spot.Phi) * spot.Range;
    frustum.Corners = {far + Vector3{h, 0, h}, far + Vector3{-h, 0, h}, far + Vector3{-h, 0, -h},
                       far + Vector3{h, 0, -h}};
    PaintRect rect{{0, 0, 7, 7}, &plane, {}};
    ASSERT_TRUE(rect.Paint(surface, spot, frustum, {}));
    // The distances come from an approximate normalisation: a channel may land one below.
    auto red = [&](int x, int y) { return int(texels[y * MapSize + x] >> 16 & 0xFF); };
    // I = (6 - 3) / 6 = 0.5 adds 32767: 25600 + 32767 = 58367, just below 228.
    EXPECT_NEAR(red(4, 4), 227, 1);
    // Beside it: the angle atan(1 / 3) = 0.32 is inside the cone; d = sqrt 10, k = 3 / d,
    // I = 0.449 adds 29404: 214. Diagonally (0.44) and two away the texels stay as they were.
    EXPECT_NEAR(red(3, 4), 214, 1);
    EXPECT_NEAR(red(4, 5), 214, 1);
    EXPECT_EQ(red(3, 3), 100);
    EXPECT_EQ(red(2, 4), 100);
    EXPECT_EQ(rect.Bounds.X0, 3);
    EXPECT_EQ(rect.Bounds.X1, 5);
    EXPECT_EQ(rect.Saved.size(), 9u);
}

// Two light maps' texels and a floor in each half of light map 0.
struct Painted : PaintCanvas, LightSurroundings {
    std::vector<std::uint32_t> Texels = Grey();
    LightPlaneGrid Grid{{Floor(0, 0), Floor(8, 0, {8, 0, 0})}, 4};
    int Locks = 0;

    LightPlaneGrid* Planes() override { return &Grid; }
    TexelSurface Lock(int index) override {
        if (index != 0) return {};
        ++Locks;
        return {Texels, MapSize, false, {}};
    }
    PaintCanvas* Canvas() override { return this; }
};

TEST(LightPainting, OverlappingLightsAreTakenOutAndPutBackTogether) {
    Painted canvas;
    const std::vector<std::uint32_t> unlit = canvas.Texels;
    LightManager m(canvas);
    LightId a = m.AddDynamicLight(White(LightKind::Point, {3, 1, 3}, 3));
    LightId b = m.AddDynamicLight(White(LightKind::Point, {5, 1, 3}, 3));
    m.Update(0, false);
    EXPECT_EQ(m.PaintedLights().front().Id, a);  // painted last, restored first

    // What both lights give when painted once each, in the same order, on fresh texels.
    auto fresh = [&](const Vector3& bAt) {
        Painted other;
        LightManager n(other);
        n.AddDynamicLight(White(LightKind::Point, {3, 1, 3}, 3));
        n.AddDynamicLight(White(LightKind::Point, bAt, 3));
        n.Update(0, false);
        return other.Texels;
    };
    EXPECT_EQ(canvas.Texels, fresh({5, 1, 3}));

    // Moving b makes a dirty too; both come out in reverse order and go in again.
    m.SetPosition(b, {6, 1, 4});
    m.Update(0, false);
    EXPECT_EQ(canvas.Texels, fresh({6, 1, 4}));

    // A frame without changes touches no texture.
    int locks = canvas.Locks;
    m.Update(0, false);
    EXPECT_EQ(canvas.Locks, locks);

    // Released while painted: the painting comes out at the next restore and the light goes.
    m.ReleaseLight(a);
    EXPECT_EQ(m.Find(a), nullptr);
    m.ReleaseLight(b);
    m.Update(0, false);
    EXPECT_TRUE(m.PaintedLights().empty());
    EXPECT_EQ(canvas.Texels, unlit);
}

TEST(LightPainting, ARecomposedLightMapIsPaintedAgain) {
    Painted canvas;
    LightManager m(canvas);
    m.AddDynamicLight(White(LightKind::Point, {3, 1, 3}, 3));
    m.Update(0, false);
    std::vector<std::uint32_t> painted = canvas.Texels;
    // The texture is composed anew (a lamp switched): nothing of the old painting may be
    // written back into it, and the light is painted into it once.
    canvas.Texels = Grey();
    m.ForgetPainting(0);
    m.Update(0, false);
    EXPECT_EQ(canvas.Texels, painted);
}

}  // namespace
}  // namespace w9
