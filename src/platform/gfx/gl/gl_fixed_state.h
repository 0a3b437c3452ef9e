// The fixed-function state in the std140 layout of the FixedState uniform block, and its making
// from the device's CPU state. Lights, matrices and the material are turned into what the
// shaders want (eye-space lights, a normal matrix, cosines of the cone angles) here, once per
// change, rather than per vertex.
#pragma once

#include <array>

#include "platform/gfx/backend.h"

namespace w9::gfx::gl {

struct alignas(16) Vec4 {
    float X = 0, Y = 0, Z = 0, W = 0;
};
struct alignas(16) IVec4 {
    int X = 0, Y = 0, Z = 0, W = 0;
};

struct FixedStateBlock {
    Matrix4 World, View, Projection, NormalMatrix;
    std::array<Matrix4, 3> TexMatrix;
    Vec4 Viewport, ClipPlane, FogParams, FogColor, Ambient, TextureFactor;
    Vec4 MatDiffuse, MatAmbient, MatSpecular, MatEmissive, MatPower;
    Vec4 PointParams, PointScale;
    IVec4 LightingFlags, Sources, Format, DrawFlags, AlphaTest;
    std::array<IVec4, 3> StageColor, StageAlpha, StageCoords;
    std::array<Vec4, LightCount> LightDiffuse, LightSpecular, LightAmbient, LightPosition,
        LightDirection, LightAttenuation, LightSpot;
};
static_assert(sizeof(Matrix4) == 64);

// Whether the texture of each unit is there, as the stages need to know.
using BoundTextures = std::array<bool, TextureUnitCount>;

void FillFixedState(const DeviceState& state, VertexFormat format, Primitive kind,
                    const BoundTextures& bound, FixedStateBlock& block);

}  // namespace w9::gfx::gl
