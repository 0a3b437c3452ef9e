// Per-vertex lighting on real OpenGL: each light type against values worked out by hand. The
// camera sits at the origin looking along +z; a quad fills the screen at z = 0.5 facing it, and
// its four corners (+-1, +-1, 0.5) light alike, so the whole quad has the corners' colour.
#include <cmath>
#include <numbers>

#include "gfx_gl_fixture.h"

namespace w9::gfx {
namespace {

class GfxGlLighting : public GlPicture {
protected:
    void SetUp() override {
        GlPicture::SetUp();
        Dev().Enable(State::Lighting, true);
        Dev().Enable(State::Blend, false);
        Material material;
        material.Diffuse = {1, 1, 1, 1};
        Dev().SetMaterial(material);
    }

    static void DrawFacingQuad() {
        std::array<LitVertex, 4> quad{{{-1, 1, 0.5f, 0, 0, -1},
                                       {1, 1, 0.5f, 0, 0, -1},
                                       {-1, -1, 0.5f, 0, 0, -1},
                                       {1, -1, 0.5f, 0, 0, -1}}};
        Dev().DrawUser(Primitive::TriangleStrip, LitFormat, std::span<const LitVertex>(quad));
    }

    static void Use(const Light& light) {
        Dev().SetLight(0, light);
        Dev().EnableLight(0, true);
    }
};

TEST_F(GfxGlLighting, DirectionalLightFollowsTheAngleOfIncidence) {
    Light light;
    light.Type = LightType::Directional;
    light.Diffuse = {1, 0.5f, 0.25f, 1};
    // Travelling down and forwards at 60 degrees from the normal: cos = 0.5.
    light.Direction = {0, -std::sqrt(3.0f) / 2, 0.5f};
    Use(light);
    DrawFacingQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 128, 64, 32)));
}

TEST_F(GfxGlLighting, DisabledLightsAndAmbient) {
    Light light;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    Dev().SetLight(0, light);  // set but not enabled
    Material material;
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {0, 1, 0, 1};
    Dev().SetMaterial(material);
    Dev().SetState(State::Ambient, 0xFF808080u);
    DrawFacingQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 0, 128, 0)));
}

TEST_F(GfxGlLighting, PointLightFadesWithDistance) {
    Light light;
    light.Type = LightType::Point;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, -1};
    light.Range = 10;
    light.Attenuation1 = 1;  // 1 / d
    Use(light);
    DrawFacingQuad();
    // Corner to light: (1, 1, 1.5), d^2 = 4.25; cos = 1.5 / d; strength 1 / d; 255 * 1.5 / 4.25.
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 90, 90, 90)));

    light.Range = 2;  // the corners lie 2.06 away: out of range
    Use(light);
    DrawFacingQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 0xFF000000));
}

TEST_F(GfxGlLighting, SpotLightBetweenItsConesAndOutside) {
    Light light;
    light.Type = LightType::Spot;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, -1};
    light.Direction = {0, 0, 1};
    light.Range = 10;
    light.Attenuation0 = 1;
    light.Falloff = 1;
    light.Theta = float(std::numbers::pi / 3);    // inner half angle 30 degrees
    light.Phi = float(std::numbers::pi * 2 / 3);  // outer half angle 60 degrees
    Use(light);
    DrawFacingQuad();
    // The corners lie at cos 0.7276 from the axis: (0.7276 - 0.5) / (0.8660 - 0.5) = 0.6218 of
    // the light, times the angle of incidence 0.7276: 255 * 0.4524 = 115.4.
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 115, 115, 115)));

    light.Phi = float(std::numbers::pi * 4 / 9);  // outer half angle 40 degrees: cos 0.766
    Use(light);
    DrawFacingQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), 0xFF000000));
}

TEST_F(GfxGlLighting, VertexColourFeedsTheMaterialWhenAsked) {
    Light light;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    Use(light);
    Dev().Enable(State::ColorVertex, true);
    Dev().SetState(State::DiffuseSource, MaterialSource::Diffuse);
    struct Vertex {
        float X, Y, Z, Nx, Ny, Nz;
        Color Diffuse;
    };
    Color c = 0xFF40C080;
    std::array<Vertex, 4> quad{{{-1, 1, 0.5f, 0, 0, -1, c},
                                {1, 1, 0.5f, 0, 0, -1, c},
                                {-1, -1, 0.5f, 0, 0, -1, c},
                                {1, -1, 0.5f, 0, 0, -1, c}}};
    Dev().DrawUser(Primitive::TriangleStrip, LitFormat | VertexFormat::Diffuse,
                   std::span<const Vertex>(quad));
    EXPECT_TRUE(Near(Pixel(32, 32), c));
}

}  // namespace
}  // namespace w9::gfx
