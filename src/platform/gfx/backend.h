// What a graphics back end does for the device: it mirrors the device's resources on its own
// side and draws merged calls with the state the device hands it. The device has done all
// checking and merging; a back end trusts its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/resources.h"

namespace w9::gfx {

// One draw as it reaches the back end. Vertices come either from the bytes handed over
// (user draws, merged into lists with 32-bit indices) or from bound buffers.
struct DrawCall {
    Primitive Kind = Primitive::TriangleList;
    VertexFormat Format = VertexFormat::None;
    std::span<const std::byte> Vertices;     // user draws
    std::span<const std::uint32_t> Indices;  // user draws; empty: not indexed
    VertexBufferId Buffer;                   // buffer draws
    IndexBufferId IndexBuffer;               // buffer draws; none: not indexed
    IndexFormat IndexWidth = IndexFormat::U16;
    std::uint32_t First = 0;  // first vertex, or first index when indexed
    std::int32_t BaseVertex = 0;
    std::uint32_t Count = 0;  // vertices, or indices when indexed
};

// The state a draw uses, and which parts changed since the previous draw.
struct DrawContext {
    const DeviceState& State;
    StateMask Changed;
    std::span<const Float4> VertexConstants;
    std::span<const Float4> PixelConstants;
    bool ConstantsChanged = false;
    int TargetWidth = 0;
    int TargetHeight = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual BackendKind Kind() const = 0;
    virtual bool Init(int width, int height, std::string& error) = 0;
    virtual bool Reset(std::string& error) = 0;

    // False when the texture could not be made (a render target the driver cannot complete).
    virtual bool CreateTexture(TextureId id, const TextureData& texture) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    virtual void UploadTexture(TextureId id, const TextureData& texture, int level,
                               const Rect& rect) = 0;
    virtual void CreateBuffer(VertexBufferId id, const BufferData& buffer) = 0;
    virtual void CreateBuffer(IndexBufferId id, const BufferData& buffer) = 0;
    virtual void DestroyBuffer(VertexBufferId id) = 0;
    virtual void DestroyBuffer(IndexBufferId id) = 0;
    virtual void UploadBuffer(VertexBufferId id, const BufferData& buffer) = 0;
    virtual void UploadBuffer(IndexBufferId id, const BufferData& buffer) = 0;
    virtual bool CreateProgram(ProgramId id, const ProgramDesc& desc, std::string& error) = 0;
    virtual void DestroyProgram(ProgramId id) = 0;

    // None is the back buffer. depth names the render target whose depth and stencil buffer the
    // drawing uses (none: none); a buffer of another size than the target's is not used.
    virtual void SetRenderTarget(TextureId target, TextureId depth) = 0;
    virtual void Clear(const DeviceState& state, ClearFlags flags, Color color, float depth,
                       std::uint32_t stencil) = 0;
    virtual void Draw(const DrawContext& context, const DrawCall& call) = 0;
    virtual bool ReadPixels(const Rect& rect, std::span<Color> out) = 0;
    virtual void Present(const GammaRamp& ramp) = 0;
    virtual void SetVsync(bool) {}
    // The bytes of video memory left for textures, as far as the driver tells.
    virtual std::optional<std::uint64_t> FreeTextureMemory() const { return std::nullopt; }
};

std::unique_ptr<Backend> MakeSilentBackend();
std::unique_ptr<Backend> MakeGlBackend(SDL_Window* window, bool vsync);

}  // namespace w9::gfx
