// The graphics device: the one interface through which the game draws. It keeps the whole
// fixed-function state on the CPU, owns textures, buffers and programs (each with a CPU copy),
// merges consecutive small draws of equal state, and hands the result to a back end: OpenGL on
// a window, or a silent one that only keeps resources and counts (for tests and headless runs).
//
// Conventions: left-handed space with row vectors, projection depth 0..1, front faces wind
// clockwise on the screen, texture coordinate v = 0 is the top row of a picture and of a render
// target, colours are A8R8G8B8 words. Pre-transformed vertices are in pixels with pixel centres
// at whole numbers, so a quad from (-0.5, -0.5) to (w - 0.5, h - 0.5) covers w x h pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "platform/gfx/handles.h"
#include "platform/gfx/states.h"
#include "platform/gfx/stats.h"
#include "platform/gfx/types.h"
#include "platform/gfx/vertex_format.h"

struct SDL_Window;

namespace w9::gfx {

class Backend;
class DrawBatcher;
struct DrawCall;
struct Resources;

enum class BackendKind : std::uint8_t { Silent, OpenGl };

struct DeviceDesc {
    BackendKind Kind = BackendKind::OpenGl;
    SDL_Window* Window = nullptr;  // OpenGl: an existing window made for OpenGL
    int Width = 800;               // the back buffer the game draws into
    int Height = 600;
    bool Vsync = true;
};

enum class DeviceStatus : std::uint8_t {
    Ready,
    Lost,      // nothing can be drawn; keep asking
    NotReset,  // the device can be reset now
};

enum class ClearFlags : std::uint8_t { Target = 1, Depth = 2, Stencil = 4, All = 7 };
constexpr ClearFlags operator|(ClearFlags a, ClearFlags b) {
    return ClearFlags(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool Has(ClearFlags flags, ClearFlags part) {
    return (std::uint8_t(flags) & std::uint8_t(part)) != 0;
}

// Per channel, 256 entries mapping 0..255 to 0..65535; applied when the frame is presented.
struct GammaRamp {
    std::array<std::uint16_t, 256> Red{}, Green{}, Blue{};
    static GammaRamp Linear();
};

enum class TextureUsage : std::uint8_t {
    Static,        // written rarely
    Dynamic,       // rewritten often (light maps, text pictures)
    RenderTarget,  // drawn into; its CPU copy is not kept up to date with what is drawn
};

struct TextureDesc {
    int Width = 0;
    int Height = 0;
    int Levels = 1;  // 0: the full mip chain down to 1 x 1
    TextureUsage Usage = TextureUsage::Static;
    bool DepthBuffer = false;  // render targets: a depth and stencil buffer of their own
};

struct TextureInfo {
    int Width = 0;
    int Height = 0;
    int Levels = 0;
    TextureUsage Usage = TextureUsage::Static;
};

// One mip level of a texture's CPU copy, rows top to bottom.
template <class Pixel>
struct PixelView {
    std::span<Pixel> Pixels;
    int Width = 0;
    int Height = 0;

    Pixel& At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
    explicit operator bool() const { return !Pixels.empty(); }
};

enum class BufferUsage : std::uint8_t { Static, Dynamic };

struct VertexBufferDesc {
    std::uint32_t Bytes = 0;
    VertexFormat Format = VertexFormat::None;
    BufferUsage Usage = BufferUsage::Static;
};

enum class IndexFormat : std::uint8_t { U16, U32 };

struct IndexBufferDesc {
    std::uint32_t Count = 0;
    IndexFormat Format = IndexFormat::U16;
    BufferUsage Usage = BufferUsage::Static;
};

// A program written in GLSL (version 330 core, the device adds the #version line and a prelude).
// The vertex part reads the attributes InPosition (vec4; w is 1, or 1/w for pre-transformed
// vertices), InNormal (vec3), InDiffuse and InSpecular (vec4, 0..1), InTex0..InTex2 (vec2), and
// the uniforms VertexConstants[VertexConstantCount] (vec4). It ends by calling
// EmitPosition(clip) with a position in the device's clip space (depth 0..w) and may write
// VsDiffuse, VsSpecular (vec4), VsTex0..VsTex3 (vec4) and VsFog (float, 1 no fog .. 0 full fog).
// An empty fragment part means the fixed texture stages, alpha test and fog colour the result.
// Otherwise the fragment part reads the same Vs names, Texture0..Texture3 (sampler2D) and
// PixelConstants[PixelConstantCount], and writes FragColor.
struct ProgramDesc {
    std::string Vertex{};
    std::string Fragment{};
};
constexpr int VertexConstantCount = 96;
constexpr int PixelConstantCount = 8;

class Device {
public:
    // Gives null and an error sentence when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Device> Create(const DeviceDesc& desc, std::string& error);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    BackendKind Kind() const;
    // The bytes of video memory left for textures; none when the driver does not tell.
    std::optional<std::uint64_t> FreeTextureMemory() const;
    // The widest and tallest texture the device makes.
    static constexpr int MaxTextureSide = 8192;
    int BackBufferWidth() const { return m_Width; }
    int BackBufferHeight() const { return m_Height; }

    // Losing the device: only SimulateLoss makes it lost, since OpenGL keeps its resources
    // through anything the window goes through; after the first status check it can be reset. Reset
    // keeps every resource, returns the state to DeviceState::Defaults() and leaves render
    // target contents undefined.
    DeviceStatus Status();
    void SimulateLoss();
    bool Reset(std::string& error);
    // While on, new render targets are refused, as on a card out of video memory.
    void SimulateRenderTargetShortage(bool on) { m_RenderTargetShortage = on; }

    // Frame. Draws outside BeginScene/EndScene, or while lost, are dropped.
    bool BeginScene();
    void EndScene();
    void Clear(ClearFlags flags, Color color, float depth = 1.0f, std::uint32_t stencil = 0);
    void Present();
    void SetGammaRamp(const GammaRamp& ramp);
    // Whether Present waits for the display's refresh; loading frames do not.
    void SetVsync(bool on);

    // State. Setting a value equal to the current one costs nothing. While a state block is
    // being recorded, setters write into the block only.
    void SetState(State state, std::uint32_t value);
    template <class E>
    requires std::is_enum_v<E>
    void SetState(State state, E value) { SetState(state, std::uint32_t(value)); }
    void Enable(State state, bool on) { SetState(state, on ? 1u : 0u); }
    void SetStateFloat(State state, float value);
    void SetStageState(int stage, StageState state, std::uint32_t value);
    template <class E>
    requires std::is_enum_v<E>
    void SetStageState(int stage, StageState state, E value) {
        SetStageState(stage, state, std::uint32_t(value));
    }
    void SetTransform(Transform which, const Matrix4& matrix);
    void SetLight(int index, const Light& light);
    void EnableLight(int index, bool on);
    void SetMaterial(const Material& material);
    void SetClipPlane(const Float4& plane);
    void SetTexture(int unit, TextureId texture);
    void SetProgram(ProgramId program);
    void SetViewport(const Viewport& viewport);
    void SetVertexConstants(int first, std::span<const Float4> values);
    void SetPixelConstants(int first, std::span<const Float4> values);
    const DeviceState& CurrentState() const { return m_State; }

    // State blocks.
    void BeginStateBlock();
    StateBlock EndStateBlock();
    StateBlock CaptureState(const StateMask& mask) const;
    void Capture(StateBlock& block) const;  // refreshes the block's values from the device
    void Apply(const StateBlock& block);

    // Textures. A texture's CPU copy can always be read; EditPixels marks the given rectangle
    // of that level to be uploaded before the texture is next drawn with.
    TextureId CreateTexture(const TextureDesc& desc, std::span<const Color> level0 = {});
    void Destroy(TextureId texture);
    std::optional<TextureInfo> Info(TextureId texture) const;
    PixelView<const Color> Pixels(TextureId texture, int level = 0) const;
    PixelView<Color> EditPixels(TextureId texture, int level, const Rect& dirty);
    PixelView<Color> EditPixels(TextureId texture, int level = 0);
    void GenerateMips(TextureId texture);  // every level below 0 from level 0

    // Buffers, with CPU copies that can be read back.
    VertexBufferId CreateVertexBuffer(const VertexBufferDesc& desc);
    void Destroy(VertexBufferId buffer);
    void WriteVertices(VertexBufferId buffer, std::uint32_t offset,
                       std::span<const std::byte> data);
    std::span<const std::byte> Vertices(VertexBufferId buffer) const;
    IndexBufferId CreateIndexBuffer(const IndexBufferDesc& desc);
    void Destroy(IndexBufferId buffer);
    void WriteIndices(IndexBufferId buffer, std::uint32_t first,
                      std::span<const std::uint16_t> indices);
    void WriteIndices(IndexBufferId buffer, std::uint32_t first,
                      std::span<const std::uint32_t> indices);

    // Programs. Gives none and the compiler's message on failure.
    ProgramId CreateProgram(const ProgramDesc& desc, std::string& error);
    void Destroy(ProgramId program);

    // Render targets. None draws into the back buffer. Sets the viewport to the whole target.
    void SetRenderTarget(TextureId target, bool depth = true);
    // Draws into target with the depth and stencil buffer of another render target of the same
    // size (none, or one of another size or without a buffer: no depth buffer).
    void SetRenderTarget(TextureId target, TextureId depth);
    TextureId RenderTarget() const { return m_Target; }
    // The render target whose depth buffer the drawing uses; none for the back buffer's own.
    TextureId RenderDepth() const { return m_TargetDepth; }
    // A rectangle of the current render target (or back buffer), rows top to bottom.
    bool ReadPixels(const Rect& rect, std::span<Color> out);

    // Drawing from bound buffers: counts are primitives.
    void SetStream(VertexBufferId buffer);
    void SetIndices(IndexBufferId buffer);
    void Draw(Primitive kind, std::uint32_t firstVertex, std::uint32_t count);
    void DrawIndexed(Primitive kind, std::int32_t baseVertex, std::uint32_t firstIndex,
                     std::uint32_t count);

    // Drawing from vertices handed over at the call (copied at once).
    void DrawUser(Primitive kind, VertexFormat format, std::span<const std::byte> vertices);
    void DrawUserIndexed(Primitive kind, VertexFormat format, std::span<const std::byte> vertices,
                         std::span<const std::uint16_t> indices);
    template <class Vertex>
    void DrawUser(Primitive kind, VertexFormat format, std::span<const Vertex> vertices) {
        DrawUser(kind, format, std::as_bytes(vertices));
    }
    template <class Vertex>
    void DrawUserIndexed(Primitive kind, VertexFormat format, std::span<const Vertex> vertices,
                         std::span<const std::uint16_t> indices) {
        DrawUserIndexed(kind, format, std::as_bytes(vertices), indices);
    }

    const GfxStats& Stats() const { return m_Stats; }
    void ResetStats() { m_Stats = {}; }

private:
    Device(std::unique_ptr<Backend> backend, int width, int height);
    void Flush();
    bool Drawing() const;
    void Changed();
    template <class T, class Slot, class AddMask>
    void Write(Slot slot, const T& value, AddMask addMask);
    void Submit(const DrawCall& call, const DeviceState& state);
    bool StateMovedSinceBatch();
    void CountDraw(Primitive kind, std::uint32_t primitives);
    void UploadDirty(TextureId texture);

    std::unique_ptr<Backend> m_Backend;
    std::unique_ptr<Resources> m_Resources;
    std::unique_ptr<DrawBatcher> m_Batcher;
    DeviceState m_State;
    DeviceState m_BatchState;                // the state the gathered draws were made with
    bool m_Touched = false;                  // a state was set since the gathered draws began
    StateMask m_Changed = StateMask::All();  // since the last draw reached the back end
    std::optional<StateBlock> m_Recording;
    bool m_ConstantsChanged = true;
    GammaRamp m_Gamma;
    std::array<Float4, VertexConstantCount> m_VertexConstants{};
    std::array<Float4, PixelConstantCount> m_PixelConstants{};
    TextureId m_Target;
    TextureId m_TargetDepth;
    VertexBufferId m_Stream;
    IndexBufferId m_Indices;
    DeviceStatus m_Status = DeviceStatus::Ready;
    bool m_InScene = false;
    int m_Width = 0;
    int m_Height = 0;
    bool m_RenderTargetShortage = false;
    GfxStats m_Stats;
};

}  // namespace w9::gfx
