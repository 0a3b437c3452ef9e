// Drawing with the OpenGL back end: the device's state turned into GL state (only what differs
// from what GL already holds is sent), vertex attributes and the draw itself.
#include <cstring>

#include "platform/gfx/gl/gl_backend.h"

namespace w9::gfx::gl {

namespace {

GLenum CompareOf(std::uint32_t func) {
    switch (CompareFunc(func)) {
        case CompareFunc::Never: return GL_NEVER;
        case CompareFunc::Less: return GL_LESS;
        case CompareFunc::Equal: return GL_EQUAL;
        case CompareFunc::LessEqual: return GL_LEQUAL;
        case CompareFunc::Greater: return GL_GREATER;
        case CompareFunc::NotEqual: return GL_NOTEQUAL;
        case CompareFunc::GreaterEqual: return GL_GEQUAL;
        case CompareFunc::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum BlendOf(std::uint32_t factor) {
    switch (BlendFactor(factor)) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DestAlpha: return GL_DST_ALPHA;
        case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DestColor: return GL_DST_COLOR;
        case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum EquationOf(std::uint32_t op) {
    switch (BlendOp(op)) {
        case BlendOp::Add: return GL_FUNC_ADD;
        case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
        case BlendOp::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min: return GL_MIN;
        case BlendOp::Max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum StencilOf(std::uint32_t op) {
    switch (StencilOp(op)) {
        case StencilOp::Keep: return GL_KEEP;
        case StencilOp::Zero: return GL_ZERO;
        case StencilOp::Replace: return GL_REPLACE;
        case StencilOp::IncrementClamp: return GL_INCR;
        case StencilOp::DecrementClamp: return GL_DECR;
        case StencilOp::Invert: return GL_INVERT;
        case StencilOp::Increment: return GL_INCR_WRAP;
        case StencilOp::Decrement: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum ModeOf(Primitive kind) {
    switch (kind) {
        case Primitive::PointList: return GL_POINTS;
        case Primitive::LineList: return GL_LINES;
        case Primitive::LineStrip: return GL_LINE_STRIP;
        case Primitive::TriangleList: return GL_TRIANGLES;
        case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

void Toggle(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

RasterState WantedRaster(const DeviceState& state) {
    RasterState r;
    auto on = [&](State s) { return state.Get(s) != 0; };
    r.DepthTest = on(State::DepthTest);
    r.DepthWrite = on(State::DepthWrite);
    r.DepthFunc = CompareOf(state.Get(State::DepthFunc));
    r.Blend = on(State::Blend);
    r.Src = BlendOf(state.Get(State::SrcBlend));
    r.Dest = BlendOf(state.Get(State::DestBlend));
    r.Equation = EquationOf(state.Get(State::BlendOp));
    // Rows are drawn top first, which turns the screen's clockwise into GL's counter-clockwise:
    // GL's front faces (counter-clockwise) are the device's (clockwise).
    auto cull = CullMode(state.Get(State::CullMode));
    r.Cull = cull != CullMode::None;
    r.CullFace = cull == CullMode::Clockwise ? GL_FRONT : GL_BACK;
    r.Stencil = on(State::Stencil);
    r.StencilFunc = CompareOf(state.Get(State::StencilFunc));
    r.StencilRef = GLint(state.Get(State::StencilRef));
    r.StencilMask = state.Get(State::StencilMask);
    r.StencilWriteMask = state.Get(State::StencilWriteMask);
    r.StencilFail = StencilOf(state.Get(State::StencilFail));
    r.StencilDepthFail = StencilOf(state.Get(State::StencilDepthFail));
    r.StencilPass = StencilOf(state.Get(State::StencilPass));
    std::uint32_t mask = state.Get(State::ColorWriteMask);
    r.ColorMask = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
    auto bias = float(state.Get(State::DepthBias));
    r.Offset = bias != 0;
    r.OffsetFactor = -bias;
    r.OffsetUnits = -4 * bias;
    r.Clip = on(State::ClipPlane);
    r.View = state.View;
    return r;
}

GLenum MinFilterOf(Filter min, Filter mip) {
    bool linear = min == Filter::Linear || min == Filter::Anisotropic;
    if (mip == Filter::None) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == Filter::Point) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum WrapOf(std::uint32_t address) {
    switch (Address(address)) {
        case Address::Wrap: return GL_REPEAT;
        case Address::Mirror: return GL_MIRRORED_REPEAT;
        case Address::Clamp: return GL_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

}  // namespace

void GlBackend::ApplyRaster(const DeviceState& state) {
    RasterState want = WantedRaster(state);
    if (m_Known && want == m_Raster) return;
    const RasterState& had = m_Raster;
    bool all = !m_Known;
    if (all || want.DepthTest != had.DepthTest) Toggle(GL_DEPTH_TEST, want.DepthTest);
    if (all || want.DepthWrite != had.DepthWrite) glDepthMask(want.DepthWrite);
    if (all || want.DepthFunc != had.DepthFunc) glDepthFunc(want.DepthFunc);
    if (all || want.Blend != had.Blend) Toggle(GL_BLEND, want.Blend);
    if (all || want.Src != had.Src || want.Dest != had.Dest) glBlendFunc(want.Src, want.Dest);
    if (all || want.Equation != had.Equation) glBlendEquation(want.Equation);
    if (all || want.Cull != had.Cull) Toggle(GL_CULL_FACE, want.Cull);
    if (all || want.CullFace != had.CullFace) glCullFace(want.CullFace);
    if (all || want.Stencil != had.Stencil) Toggle(GL_STENCIL_TEST, want.Stencil);
    if (all || want.StencilFunc != had.StencilFunc || want.StencilRef != had.StencilRef ||
        want.StencilMask != had.StencilMask) {
        glStencilFunc(want.StencilFunc, want.StencilRef, want.StencilMask);
    }
    if (all || want.StencilWriteMask != had.StencilWriteMask) glStencilMask(want.StencilWriteMask);
    if (all || want.StencilFail != had.StencilFail ||
        want.StencilDepthFail != had.StencilDepthFail || want.StencilPass != had.StencilPass) {
        glStencilOp(want.StencilFail, want.StencilDepthFail, want.StencilPass);
    }
    if (all || want.ColorMask != had.ColorMask) {
        glColorMask(want.ColorMask[0], want.ColorMask[1], want.ColorMask[2], want.ColorMask[3]);
    }
    if (all || want.Offset != had.Offset) {
        Toggle(GL_POLYGON_OFFSET_FILL, want.Offset);
        Toggle(GL_POLYGON_OFFSET_LINE, want.Offset);
        Toggle(GL_POLYGON_OFFSET_POINT, want.Offset);
    }
    if (all || want.OffsetFactor != had.OffsetFactor || want.OffsetUnits != had.OffsetUnits) {
        glPolygonOffset(want.OffsetFactor, want.OffsetUnits);
    }
    if (all || want.Clip != had.Clip) Toggle(GL_CLIP_DISTANCE0, want.Clip);
    if (all || want.View != had.View) {
        glViewport(want.View.X, want.View.Y, want.View.Width, want.View.Height);
        glDepthRange(want.View.MinZ, want.View.MaxZ);
    }
    m_Raster = want;
    m_Known = true;
}

void GlBackend::ApplySampler(int unit, const SamplerState& wanted) {
    SamplerState& had = m_SamplerStates[unit];
    if (had == wanted) return;
    GLuint sampler = m_Samplers[unit];
    if (had.Min != wanted.Min)
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(wanted.Min));
    if (had.Mag != wanted.Mag)
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(wanted.Mag));
    if (had.WrapS != wanted.WrapS)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(wanted.WrapS));
    if (had.WrapT != wanted.WrapT)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(wanted.WrapT));
    had = wanted;
}

void GlBackend::ApplyTextures(const DeviceState& state, BoundTextures& bound) {
    for (int unit = 0; unit < TextureUnitCount; ++unit) {
        auto found = m_Textures.find(state.Textures[unit].Bits());
        bool has = state.Textures[unit] && found != m_Textures.end();
        bound[unit] = has;
        GLuint texture = has ? found->second.Texture : m_WhiteTexture;
        if (m_BoundTextures[unit] != texture) {
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            glBindTexture(GL_TEXTURE_2D, texture);
            m_BoundTextures[unit] = texture;
        }
        SamplerState wanted{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
        if (unit < FixedStageCount) {
            auto get = [&](StageState s) { return state.Get(unit, s); };
            bool hasMips = has && found->second.Levels > 1;
            Filter mip = hasMips ? Filter(get(StageState::MipFilter)) : Filter::None;
            wanted.Min = MinFilterOf(Filter(get(StageState::MinFilter)), mip);
            auto mag = Filter(get(StageState::MagFilter));
            wanted.Mag = mag == Filter::Point || mag == Filter::None ? GL_NEAREST : GL_LINEAR;
            wanted.WrapS = WrapOf(get(StageState::AddressU));
            wanted.WrapT = WrapOf(get(StageState::AddressV));
        }
        ApplySampler(unit, wanted);
    }
}

void GlBackend::SetAttributes(GLuint buffer, VertexFormat format, std::size_t offset) {
    if (buffer == m_AttributeBuffer && format == m_AttributeFormat && offset == m_AttributeOffset) {
        return;
    }
    VertexLayout layout = LayoutOf(format);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto stride = GLsizei(layout.Stride);
    auto attribute = [&](GLuint index, int at, GLint size, GLenum type, GLboolean normalized) {
        if (at < 0) {
            glDisableVertexAttribArray(index);
            return;
        }
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalized, stride,
                              reinterpret_cast<const void*>(offset + std::size_t(at)));
    };
    attribute(0, layout.Position, layout.PositionFloats, GL_FLOAT, GL_FALSE);
    attribute(1, layout.Normal, 3, GL_FLOAT, GL_FALSE);
    // A8R8G8B8 words are B, G, R, A in memory.
    attribute(2, layout.Diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(3, layout.Specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    for (int set = 0; set < 3; ++set)
        attribute(4 + set, layout.TexCoord[set], 2, GL_FLOAT, GL_FALSE);
    m_AttributeBuffer = buffer;
    m_AttributeFormat = format;
    m_AttributeOffset = offset;
}

void GlBackend::UploadFixedState(const DrawContext& context, const DrawCall& call,
                                 const BoundTextures& bound) {
    bool points = call.Kind == Primitive::PointList;
    if (m_BlockValid && context.Changed.Empty() && call.Format == m_BlockFormat &&
        points == m_BlockPoints && bound == m_BlockBound) {
        return;
    }
    FillFixedState(context.State, call.Format, call.Kind, bound, m_Block);
    glBindBuffer(GL_UNIFORM_BUFFER, m_FixedBlock);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof m_Block, &m_Block);
    m_BlockFormat = call.Format;
    m_BlockPoints = points;
    m_BlockBound = bound;
    m_BlockValid = true;
}

void GlBackend::Draw(const DrawContext& context, const DrawCall& call) {
    const DeviceState& state = context.State;
    glBindVertexArray(m_Vao);
    ApplyRaster(state);
    BoundTextures bound{};
    ApplyTextures(state, bound);
    UploadFixedState(context, call, bound);
    if (context.ConstantsChanged) {
        glBindBuffer(GL_UNIFORM_BUFFER, m_ConstantsBlock);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(context.VertexConstants.size_bytes()),
                        context.VertexConstants.data());
        glBufferSubData(GL_UNIFORM_BUFFER, GLintptr(context.VertexConstants.size_bytes()),
                        GLsizeiptr(context.PixelConstants.size_bytes()),
                        context.PixelConstants.data());
    }
    GLuint program = ProgramFor(state, call);
    if (program != m_CurrentProgram) {
        glUseProgram(program);
        m_CurrentProgram = program;
    }

    GLenum mode = ModeOf(call.Kind);
    if (!call.Vertices.empty()) {
        // User vertices: streamed, the buffer orphaned each time so GL need not wait.
        glBindBuffer(GL_ARRAY_BUFFER, m_StreamVertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(call.Vertices.size()), call.Vertices.data(),
                     GL_STREAM_DRAW);
        m_AttributeBuffer = 0;
        SetAttributes(m_StreamVertices, call.Format, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_StreamIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(call.Indices.size_bytes()),
                     call.Indices.data(), GL_STREAM_DRAW);
        glDrawElements(mode, GLsizei(call.Count), GL_UNSIGNED_INT, nullptr);
        return;
    }
    auto vertices = m_VertexBuffers.find(call.Buffer.Bits());
    if (vertices == m_VertexBuffers.end()) return;
    SetAttributes(vertices->second, call.Format, 0);
    if (!call.IndexBuffer) {
        glDrawArrays(mode, GLint(call.First), GLsizei(call.Count));
        return;
    }
    auto indices = m_IndexBuffers.find(call.IndexBuffer.Bits());
    if (indices == m_IndexBuffers.end()) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->second);
    bool wide = call.IndexWidth == IndexFormat::U32;
    std::size_t size = wide ? 4 : 2;
    glDrawElementsBaseVertex(mode, GLsizei(call.Count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(call.First * size), call.BaseVertex);
}

}  // namespace w9::gfx::gl
