#include "platform/gfx/gl/gl_fixed_state.h"

#include <bit>
#include <cmath>

namespace w9::gfx::gl {

namespace {

Vec4 ToVec4(const ColorF& c) { return {c.R, c.G, c.B, c.A}; }

Vec4 ToVec4(Color c) {
    return {float(RedOf(c)) / 255.0f, float(GreenOf(c)) / 255.0f, float(BlueOf(c)) / 255.0f,
            float(AlphaOf(c)) / 255.0f};
}

// The inverse transpose of the upper 3 x 3 of m, so that normals stay normal to surfaces under
// non-uniform scaling.
Matrix4 NormalMatrixOf(const Matrix4& m) {
    auto a = [&](int r, int c) { return m(r, c); };
    float cof[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    Matrix4 result;
    if (std::fabs(det) < 1e-20f) return result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) result(r, c) = cof[r][c] / det;
    }
    return result;
}

Vec4 DirectionTimes(const Float3& d, const Matrix4& m) {
    return {d.X * m(0, 0) + d.Y * m(1, 0) + d.Z * m(2, 0),
            d.X * m(0, 1) + d.Y * m(1, 1) + d.Z * m(2, 1),
            d.X * m(0, 2) + d.Y * m(1, 2) + d.Z * m(2, 2), 0};
}

int Word(const DeviceState& state, State which) { return int(state.Get(which)); }
float Float(const DeviceState& state, State which) { return state.GetFloat(which); }

}  // namespace

void FillFixedState(const DeviceState& state, VertexFormat format, Primitive kind,
                    const BoundTextures& bound, FixedStateBlock& block) {
    const Matrix4& world = state.Transforms[int(Transform::World)];
    const Matrix4& view = state.Transforms[int(Transform::View)];
    block.World = world;
    block.View = view;
    block.Projection = state.Transforms[int(Transform::Projection)];
    block.NormalMatrix = NormalMatrixOf(world * view);
    for (int stage = 0; stage < 3; ++stage) {
        block.TexMatrix[stage] = state.Transforms[int(Transform::Texture0) + stage];
    }
    const Viewport& vp = state.View;
    block.Viewport = {float(vp.X), float(vp.Y), float(vp.Width), float(vp.Height)};
    block.ClipPlane = {state.ClipPlane.X, state.ClipPlane.Y, state.ClipPlane.Z, state.ClipPlane.W};
    block.FogParams = {Float(state, State::FogStart), Float(state, State::FogEnd),
                       float(Word(state, State::RangeFog)), float(Word(state, State::Fog))};
    block.FogColor = ToVec4(state.Get(State::FogColor));
    block.Ambient = ToVec4(state.Get(State::Ambient));
    block.TextureFactor = ToVec4(state.Get(State::TextureFactor));
    block.MatDiffuse = ToVec4(state.Mat.Diffuse);
    block.MatAmbient = ToVec4(state.Mat.Ambient);
    block.MatSpecular = ToVec4(state.Mat.Specular);
    block.MatEmissive = ToVec4(state.Mat.Emissive);
    block.MatPower = {state.Mat.Power, 0, 0, 0};
    block.PointParams = {Float(state, State::PointSize), Float(state, State::PointSizeMin),
                         Float(state, State::PointSizeMax), float(Word(state, State::PointScale))};
    block.PointScale = {Float(state, State::PointScaleA), Float(state, State::PointScaleB),
                        Float(state, State::PointScaleC), float(Word(state, State::PointSprite))};
    block.LightingFlags = {Word(state, State::Lighting), Word(state, State::ColorVertex),
                           Word(state, State::NormalizeNormals),
                           Word(state, State::SpecularEnable)};
    block.Sources = {Word(state, State::DiffuseSource), Word(state, State::SpecularSource),
                     Word(state, State::AmbientSource), Word(state, State::EmissiveSource)};
    block.Format = {Has(format, VertexFormat::PositionTransformed) ? 1 : 0,
                    Has(format, VertexFormat::Normal) ? 1 : 0,
                    Has(format, VertexFormat::Diffuse) ? 1 : 0,
                    Has(format, VertexFormat::Specular) ? 1 : 0};
    block.DrawFlags = {kind == Primitive::PointList ? 1 : 0, Word(state, State::ClipPlane), 0, 0};
    block.AlphaTest = {Word(state, State::AlphaTest), Word(state, State::AlphaFunc),
                       Word(state, State::AlphaRef), 0};
    for (int stage = 0; stage < 3; ++stage) {
        auto get = [&](StageState s) { return int(state.Get(stage, s)); };
        block.StageColor[stage] = {get(StageState::ColorOp), get(StageState::ColorArg1),
                                   get(StageState::ColorArg2), bound[stage] ? 1 : 0};
        block.StageAlpha[stage] = {get(StageState::AlphaOp), get(StageState::AlphaArg1),
                                   get(StageState::AlphaArg2), 0};
        int transform = get(StageState::TextureTransform);
        block.StageCoords[stage] = {get(StageState::TexCoordIndex), get(StageState::TexCoordGen),
                                    transform & 0xFF, (transform & 0x100) ? 1 : 0};
    }
    // Lights go to eye space: the shader lights in the camera's frame.
    for (int i = 0; i < LightCount; ++i) {
        const Light& light = state.Lights[i];
        bool on = state.LightEnabled[i];
        block.LightDiffuse[i] = ToVec4(light.Diffuse);
        block.LightSpecular[i] = ToVec4(light.Specular);
        block.LightAmbient[i] = ToVec4(light.Ambient);
        Float4 position = TransformPoint(light.Position, view);
        block.LightPosition[i] = {position.X, position.Y, position.Z, 1};
        block.LightDirection[i] = DirectionTimes(light.Direction, view);
        block.LightAttenuation[i] = {light.Attenuation0, light.Attenuation1, light.Attenuation2,
                                     light.Range};
        block.LightSpot[i] = {light.Falloff, std::cos(light.Theta / 2), std::cos(light.Phi / 2),
                              on ? float(light.Type) : 0.0f};
    }
}

}  // namespace w9::gfx::gl
