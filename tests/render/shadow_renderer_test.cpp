// Sun shadows: the hours they are drawn in, the map's covered square, the fade towards its
// border and the receivers a caster reaches; on real OpenGL a square held above the ground
// darkens the light-mapped ground below it and nowhere else.
#include "render/world/shadow_renderer.h"

#include <cmath>
#include <numbers>

#include "platform/gfx_gl_fixture.h"

namespace w9 {
namespace {

TEST(ShadowRules, LightnessFloorFollowsTheHourTable) {
    ShadowFrame frame;
    frame.SunLight = 1.0f;
    frame.Ambient = 0.1f;
    frame.Hour = 8;
    frame.Minute = 30;
    EXPECT_NEAR(ShadowLightnessFloor(frame), 1.0f / 2.1f + 0.1f, 1e-6f);
    frame.Hour = 19;
    frame.Minute = 0;
    EXPECT_NEAR(ShadowLightnessFloor(frame), 1.0f / 18.0f + 0.1f, 1e-6f);
}

TEST(ShadowRules, TheSunIsNeverTakenLowerThanFortyFiveDegrees) {
    Vector3 low = ShadowLightDirection({10, 1, 0});
    EXPECT_NEAR(low.X, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(low.Y, -std::sqrt(0.5f), 1e-5f);
    Vector3 high = ShadowLightDirection({0, 10, 1});
    EXPECT_NEAR(Length(high - Normalize(Vector3{0, -10, -1})), 0, 1e-6f);
}

TEST(ShadowRules, CoveredSquareAndFade) {
    EXPECT_FLOAT_EQ(ShadowCoveredSide(std::nullopt, 2), 35.0f);
    EXPECT_FLOAT_EQ(ShadowCoveredSide(std::nullopt, 3), 65.0f);
    EXPECT_FLOAT_EQ(ShadowCoveredSide(4.0f, 1), 11.0f);
    EXPECT_FLOAT_EQ(ShadowFadedLightness(0.4f, 0.0f), 1.0f);
    EXPECT_NEAR(ShadowFadedLightness(0.4f, 0.9f), 0.4f + 0.6f * std::exp(-5 * 0.81f), 1e-6f);
}

ShadowCaster StandingCaster() {
    ShadowCaster caster;
    caster.Character = ShadowZone{-1, -1, -1};
    caster.Centre = {0, 1, 0};
    caster.LightDirection = Normalize(Vector3{1, -1, 0});
    caster.SideAxis = {0, 0, 1};
    caster.UpAxis = Normalize(Cross(caster.SideAxis, caster.LightDirection));
    caster.Radius = 0.4f;
    caster.HalfHeight = 1.0f;
    caster.DrawnFrame = 7;
    return caster;
}

TEST(ShadowRules, ReceiversAreThoseTheVolumeReachesDownLight) {
    ShadowCaster caster = StandingCaster();
    ShadowReceiver ground{.Centre = {2, -0.1f, 0}, .Size = {10, 0.2f, 10}, .Zone = {-1, -1, -1}};
    EXPECT_TRUE(caster.Shadows(ground, 7));
    EXPECT_FALSE(caster.Shadows(ground, 8)) << "not drawn in this frame";

    ShadowReceiver faded = ground;
    faded.HasFades = true;
    EXPECT_FALSE(caster.Shadows(faded, 7));

    ShadowReceiver otherRoom = ground;
    otherRoom.Zone = {3, 0, 0};
    EXPECT_FALSE(caster.Shadows(otherRoom, 7));

    ShadowReceiver farAway{.Centre = {40, 0, 0}, .Size = {2, 2, 2}, .Zone = {}};
    EXPECT_FALSE(caster.Shadows(farAway, 7));

    // A wall behind the caster, on the sun's side, gets nothing.
    ShadowReceiver upLight{.Centre = {-3, 1, 0}, .Size = {0.2f, 4, 4}, .Zone = {}};
    EXPECT_FALSE(caster.Shadows(upLight, 7));

    ShadowCaster follower = caster;
    follower.IsLeader = false;
    EXPECT_FALSE(follower.Shadows(ground, 7));
}

// A square of 1 m held 1 m above the ground at the origin.
class HeldSquare : public ShadowModel {
public:
    explicit HeldSquare(ShadowRenderer& renderer) : m_Renderer(renderer) {}
    bool Shown() const override { return true; }
    Matrix4 WorldMatrix() const override { return {}; }
    BoundingBox WorldBox() const override {
        BoundingBox box;
        box.Min = {-0.5f, 0.9f, -0.5f};
        box.Max = {0.5f, 1.1f, 0.5f};
        return box;
    }
    Vector3 PassCentre() const override { return {0, 1, 0}; }
    void DrawGeometry(gfx::Device& device) override {
        m_Renderer.SetCasterConstants(device, {});
        gfx::Color c = 0xFFFFFFFF;
        std::array<gfx::ColorVertex, 4> quad{
            {{-0.5f, 1, -0.5f, c}, {0.5f, 1, -0.5f, c}, {-0.5f, 1, 0.5f, c}, {0.5f, 1, 0.5f, c}}};
        // Both windings, since the map is drawn with the sun-facing sides culled.
        device.DrawUser(gfx::Primitive::TriangleStrip, gfx::ColorFormat,
                        std::span<const gfx::ColorVertex>(quad));
        std::swap(quad[1], quad[2]);
        device.DrawUser(gfx::Primitive::TriangleStrip, gfx::ColorFormat,
                        std::span<const gfx::ColorVertex>(quad));
    }

private:
    ShadowRenderer& m_Renderer;
};

struct GroundVertex {
    float X, Y, Z;
    float U0, V0, U1, V1;
};
constexpr gfx::VertexFormat GroundFormat = gfx::VertexFormat::Position | gfx::VertexFormat::Tex2;

class ShadowPicture : public gfx::GlPicture {};

TEST_F(ShadowPicture, AHeldSquareDarkensTheGroundBelowIt) {
    int detail = 2;
    std::unique_ptr<ShadowRenderer> renderer = ShadowRenderer::Create(Dev(), detail);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->Size(), 1024);

    // Noon, the sun straight above; the camera 6 m up, looking straight down the y axis
    // through an orthographic view of 4 x 4 m.
    ShadowFrame frame;
    frame.Hour = 12;
    frame.SunLight = 0.6f;
    frame.Ambient = 0.0f;
    frame.SunPosition = {0, 100, 0.01f};
    frame.CameraPosition = {0, 6, 0};
    frame.CameraLook = ShadowLookDirection(-(std::numbers::pi_v<float> / 2 - 0.001f), 0);
    frame.Projection = Matrix4::OrthoLH(4, 4, 0.1f, 20);
    frame.FrameCounter = 3;
    HeldSquare square(*renderer);
    std::array<ShadowCasterDesc, 1> casters{{{.Model = &square, .Character = ShadowZone{}}}};
    renderer->Update(Dev(), frame, casters);
    ASSERT_TRUE(renderer->Active());
    EXPECT_EQ(renderer->Casters().front().DrawnFrame, 3);

    ShadowReceiver ground{.Centre = {0, 0, 0}, .Size = {8, 0.1f, 8}, .Zone = {}};
    ASSERT_TRUE(renderer->AnyCasterShadows(ground));

    gfx::Color white = 0xFFFFFFFF;
    gfx::TextureId base = MakeTexture(1, 1, std::array<gfx::Color, 1>{white});
    gfx::TextureId lightMap = MakeTexture(1, 1, std::array<gfx::Color, 1>{0x00C0C0C0});
    Dev().SetTexture(1, base);
    Dev().SetTexture(2, lightMap);
    Dev().Enable(gfx::State::Blend, false);
    renderer->BeginReceiver(Dev(), false);
    std::array<GroundVertex, 4> plane{{{-4, 0, -4, 0, 0, 0, 0},
                                       {4, 0, -4, 1, 0, 1, 0},
                                       {-4, 0, 4, 0, 1, 0, 1},
                                       {4, 0, 4, 1, 1, 1, 1}}};
    Dev().DrawUser(gfx::Primitive::TriangleStrip, GroundFormat,
                   std::span<const GroundVertex>(plane));
    renderer->EndReceiver(Dev());

    // The square covers the middle quarter of the picture; its core takes the caster's
    // lightness, a little above the floor as it fades towards the map's border.
    gfx::Color below = Pixel(32, 32);
    gfx::Color beside = Pixel(4, 4);
    EXPECT_TRUE(Near(beside, 0xFFC0C0C0)) << std::hex << beside;
    float lightness = renderer->Casters().front().Lightness;
    EXPECT_GT(lightness, renderer->LightnessFloor());
    EXPECT_NEAR(int(below & 0xFF), int(std::lround(lightness * 255)), 6) << std::hex << below;
    EXPECT_LT(below & 0xFF, beside & 0xFF);
}

TEST_F(ShadowPicture, NothingIsDrawnAtNight) {
    int detail = 1;
    std::unique_ptr<ShadowRenderer> renderer = ShadowRenderer::Create(Dev(), detail);
    ASSERT_TRUE(renderer);
    HeldSquare square(*renderer);
    std::array<ShadowCasterDesc, 1> casters{{{.Model = &square, .Character = {}}}};
    for (auto [hour, minute, active] : {std::tuple{19, 59, true}, {20, 0, false}, {7, 59, false}}) {
        ShadowFrame frame;
        frame.Hour = hour;
        frame.Minute = minute;
        frame.SunPosition = {0, 100, 1};
        renderer->Update(Dev(), frame, casters);
        EXPECT_EQ(renderer->Active(), active) << hour << ":" << minute;
    }
}

}  // namespace
}  // namespace w9
