// The OpenGL 3.3 core back end: a context on the game's window, a back buffer of the configured
// size drawn into as a framebuffer object, the fixed pipeline as GLSL, and a last pass that
// applies the gamma ramp and scales the picture, aspect kept, to the window.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/gfx/backend.h"
#include "platform/gfx/gl/gl_fixed_state.h"

namespace w9::gfx::gl {

struct GlTexture {
    GLuint Texture = 0;
    GLuint Framebuffer = 0;  // render targets
    GLuint Depth = 0;        // render targets with a depth buffer
    int Width = 0, Height = 0, Levels = 1;
};

struct GlProgram {
    ProgramDesc Desc;
    std::array<GLuint, 2> Variants{};  // smooth, flat
};

// What was last sent to GL of the fixed raster state, so only differences are sent.
struct RasterState {
    bool DepthTest = false, DepthWrite = false, Blend = false, Cull = false, Stencil = false;
    bool Clip = false, Offset = false;
    GLenum DepthFunc = 0, Src = 0, Dest = 0, Equation = 0, CullFace = 0;
    GLenum StencilFunc = 0, StencilFail = 0, StencilDepthFail = 0, StencilPass = 0;
    GLint StencilRef = 0;
    GLuint StencilMask = 0, StencilWriteMask = 0;
    std::array<bool, 4> ColorMask{};
    float OffsetFactor = 0, OffsetUnits = 0;
    Viewport View;
    friend bool operator==(const RasterState&, const RasterState&) = default;
};

struct SamplerState {
    GLenum Min = 0, Mag = 0, WrapS = 0, WrapT = 0;
    friend bool operator==(const SamplerState&, const SamplerState&) = default;
};

class GlBackend final : public Backend {
public:
    GlBackend(SDL_Window* window, bool vsync) : m_Window(window), m_Vsync(vsync) {}
    ~GlBackend() override;

    BackendKind Kind() const override { return BackendKind::OpenGl; }
    std::optional<std::uint64_t> FreeTextureMemory() const override;
    bool Init(int width, int height, std::string& error) override;
    bool Reset(std::string& error) override;

    bool CreateTexture(TextureId id, const TextureData& texture) override;
    void DestroyTexture(TextureId id) override;
    void UploadTexture(TextureId id, const TextureData& texture, int level,
                       const Rect& rect) override;
    void CreateBuffer(VertexBufferId id, const BufferData& buffer) override;
    void CreateBuffer(IndexBufferId id, const BufferData& buffer) override;
    void DestroyBuffer(VertexBufferId id) override;
    void DestroyBuffer(IndexBufferId id) override;
    void UploadBuffer(VertexBufferId id, const BufferData& buffer) override;
    void UploadBuffer(IndexBufferId id, const BufferData& buffer) override;
    bool CreateProgram(ProgramId id, const ProgramDesc& desc, std::string& error) override;
    void DestroyProgram(ProgramId id) override;

    void SetRenderTarget(TextureId target, TextureId depth) override;
    void Clear(const DeviceState& state, ClearFlags flags, Color color, float depth,
               std::uint32_t stencil) override;
    void Draw(const DrawContext& context, const DrawCall& call) override;
    bool ReadPixels(const Rect& rect, std::span<Color> out) override;
    void Present(const GammaRamp& ramp) override;
    void SetVsync(bool on) override;

private:
    bool CreateContext(std::string& error);
    bool CreateBackBuffer(std::string& error);
    GLuint ProgramFor(const DeviceState& state, const DrawCall& call);
    void BindTarget();
    void ApplyRaster(const DeviceState& state);
    void ApplyTextures(const DeviceState& state, BoundTextures& bound);
    void ApplySampler(int unit, const SamplerState& wanted);
    void SetAttributes(GLuint buffer, VertexFormat format, std::size_t offset);
    void UploadFixedState(const DrawContext& context, const DrawCall& call,
                          const BoundTextures& bound);
    void Forget();  // GL state was changed behind the caches' backs

    SDL_Window* m_Window;
    bool m_Vsync;
    void* m_Context = nullptr;
    int m_Width = 0, m_Height = 0;

    GLuint m_BackFramebuffer = 0, m_BackColor = 0, m_BackDepth = 0;
    GLuint m_Vao = 0, m_StreamVertices = 0, m_StreamIndices = 0;
    GLuint m_FixedBlock = 0, m_ConstantsBlock = 0;
    std::array<GLuint, 2> m_FixedPrograms{};  // deciding every feature as they draw
    std::unordered_map<std::uint32_t, GLuint> m_FixedVariants;
    GLuint m_PresentProgram = 0, m_PresentVao = 0, m_GammaTexture = 0;
    std::optional<GammaRamp> m_UploadedRamp;
    GLuint m_WhiteTexture = 0;
    std::array<GLuint, TextureUnitCount> m_Samplers{};

    std::unordered_map<std::uint32_t, GlTexture> m_Textures;
    std::unordered_map<std::uint32_t, GLuint> m_VertexBuffers;
    std::unordered_map<std::uint32_t, GLuint> m_IndexBuffers;
    std::unordered_map<std::uint32_t, GlProgram> m_Programs;

    TextureId m_Target;
    TextureId m_TargetDepth;

    // Caches of what GL holds.
    bool m_Known = false;
    RasterState m_Raster;
    std::array<SamplerState, TextureUnitCount> m_SamplerStates{};
    std::array<GLuint, TextureUnitCount> m_BoundTextures{};
    GLuint m_CurrentProgram = 0;
    GLuint m_AttributeBuffer = 0;
    VertexFormat m_AttributeFormat = VertexFormat::None;
    std::size_t m_AttributeOffset = 0;
    FixedStateBlock m_Block;
    VertexFormat m_BlockFormat = VertexFormat::None;
    bool m_BlockPoints = false;
    BoundTextures m_BlockBound{};
    bool m_BlockValid = false;
};

}  // namespace w9::gfx::gl
