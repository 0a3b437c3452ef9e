#include "render/world/queued_primitives.h"

#include <cstring>

#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr gfx::VertexFormat ColouredFormat =
    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse;
constexpr gfx::VertexFormat TexturedFormat = gfx::VertexFormat::Position | gfx::VertexFormat::Tex1;
constexpr gfx::VertexFormat ColouredTexturedFormat =
    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
static_assert(sizeof(ColouredVertex) == gfx::StrideOf(ColouredFormat));
static_assert(sizeof(TexturedVertex) == gfx::StrideOf(TexturedFormat));
static_assert(sizeof(ColouredTexturedVertex) == gfx::StrideOf(ColouredTexturedFormat));

gfx::VertexFormat FormatOf(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::ColouredTextured: return ColouredTexturedFormat;
        case PrimitiveKind::Coloured: return ColouredFormat;
        case PrimitiveKind::Textured: return TexturedFormat;
    }
    return ColouredFormat;
}

}  // namespace

std::deque<QueuedPrimitive>& PrimitiveQueue::ListOf(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::ColouredTextured: return m_ColouredTextured;
        case PrimitiveKind::Textured: return m_Textured;
        case PrimitiveKind::Coloured: break;
    }
    return m_Coloured;
}

void PrimitiveQueue::QueueColored(std::span<const ColouredVertex> vertices, gfx::Primitive type,
                                  bool noDepthWrite, bool noDepthTest) {
    Queue(PrimitiveKind::Coloured, std::as_bytes(vertices), std::uint32_t(vertices.size()), type,
          {}, noDepthWrite, noDepthTest, gfx::TextureOp::SelectArg2, gfx::TextureOp::SelectArg2);
}

void PrimitiveQueue::QueueTextured(std::span<const TexturedVertex> vertices, gfx::Primitive type,
                                   TextureCache& textures, TextureResource* resource,
                                   bool noDepthWrite, bool noDepthTest) {
    if (vertices.empty()) return;
    Queue(PrimitiveKind::Textured, std::as_bytes(vertices), std::uint32_t(vertices.size()), type,
          textures.TextureOf(resource), noDepthWrite, noDepthTest, gfx::TextureOp::SelectArg1,
          gfx::TextureOp::SelectArg1);
}

void PrimitiveQueue::QueueColoredTextured(std::span<const ColouredTexturedVertex> vertices,
                                          gfx::Primitive type, TextureCache& textures,
                                          TextureResource* resource, bool noDepthWrite,
                                          bool noDepthTest, gfx::TextureOp colourOp,
                                          gfx::TextureOp alphaOp) {
    if (vertices.empty()) return;
    Queue(PrimitiveKind::ColouredTextured, std::as_bytes(vertices), std::uint32_t(vertices.size()),
          type, textures.TextureOf(resource), noDepthWrite, noDepthTest, colourOp, alphaOp);
}

void PrimitiveQueue::Queue(PrimitiveKind kind, std::span<const std::byte> vertices,
                           std::uint32_t count, gfx::Primitive type, gfx::TextureId texture,
                           bool noDepthWrite, bool noDepthTest, gfx::TextureOp colourOp,
                           gfx::TextureOp alphaOp) {
    if (count == 0) return;
    QueuedPrimitive& primitive = ListOf(kind).emplace_front();
    primitive.Kind = kind;
    primitive.Type = type;
    primitive.NoDepthWrite = noDepthWrite;
    primitive.NoDepthTest = noDepthTest;
    primitive.ColourOp = colourOp;
    primitive.AlphaOp = alphaOp;
    primitive.Texture = texture;
    primitive.Vertices.assign(vertices.begin(), vertices.end());
    primitive.VertexCount = count;
}

void PrimitiveQueue::ComputeDistances(const Vector3& camera, float& maxDistance) {
    for (auto* list : {&m_Coloured, &m_Textured, &m_ColouredTextured}) {
        for (QueuedPrimitive& primitive : *list) {
            Vector3 first;  // every vertex kind starts with its position
            std::memcpy(&first, primitive.Vertices.data(), sizeof(first));
            primitive.Distance = Length(first - camera);
            maxDistance = std::max(maxDistance, primitive.Distance);
        }
    }
}

void PrimitiveQueue::Clear() {
    m_Coloured.clear();
    m_Textured.clear();
    m_ColouredTextured.clear();
}

void PrimitiveQueue::Draw(gfx::Device& device, const QueuedPrimitive& primitive) {
    using gfx::StageState;
    device.SetStageState(0, StageState::ColorOp, primitive.ColourOp);
    device.SetStageState(0, StageState::AlphaOp, primitive.AlphaOp);
    if (primitive.Kind != PrimitiveKind::Coloured) device.SetTexture(0, primitive.Texture);
    if (primitive.NoDepthWrite) device.Enable(gfx::State::DepthWrite, false);
    if (primitive.NoDepthTest) device.Enable(gfx::State::DepthTest, false);
    // Only whole primitives are drawn: a line list of three vertices draws one line.
    std::uint32_t used =
        gfx::VerticesFor(primitive.Type, gfx::PrimitivesFor(primitive.Type, primitive.VertexCount));
    std::size_t stride = primitive.Vertices.size() / primitive.VertexCount;
    if (used > 0) {
        device.DrawUser(primitive.Type, FormatOf(primitive.Kind),
                        std::span<const std::byte>(primitive.Vertices.data(), used * stride));
    }
    if (primitive.NoDepthWrite) device.Enable(gfx::State::DepthWrite, true);
    if (primitive.NoDepthTest) device.Enable(gfx::State::DepthTest, true);
}

gfx::StateMask PrimitiveQueue::PassStateMask() {
    gfx::StateMask mask;
    mask.Add(gfx::State::CullMode)
        .Add(gfx::State::DepthWrite)
        .Add(gfx::State::DepthTest)
        .Add(gfx::State::DepthBias)
        .Add(0, gfx::StageState::ColorOp)
        .Add(0, gfx::StageState::AlphaOp)
        .AddTexture(0);
    return mask;
}

void PrimitiveQueue::SetPassStates(gfx::Device& device) {
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.Enable(gfx::State::DepthWrite, false);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg2);
}

}  // namespace w9
