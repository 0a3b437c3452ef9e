// The OpenGL back end's context, resources, render targets and read-back.
#include "platform/gfx/gl/gl_backend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/gfx/gl/gl_program.h"

namespace w9::gfx {

std::unique_ptr<Backend> MakeGlBackend(SDL_Window* window, bool vsync) {
    return std::make_unique<gl::GlBackend>(window, vsync);
}

}  // namespace w9::gfx

namespace w9::gfx::gl {

namespace {

FixedVariant VariantFor(const DeviceState& state, const DrawCall& call, bool flat) {
    FixedVariant variant;
    variant.Flat = flat;
    variant.Transformed = Has(call.Format, VertexFormat::PositionTransformed);
    variant.Lit = state.Get(State::Lighting) != 0 && !variant.Transformed;
    variant.Fog = state.Get(State::Fog) != 0 && !variant.Transformed;
    variant.AlphaTest = state.Get(State::AlphaTest) != 0;
    variant.Specular = state.Get(State::SpecularEnable) != 0;
    variant.Sprite = call.Kind == Primitive::PointList && state.Get(State::PointSprite) != 0;
    variant.Stages = 0;
    while (variant.Stages < FixedStageCount &&
           TextureOp(state.Get(variant.Stages, StageState::ColorOp)) != TextureOp::Disable) {
        ++variant.Stages;
    }
    return variant;
}

GLuint MakeTexture(int width, int height, int levels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    for (int level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return texture;
}

// A framebuffer drawing into `color`, with a depth and stencil buffer made for it when asked.
bool MakeFramebuffer(GLuint color, int width, int height, bool depth, GLuint& framebuffer,
                     GLuint& depthBuffer) {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (depth) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

GlBackend::~GlBackend() {
    if (!m_Context) return;
    SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context));
    for (auto& [bits, texture] : m_Textures) {
        glDeleteTextures(1, &texture.Texture);
        if (texture.Framebuffer) glDeleteFramebuffers(1, &texture.Framebuffer);
        if (texture.Depth) glDeleteRenderbuffers(1, &texture.Depth);
    }
    for (auto& [bits, buffer] : m_VertexBuffers) glDeleteBuffers(1, &buffer);
    for (auto& [bits, buffer] : m_IndexBuffers) glDeleteBuffers(1, &buffer);
    for (auto& [bits, program] : m_Programs) {
        for (GLuint variant : program.Variants) {
            if (variant) glDeleteProgram(variant);
        }
    }
    for (auto& [key, program] : m_FixedVariants) {
        if (program != m_FixedPrograms[key & 1]) glDeleteProgram(program);
    }
    for (GLuint program : m_FixedPrograms) glDeleteProgram(program);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
}

bool GlBackend::CreateContext(std::string& error) {
    if (!m_Window) {
        error = "There is no window to draw in.";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(m_Window);
    if (!context) {
        error = std::string("OpenGL 3.3 is not available: ") + SDL_GetError();
        return false;
    }
    m_Context = context;
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available: the driver offers only version " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ".";
        return false;
    }
    SDL_GL_SetSwapInterval(m_Vsync ? 1 : 0);
    return true;
}

void GlBackend::SetVsync(bool on) {
    if (on == m_Vsync) return;
    m_Vsync = on;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool GlBackend::CreateBackBuffer(std::string& error) {
    m_BackColor = MakeTexture(m_Width, m_Height, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!MakeFramebuffer(m_BackColor, m_Width, m_Height, true, m_BackFramebuffer, m_BackDepth)) {
        error = "OpenGL cannot make a back buffer of " + std::to_string(m_Width) + " x " +
                std::to_string(m_Height) + " pixels.";
        return false;
    }
    return true;
}

bool GlBackend::Init(int width, int height, std::string& error) {
    m_Width = width;
    m_Height = height;
    if (!CreateContext(error) || !CreateBackBuffer(error)) return false;

    for (bool flat : {false, true}) {
        m_FixedPrograms[flat] = LinkProgram(FixedProgramSources(flat), error);
        if (!m_FixedPrograms[flat]) return false;
    }
    m_PresentProgram = LinkProgram(PresentProgramSources(), error);
    if (!m_PresentProgram) return false;
    glUseProgram(m_PresentProgram);
    glUniform1i(glGetUniformLocation(m_PresentProgram, "Picture"), 0);
    glUniform1i(glGetUniformLocation(m_PresentProgram, "Ramp"), 1);

    glGenVertexArrays(1, &m_Vao);
    glGenVertexArrays(1, &m_PresentVao);
    glGenBuffers(1, &m_StreamVertices);
    glGenBuffers(1, &m_StreamIndices);
    glGenBuffers(1, &m_FixedBlock);
    glBindBuffer(GL_UNIFORM_BUFFER, m_FixedBlock);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FixedStateBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, FixedStateBinding, m_FixedBlock);
    glGenBuffers(1, &m_ConstantsBlock);
    glBindBuffer(GL_UNIFORM_BUFFER, m_ConstantsBlock);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(Float4) * (VertexConstantCount + PixelConstantCount),
                 nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, ConstantsBinding, m_ConstantsBlock);

    Color white = 0xFFFFFFFF;
    m_WhiteTexture = MakeTexture(1, 1, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glGenTextures(1, &m_GammaTexture);
    glBindTexture(GL_TEXTURE_2D, m_GammaTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(TextureUnitCount, m_Samplers.data());
    for (int unit = 0; unit < TextureUnitCount; ++unit) {
        glBindSampler(GLuint(unit), m_Samplers[unit]);
    }
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first corner
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Rows are drawn top first, so the top of a point sprite is its lower edge in GL's terms.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    SetRenderTarget({}, {});
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL failed while setting up the device.";
        return false;
    }
    return true;
}

bool GlBackend::Reset(std::string&) {
    Forget();
    m_UploadedRamp.reset();
    return true;
}

void GlBackend::Forget() {
    m_Known = false;
    m_BlockValid = false;
    m_CurrentProgram = 0;
    m_AttributeBuffer = 0;
    m_AttributeFormat = VertexFormat::None;
    m_BoundTextures.fill(GLuint(-1));
    m_SamplerStates.fill({});
}

bool GlBackend::CreateTexture(TextureId id, const TextureData& texture) {
    GlTexture made;
    made.Width = texture.Desc.Width;
    made.Height = texture.Desc.Height;
    made.Levels = texture.Desc.Levels;
    made.Texture = MakeTexture(made.Width, made.Height, made.Levels);
    if (texture.Desc.Usage == TextureUsage::RenderTarget) {
        bool complete = MakeFramebuffer(made.Texture, made.Width, made.Height,
                                        texture.Desc.DepthBuffer, made.Framebuffer, made.Depth);
        BindTarget();
        if (!complete) {
            glDeleteFramebuffers(1, &made.Framebuffer);
            glDeleteRenderbuffers(1, &made.Depth);
            glDeleteTextures(1, &made.Texture);
            m_BoundTextures.fill(GLuint(-1));
            return false;
        }
    } else {
        for (int level = 0; level < made.Levels; ++level) {
            const Image& image = texture.Levels[level];
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, image.Width, image.Height, GL_BGRA,
                            GL_UNSIGNED_BYTE, image.Pixels.data());
        }
    }
    m_Textures[id.Bits()] = made;
    m_BoundTextures.fill(GLuint(-1));
    return true;
}

void GlBackend::DestroyTexture(TextureId id) {
    auto found = m_Textures.find(id.Bits());
    if (found == m_Textures.end()) return;
    glDeleteTextures(1, &found->second.Texture);
    if (found->second.Framebuffer) glDeleteFramebuffers(1, &found->second.Framebuffer);
    if (found->second.Depth) glDeleteRenderbuffers(1, &found->second.Depth);
    m_Textures.erase(found);
    m_BoundTextures.fill(GLuint(-1));
}

void GlBackend::UploadTexture(TextureId id, const TextureData& texture, int level,
                              const Rect& rect) {
    auto found = m_Textures.find(id.Bits());
    if (found == m_Textures.end() || rect.Empty()) return;
    const Image& image = texture.Levels[level];
    glBindTexture(GL_TEXTURE_2D, found->second.Texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Width);
    const Color* first = image.Pixels.data() + std::size_t(rect.Top) * image.Width + rect.Left;
    glTexSubImage2D(GL_TEXTURE_2D, level, rect.Left, rect.Top, rect.Width(), rect.Height(), GL_BGRA,
                    GL_UNSIGNED_BYTE, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_BoundTextures.fill(GLuint(-1));
}

void GlBackend::CreateBuffer(VertexBufferId id, const BufferData& buffer) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer.Bytes.size()), buffer.Bytes.data(),
                 buffer.Usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_VertexBuffers[id.Bits()] = name;
}

void GlBackend::CreateBuffer(IndexBufferId id, const BufferData& buffer) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(buffer.Bytes.size()), buffer.Bytes.data(),
                 buffer.Usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_IndexBuffers[id.Bits()] = name;
}

void GlBackend::DestroyBuffer(VertexBufferId id) {
    auto found = m_VertexBuffers.find(id.Bits());
    if (found == m_VertexBuffers.end()) return;
    glDeleteBuffers(1, &found->second);
    if (m_AttributeBuffer == found->second) m_AttributeBuffer = 0;
    m_VertexBuffers.erase(found);
}

void GlBackend::DestroyBuffer(IndexBufferId id) {
    auto found = m_IndexBuffers.find(id.Bits());
    if (found == m_IndexBuffers.end()) return;
    glDeleteBuffers(1, &found->second);
    m_IndexBuffers.erase(found);
}

void GlBackend::UploadBuffer(VertexBufferId id, const BufferData& buffer) {
    auto found = m_VertexBuffers.find(id.Bits());
    if (found == m_VertexBuffers.end()) return;
    glBindBuffer(GL_ARRAY_BUFFER, found->second);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(buffer.DirtyBegin),
                    GLsizeiptr(buffer.DirtyEnd - buffer.DirtyBegin),
                    buffer.Bytes.data() + buffer.DirtyBegin);
}

void GlBackend::UploadBuffer(IndexBufferId id, const BufferData& buffer) {
    auto found = m_IndexBuffers.find(id.Bits());
    if (found == m_IndexBuffers.end()) return;
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, found->second);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(buffer.DirtyBegin),
                    GLsizeiptr(buffer.DirtyEnd - buffer.DirtyBegin),
                    buffer.Bytes.data() + buffer.DirtyBegin);
}

bool GlBackend::CreateProgram(ProgramId id, const ProgramDesc& desc, std::string& error) {
    GLuint smooth = LinkProgram(CustomProgramSources(desc, false), error);
    if (!smooth) return false;
    m_Programs[id.Bits()] = GlProgram{desc, {smooth, 0}};
    m_CurrentProgram = 0;
    return true;
}

void GlBackend::DestroyProgram(ProgramId id) {
    auto found = m_Programs.find(id.Bits());
    if (found == m_Programs.end()) return;
    for (GLuint variant : found->second.Variants) {
        if (variant) glDeleteProgram(variant);
    }
    m_Programs.erase(found);
    m_CurrentProgram = 0;
}

GLuint GlBackend::ProgramFor(const DeviceState& state, const DrawCall& call) {
    bool flat = ShadeMode(state.Get(State::ShadeMode)) == ShadeMode::Flat;
    auto found = m_Programs.find(state.Program.Bits());
    if (found != m_Programs.end()) {
        GlProgram& program = found->second;
        if (!program.Variants[flat]) {
            std::string error;
            program.Variants[flat] = LinkProgram(CustomProgramSources(program.Desc, flat), error);
            if (!program.Variants[flat]) program.Variants[flat] = program.Variants[0];
        }
        return program.Variants[flat];
    }
    FixedVariant variant = VariantFor(state, call, flat);
    GLuint& made = m_FixedVariants[variant.Key()];
    if (!made) {
        std::string error;
        made = LinkProgram(FixedProgramSources(flat, &variant), error);
        if (!made) made = m_FixedPrograms[flat];
    }
    return made;
}

void GlBackend::SetRenderTarget(TextureId target, TextureId depth) {
    m_Target = m_Textures.count(target.Bits()) ? target : TextureId{};
    m_TargetDepth = depth;
    BindTarget();
}

// A render target draws with its own depth buffer or that of another target of its size; the
// back buffer's depth cannot be shared with a target of another size.
void GlBackend::BindTarget() {
    auto found = m_Textures.find(m_Target.Bits());
    GLuint framebuffer = found == m_Textures.end() ? m_BackFramebuffer : found->second.Framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (found == m_Textures.end()) return;
    GLuint depth = 0;
    auto source = m_Textures.find(m_TargetDepth.Bits());
    if (source != m_Textures.end() && source->second.Width == found->second.Width &&
        source->second.Height == found->second.Height) {
        depth = source->second.Depth;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void GlBackend::Clear(const DeviceState& state, ClearFlags flags, Color color, float depth,
                      std::uint32_t stencil) {
    const Viewport& vp = state.View;
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.X, vp.Y, vp.Width, vp.Height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(float(RedOf(color)) / 255, float(GreenOf(color)) / 255, float(BlueOf(color)) / 255,
                 float(AlphaOf(color)) / 255);
    glClearDepth(depth);
    glClearStencil(GLint(stencil));
    GLbitfield bits = 0;
    if (Has(flags, ClearFlags::Target)) bits |= GL_COLOR_BUFFER_BIT;
    if (Has(flags, ClearFlags::Depth)) bits |= GL_DEPTH_BUFFER_BIT;
    if (Has(flags, ClearFlags::Stencil)) bits |= GL_STENCIL_BUFFER_BIT;
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    m_Known = false;
}

bool GlBackend::ReadPixels(const Rect& rect, std::span<Color> out) {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.Left, rect.Top, rect.Width(), rect.Height(), GL_BGRA, GL_UNSIGNED_BYTE,
                 out.data());
    return glGetError() == GL_NO_ERROR;
}

// Two vendors' extensions tell the free video memory, in kilobytes.
std::optional<std::uint64_t> GlBackend::FreeTextureMemory() const {
    constexpr GLenum NvAvailableMemory = 0x9049;
    constexpr GLenum AtiTextureFreeMemory = 0x87FC;
    constexpr std::uint64_t BytesPerKilobyte = 1024;
    GLint values[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(NvAvailableMemory, values);
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(AtiTextureFreeMemory, values);
    } else {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(std::max(0, values[0])) * BytesPerKilobyte;
}

}  // namespace w9::gfx::gl
