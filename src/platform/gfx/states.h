// The fixed-function state of a graphics device, kept on the CPU: scalar states, texture stage
// states, transforms, lights, the material, the clip plane, bound textures and the program.
// Enumerated values are stored as the numbers the game's drawing code and data use.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/gfx/handles.h"
#include "platform/gfx/types.h"

namespace w9::gfx {

constexpr int FixedStageCount = 3;   // texture stages that the fixed pipeline combines
constexpr int TextureUnitCount = 4;  // textures a program may sample
constexpr int LightCount = 8;

// Scalar states, each held as one 32-bit word (floats by their bits).
enum class State : std::uint8_t {
    DepthTest,         // bool
    DepthWrite,        // bool
    DepthFunc,         // CompareFunc
    DepthBias,         // int 0..16, pulls drawn pixels towards the viewer
    CullMode,          // CullMode
    ShadeMode,         // ShadeMode
    AlphaTest,         // bool
    AlphaRef,          // 0..255
    AlphaFunc,         // CompareFunc
    Blend,             // bool
    SrcBlend,          // BlendFactor
    DestBlend,         // BlendFactor
    BlendOp,           // BlendOp
    ColorWriteMask,    // bits 0..3: red, green, blue, alpha
    Fog,               // bool: linear fog by distance from the eye
    FogColor,          // Color
    FogStart,          // float
    FogEnd,            // float
    RangeFog,          // bool: true distance rather than view depth
    Lighting,          // bool
    Ambient,           // Color
    ColorVertex,       // bool: material colours may come from the vertex
    NormalizeNormals,  // bool
    SpecularEnable,    // bool
    DiffuseSource,     // MaterialSource
    SpecularSource,    // MaterialSource
    AmbientSource,     // MaterialSource
    EmissiveSource,    // MaterialSource
    Stencil,           // bool
    StencilFunc,       // CompareFunc
    StencilRef,        // int
    StencilMask,       // bits
    StencilWriteMask,  // bits
    StencilFail,       // StencilOp
    StencilDepthFail,  // StencilOp
    StencilPass,       // StencilOp
    ClipPlane,         // bool: the one user clip plane (world space) is active
    PointSprite,       // bool: points are textured squares, coordinates 0..1 across
    PointScale,        // bool: point size shrinks with distance by the three factors
    PointSize,         // float, pixels (or world units with PointScale)
    PointSizeMin,      // float
    PointSizeMax,      // float
    PointScaleA,       // float
    PointScaleB,       // float
    PointScaleC,       // float
    TextureFactor,     // Color, the Factor argument of the stages
    Count
};
constexpr int StateCount = int(State::Count);

enum class StageState : std::uint8_t {
    ColorOp,           // TextureOp
    ColorArg1,         // TextureArg
    ColorArg2,         // TextureArg
    AlphaOp,           // TextureOp
    AlphaArg1,         // TextureArg
    AlphaArg2,         // TextureArg
    TexCoordIndex,     // which texture coordinate set of the vertex (0..2)
    TexCoordGen,       // TexCoordGen: coordinates made from the vertex instead
    TextureTransform,  // TextureTransform: the stage's texture matrix applies
    AddressU,          // Address
    AddressV,          // Address
    MinFilter,         // Filter
    MagFilter,         // Filter
    MipFilter,         // Filter
    Count
};
constexpr int StageStateCount = int(StageState::Count);

enum class CompareFunc : std::uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

// Which winding is dropped; front faces wind clockwise on the screen.
enum class CullMode : std::uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

enum class ShadeMode : std::uint32_t { Flat = 1, Gouraud = 2 };

enum class BlendFactor : std::uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
};

enum class BlendOp : std::uint32_t { Add = 1, Subtract = 2, ReverseSubtract = 3, Min = 4, Max = 5 };

enum class StencilOp : std::uint32_t {
    Keep = 1,
    Zero = 2,
    Replace = 3,
    IncrementClamp = 4,
    DecrementClamp = 5,
    Invert = 6,
    Increment = 7,
    Decrement = 8,
};

// Where a material colour comes from when ColorVertex is on.
enum class MaterialSource : std::uint32_t { Material = 0, Diffuse = 1, Specular = 2 };

// How a texture stage combines its two arguments.
enum class TextureOp : std::uint32_t {
    Disable = 1,                   // this stage and all after it are off
    SelectArg1 = 2,                // arg1
    SelectArg2 = 3,                // arg2
    Modulate = 4,                  // arg1 * arg2
    Add = 7,                       // arg1 + arg2
    ModulateColorAddAlpha = 19,    // arg1.rgb * arg2.rgb + arg1.a (colour only)
    ModulateInvAlphaAddColor = 20  // (1 - arg1.a) * arg2.rgb + arg1.rgb (colour only)
};

// The argument of a texture stage, optionally with modifier bits.
enum class TextureArg : std::uint32_t {
    Diffuse = 0,            // the lit or vertex colour
    Current = 1,            // the result of the previous stage (diffuse at stage 0)
    Texture = 2,            // the stage's texture; a stage without texture passes its input on
    Factor = 3,             // State::TextureFactor
    Specular = 4,           // the specular colour
    Complement = 0x10,      // modifier: 1 - value
    AlphaReplicate = 0x20,  // modifier: alpha in all four channels
};
constexpr TextureArg operator|(TextureArg a, TextureArg b) {
    return TextureArg(std::uint32_t(a) | std::uint32_t(b));
}

enum class TexCoordGen : std::uint32_t {
    None = 0,
    CameraSpaceNormal = 1,
    CameraSpacePosition = 2,
    CameraSpaceReflection = 3,
};

// How many transformed coordinates the stage's texture matrix gives; 0 leaves them alone. A
// coordinate set of the vertex enters the matrix as (u, v, 1, 0), so its third row translates;
// generated coordinates enter as (x, y, z, 1).
enum class TextureTransform : std::uint32_t {
    Disable = 0,
    Count2 = 2,
    Count3 = 3,
    Count4 = 4,
    Projected = 0x100,  // flag: divide by the last coordinate
};

enum class Address : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3 };

enum class Filter : std::uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

enum class Transform : std::uint8_t {
    World,
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Count
};
constexpr int TransformCount = int(Transform::Count);

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
    LightType Type = LightType::Directional;
    ColorF Diffuse{1, 1, 1, 0};
    ColorF Specular;
    ColorF Ambient;
    Float3 Position;
    Float3 Direction{0, 0, 1};
    float Range = 0;
    float Falloff = 0;
    float Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
    float Theta = 0;  // inner cone angle, radians
    float Phi = 0;    // outer cone angle, radians
    friend bool operator==(const Light&, const Light&) = default;
};

struct Material {
    ColorF Diffuse{1, 1, 1, 1};
    ColorF Ambient;
    ColorF Specular;
    ColorF Emissive;
    float Power = 0;
    friend bool operator==(const Material&, const Material&) = default;
};

struct StageValues {
    std::array<std::uint32_t, StageStateCount> Values{};
    friend bool operator==(const StageValues&, const StageValues&) = default;
};

// Everything a state block can hold. Defaults() is the state of a new or reset device.
struct DeviceState {
    std::array<std::uint32_t, StateCount> Values{};
    std::array<StageValues, FixedStageCount> Stages{};
    std::array<Matrix4, TransformCount> Transforms{};
    std::array<Light, LightCount> Lights{};
    std::array<bool, LightCount> LightEnabled{};
    Material Mat;
    Float4 ClipPlane;  // a, b, c, d: points with a x + b y + c z + d < 0 are dropped
    std::array<TextureId, TextureUnitCount> Textures{};
    ProgramId Program;
    Viewport View;

    static DeviceState Defaults();

    std::uint32_t Get(State state) const { return Values[int(state)]; }
    float GetFloat(State state) const;
    std::uint32_t Get(int stage, StageState state) const {
        return Stages[stage].Values[int(state)];
    }
    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

// Which parts of a DeviceState a state block covers.
class StateMask {
public:
    static StateMask All();

    StateMask& Add(State state);
    StateMask& Add(int stage, StageState state);
    StateMask& Add(Transform transform);
    StateMask& AddLight(int index);  // the light and whether it is on
    StateMask& AddMaterial();
    StateMask& AddClipPlane();
    StateMask& AddTexture(int unit);
    StateMask& AddProgram();
    StateMask& AddViewport();

    bool Has(State state) const { return m_Bits[int(state)]; }
    bool Has(int stage, StageState state) const { return m_Bits[StageBit(stage, state)]; }
    bool Has(Transform transform) const { return m_Bits[TransformBit + int(transform)]; }
    bool HasLight(int index) const { return m_Bits[LightBit + index]; }
    bool HasMaterial() const { return m_Bits[MaterialBit]; }
    bool HasClipPlane() const { return m_Bits[ClipPlaneBit]; }
    bool HasTexture(int unit) const { return m_Bits[TextureBit + unit]; }
    bool HasProgram() const { return m_Bits[ProgramBit]; }
    bool HasViewport() const { return m_Bits[ViewportBit]; }
    bool Empty() const { return m_Bits.none(); }

    StateMask& operator|=(const StateMask& other) {
        m_Bits |= other.m_Bits;
        return *this;
    }
    friend bool operator==(const StateMask&, const StateMask&) = default;

    // Calls part(from's field, to's field) for each part the mask names, in order, until it
    // returns false; whether it never did. A block names a handful of the many parts: only
    // those are visited.
    template <class From, class To, class Part>
    bool ForEachPart(From& from, To& to, Part&& part) const;

private:
    static constexpr int StageBase = StateCount;
    static constexpr int TransformBit = StageBase + FixedStageCount * StageStateCount;
    static constexpr int LightBit = TransformBit + TransformCount;
    static constexpr int MaterialBit = LightBit + LightCount;
    static constexpr int ClipPlaneBit = MaterialBit + 1;
    static constexpr int TextureBit = ClipPlaneBit + 1;
    static constexpr int ProgramBit = TextureBit + TextureUnitCount;
    static constexpr int ViewportBit = ProgramBit + 1;
    static constexpr int BitCount = ViewportBit + 1;

    static int StageBit(int stage, StageState state) {
        return StageBase + stage * StageStateCount + int(state);
    }

    std::bitset<BitCount> m_Bits;
};

// Copies the parts of `from` that `mask` names into `to`.
void CopyMasked(const DeviceState& from, const StateMask& mask, DeviceState& to);
// Whether the parts that `mask` names are equal in both.
bool SameMasked(const DeviceState& a, const StateMask& mask, const DeviceState& b);

// A masked copy of device state: captured from the device, applied back to it later. Blocks
// are plain values and survive a device reset.
struct StateBlock {
    StateMask Mask;
    DeviceState Values;
};

}  // namespace w9::gfx
