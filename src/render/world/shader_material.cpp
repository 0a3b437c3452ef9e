#include "render/world/shader_material.h"

#include "core/base/log.h"

namespace w9 {

namespace {

// The view direction reflected at the normal picks the sky's texel: its x and z, scaled and
// moved into 0..1 by c10.xy, with the reflection's upward part bending them by c13.xy. The
// diffuse alpha is the reflection's strength, c10.z at a grazing view down to c10.w head on.
// c11.w keeps the normal's length away from zero; c12 is a floor for the light map's colour.
const char* const SkyReflectionVertex = R"(
void main() {
    vec4 world = vec4(InPosition.xyz, 1.0);
    vec4 view = vec4(dot(world, VertexConstants[0]), dot(world, VertexConstants[1]),
                     dot(world, VertexConstants[2]), dot(world, VertexConstants[3]));
    EmitPosition(vec4(dot(view, VertexConstants[4]), dot(view, VertexConstants[5]),
                      dot(view, VertexConstants[6]), dot(view, VertexConstants[7])));

    vec3 normal = InNormal / max(length(InNormal), VertexConstants[11].w);
    vec3 toVertex = world.xyz - VertexConstants[8].xyz;
    vec3 eye = toVertex / max(length(toVertex), VertexConstants[11].w);
    vec3 reflected = reflect(eye, normal);
    vec2 bend = VertexConstants[13].xy * reflected.y;
    VsTex0 = vec4(reflected.xz * VertexConstants[10].xy + VertexConstants[10].xy + bend, 0.0,
                  1.0);
    VsTex1 = vec4(InTex1, 0.0, 1.0);
    float facing = abs(dot(eye, normal));
    float strength = mix(VertexConstants[10].z, VertexConstants[10].w, facing);
    VsDiffuse = vec4(max(InDiffuse.rgb, VertexConstants[12].rgb), strength);
    VsSpecular = vec4(0.0);
    VsFog = 1.0;
}
)";

gfx::Float4 Row(const Matrix4& m, int column) {
    // A row of the transposed matrix is a column of the matrix.
    return {m.M[0][column], m.M[1][column], m.M[2][column], m.M[3][column]};
}

}  // namespace

VertexProgram::~VertexProgram() {
    OnDeviceLost();
    if (s_Current == this) s_Current = nullptr;
}

bool VertexProgram::Create(gfx::Device& device, gfx::ProgramDesc source) {
    OnDeviceLost();
    m_Source = std::move(source);
    return OnDeviceReset(device);
}

void VertexProgram::SetConstants(int first, std::span<const gfx::Float4> values) {
    if (m_Device) m_Device->SetVertexConstants(first, values);
    s_Current = this;
}

void VertexProgram::OnDeviceLost() {
    if (m_Device && m_Program) m_Device->Destroy(m_Program);
    m_Program = {};
    m_Device = nullptr;
}

bool VertexProgram::OnDeviceReset(gfx::Device& device) {
    if (m_Program || !HasSource()) return static_cast<bool>(m_Program);
    std::string error;
    m_Program = device.CreateProgram(m_Source, error);
    if (!m_Program) {
        LogMessage(LogLevel::Important, "A vertex program does not compile: {}", error);
        return false;
    }
    m_Device = &device;
    return true;
}

const gfx::ProgramDesc& SkyReflectionSource() {
    static const gfx::ProgramDesc source{.Vertex = SkyReflectionVertex};
    return source;
}

std::vector<gfx::Float4> SkyReflectionConstants(const Matrix4& view, const Matrix4& projection,
                                                const Vector3& camera) {
    std::vector<gfx::Float4> constants(SkyReflectionConstantCount);
    for (int i = 0; i < 4; ++i) {
        constants[i] = Row(view, i);
        constants[4 + i] = Row(projection, i);
    }
    constants[8] = {camera.X, camera.Y, camera.Z, 1.0f};
    constants[10] = {0.5f, 0.5f, 0.6f, 0.2f};
    constants[11] = {0.0f, 0.0f, 0.0f, 0.001f};
    constants[12] = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
    constants[13] = {-0.05f, 0.05f, 1.0f, 1.0f};
    return constants;
}

namespace {

void RecordSkyReflectionStates(gfx::Device& device) {
    using gfx::StageState;
    using gfx::TextureArg;
    using gfx::TextureOp;
    device.BeginStateBlock();
    device.SetStageState(0, StageState::AlphaOp, TextureOp::Add);
    device.SetStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device.SetStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device.SetStageState(0, StageState::ColorOp, TextureOp::ModulateInvAlphaAddColor);
    device.SetStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    device.SetStageState(0, StageState::ColorArg2, TextureArg::Texture);
    device.SetStageState(0, StageState::MinFilter, gfx::Filter::Anisotropic);
    device.SetStageState(0, StageState::MagFilter, gfx::Filter::Anisotropic);
    device.SetStageState(1, StageState::ColorOp, TextureOp::ModulateColorAddAlpha);
    device.SetStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device.SetStageState(1, StageState::ColorArg2, TextureArg::Current);
    device.SetStageState(1, StageState::AlphaOp, TextureOp::Disable);
    device.SetStageState(2, StageState::ColorOp, TextureOp::Disable);
}

}  // namespace

SkyReflectionBlocks CreateSkyReflectionBlocks(gfx::Device& device) {
    // Recording sets nothing on the device; the restore block takes its values when captured.
    SkyReflectionBlocks blocks;
    RecordSkyReflectionStates(device);
    blocks.Apply = device.EndStateBlock();
    RecordSkyReflectionStates(device);
    blocks.Restore = device.EndStateBlock();
    return blocks;
}

void DrawnMarks::Mark(std::size_t subset) {
    if (subset >= m_Marks.size()) m_Marks.resize(subset + 1, false);
    if (!m_Marks[subset]) ++m_Count;
    m_Marks[subset] = true;
}

}  // namespace w9
