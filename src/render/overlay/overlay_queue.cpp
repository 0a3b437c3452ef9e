#include "render/overlay/overlay_queue.h"

#include <cmath>

#include "core/base/installed.h"
#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_states.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

// Sprites of sprites resolve through at most this many masters; descriptions that name each
// other in a ring end there.
constexpr int MaxSpriteDepth = 16;

constexpr gfx::VertexFormat QuadFormat =
    gfx::VertexFormat::PositionTransformed | gfx::VertexFormat::Tex1;
constexpr gfx::VertexFormat TextFormat =
    gfx::VertexFormat::PositionTransformed | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
constexpr gfx::VertexFormat LineFormat =
    gfx::VertexFormat::PositionTransformed | gfx::VertexFormat::Diffuse;

static_assert(sizeof(OverlayVertex) == gfx::StrideOf(QuadFormat));
static_assert(sizeof(TextVertex) == gfx::StrideOf(TextFormat));
static_assert(sizeof(ScreenLineVertex) == gfx::StrideOf(LineFormat));

using gfx::StageState;
using gfx::State;

// The states the overlay sets for one kind of entry; every one of them is saved before the
// overlay draws and put back afterwards. Every kind draws flat, blended by alpha, from one
// texture stage sampled texel for texel.
void SetFlatStates(gfx::Device& device) {
    device.SetState(State::CullMode, gfx::CullMode::None);
    device.Enable(State::Blend, true);
    device.SetState(State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
    device.SetStageState(1, StageState::ColorOp, gfx::TextureOp::Disable);
    device.SetStageState(0, StageState::MinFilter, gfx::Filter::Point);
    device.SetStageState(0, StageState::MagFilter, gfx::Filter::Point);
    device.SetStageState(0, StageState::MipFilter, gfx::Filter::None);
}

void SetQuadStates(gfx::Device& device) {
    SetFlatStates(device);
    device.Enable(State::DepthTest, true);
    device.Enable(State::AlphaTest, false);
    device.SetStageState(0, StageState::ColorOp, gfx::TextureOp::SelectArg1);
    device.SetStageState(0, StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, StageState::AlphaOp, gfx::TextureOp::SelectArg1);
    device.SetStageState(0, StageState::AlphaArg1, gfx::TextureArg::Texture);
}

}  // namespace

void SetModulatedOverlayStates(gfx::Device& device) {
    SetFlatStates(device);
    device.Enable(State::DepthTest, false);
    device.Enable(State::AlphaTest, true);
    device.SetState(State::AlphaRef, 8u);
    device.SetState(State::AlphaFunc, gfx::CompareFunc::GreaterEqual);
    device.SetStageState(0, StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, StageState::AlphaOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, StageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, StageState::AlphaArg2, gfx::TextureArg::Diffuse);
}

namespace {

void SetLineStates(gfx::Device& device) {
    SetFlatStates(device);
    device.Enable(State::DepthTest, true);
    device.Enable(State::DepthWrite, false);
    device.Enable(State::AlphaTest, false);
    device.SetStageState(0, StageState::ColorOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, StageState::AlphaOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
}

constexpr std::size_t BatchKind = 0;
constexpr std::size_t TextKind = 1;
constexpr std::size_t CallbackKind = 2;
constexpr std::size_t LineKind = 3;
static_assert(std::is_same_v<std::variant_alternative_t<BatchKind, OverlayQueue::Entry>,
                             OverlayQueue::Batch>);
static_assert(
    std::is_same_v<std::variant_alternative_t<TextKind, OverlayQueue::Entry>, OverlayQueue::Text>);
static_assert(std::is_same_v<std::variant_alternative_t<CallbackKind, OverlayQueue::Entry>,
                             OverlayQueue::Callback>);
static_assert(std::is_same_v<std::variant_alternative_t<LineKind, OverlayQueue::Entry>,
                             OverlayQueue::LineRun>);

gfx::StateMask OverlayStateMask() {
    gfx::StateMask mask;
    for (State state :
         {State::DepthTest, State::DepthWrite, State::AlphaTest, State::AlphaRef, State::AlphaFunc,
          State::CullMode, State::Blend, State::SrcBlend, State::DestBlend}) {
        mask.Add(state);
    }
    for (StageState state : {StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2,
                             StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2,
                             StageState::MinFilter, StageState::MagFilter, StageState::MipFilter}) {
        mask.Add(0, state);
    }
    mask.Add(1, StageState::ColorOp);
    mask.Add(gfx::Transform::World);
    mask.AddTexture(0);
    return mask;
}

}  // namespace

void OverlayQueue::QueueSprite(TextureResource* resource, float x, float y) {
    QueueSpriteScaled(resource, x, y, 1, 1);
}

void OverlayQueue::QueueSpriteScaled(TextureResource* resource, float x, float y, float scaleX,
                                     float scaleY) {
    if (!resource) return;
    AddQuad(resource, {0, resource->Width, 0, resource->Height}, x, y, scaleX, scaleY, 0, 0, false);
}

void OverlayQueue::QueueSpriteRegion(TextureResource* resource, const SpriteRect& rect, float x,
                                     float y) {
    AddQuad(resource, rect, x, y, 1, 1, 0, 0, false);
}

void OverlayQueue::QueueSpriteRegionScaled(TextureResource* resource, const SpriteRect& rect,
                                           float x, float y, float scaleX, float scaleY) {
    AddQuad(resource, rect, x, y, scaleX, scaleY, 0, 0, false);
}

void OverlayQueue::QueueSpriteFlipped(TextureResource* resource, float x, float y, float scaleX,
                                      float scaleY, std::uint32_t flags) {
    if (!resource) return;
    AddQuad(resource, {0, resource->Width, 0, resource->Height}, x, y, scaleX, scaleY, flags, 0,
            false);
}

void OverlayQueue::QueueSpriteRegionFlipped(TextureResource* resource, const SpriteRect& rect,
                                            float x, float y, float scaleX, float scaleY,
                                            std::uint32_t flags) {
    AddQuad(resource, rect, x, y, scaleX, scaleY, flags, 0, false);
}

void OverlayQueue::QueueSpriteRotated(TextureResource* resource, float x, float y, float scaleX,
                                      float scaleY, float angle) {
    if (!resource) return;
    AddQuad(resource, {0, resource->Width, 0, resource->Height}, x, y, scaleX, scaleY, 0, angle,
            true);
}

void OverlayQueue::QueueSpriteRotatedUnscaled(TextureResource* resource, float x, float y,
                                              float angle) {
    QueueSpriteRotated(resource, x, y, 1, 1, angle);
}

void OverlayQueue::QueueSpriteRegionRotated(TextureResource* resource, const SpriteRect& rect,
                                            float x, float y, float angle) {
    AddQuad(resource, rect, x, y, 1, 1, 0, angle, true);
}

void OverlayQueue::QueueSpriteRegionScaledRotated(TextureResource* resource, const SpriteRect& rect,
                                                  float x, float y, float scaleX, float scaleY,
                                                  float angle) {
    AddQuad(resource, rect, x, y, scaleX, scaleY, 0, angle, true);
}

void OverlayQueue::AddQuad(TextureResource* resource, const SpriteRect& region, float x, float y,
                           float scaleX, float scaleY, std::uint32_t flips, float angle,
                           bool rotated) {
    if (!resource) return;
    // A sprite is a rectangle of its master, in its own scaled pixels.
    SpriteRect rect = region;
    for (int depth = 0; resource->IsSprite(); ++depth) {
        if (!resource->Master || depth == MaxSpriteDepth) return;
        rect = {rect.Left / resource->ScaleX + resource->Rect.Left,
                rect.Right / resource->ScaleX + resource->Rect.Left,
                rect.Top / resource->ScaleY + resource->Rect.Top,
                rect.Bottom / resource->ScaleY + resource->Rect.Top};
        scaleX *= resource->ScaleX;
        scaleY *= resource->ScaleY;
        resource = resource->Master;
    }

    float x0 = x, x1 = x + rect.Width() * scaleX;
    float y0 = y, y1 = y + rect.Height() * scaleY;
    float width = resource->Width > 0 ? resource->Width : 1;
    float height = resource->Height > 0 ? resource->Height : 1;
    float u0 = rect.Left / width, u1 = rect.Right / width;
    float v0 = rect.Top / height, v1 = rect.Bottom / height;
    if (flips & FlipLeftRight) std::swap(u0, u1);
    if (flips & FlipTopBottom) std::swap(v0, v1);

    OverlayVertex topLeft{x0, y0, 0, 1, u0, v0};
    OverlayVertex topRight{x1, y0, 0, 1, u1, v0};
    OverlayVertex bottomLeft{x0, y1, 0, 1, u0, v1};
    OverlayVertex bottomRight{x1, y1, 0, 1, u1, v1};
    std::array<OverlayVertex*, 4> corners = {&topLeft, &topRight, &bottomLeft, &bottomRight};
    if (rotated) {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        float c = std::cos(angle), s = std::sin(angle);
        for (OverlayVertex* v : corners) {
            float px = v->X - cx, py = v->Y - cy;
            v->X = cx + c * px - s * py;
            v->Y = cy + s * px + c * py;
        }
    }
    for (OverlayVertex* v : corners) {
        v->X -= 0.5f;
        v->Y -= 0.5f;
    }

    FlushScreenLines();
    Batch* batch = m_Entries.empty() ? nullptr : std::get_if<Batch>(&m_Entries.back());
    if (!batch || batch->Resource != resource) {
        batch = &std::get<Batch>(m_Entries.emplace_back(Batch{resource, {}}));
    }
    batch->Vertices.insert(batch->Vertices.end(),
                           {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
}

const std::string& OverlayQueue::QueueText(int x, int y, std::string_view text, Argb colour,
                                           int slot) {
    FlushScreenLines();
    const std::string& copy = m_Texts.emplace_back(text);
    m_Entries.emplace_back(Text{x, y, colour, slot, &copy});
    return copy;
}

void OverlayQueue::QueueDrawCallback(OverlayCallback callback) {
    FlushScreenLines();
    m_Entries.emplace_back(Callback{std::move(callback)});
}

void OverlayQueue::QueueScreenLine(float x0, float y0, float x1, float y1, Argb colour0,
                                   Argb colour1) {
    if (!m_LineRunOpen) {
        m_LineRunOpen = true;
        m_LineRunStart = m_Lines.size();
    }
    m_Lines.push_back({x0, y0, 0, 1, colour0});
    m_Lines.push_back({x1, y1, 0, 1, colour1});
}

void OverlayQueue::FlushScreenLines() {
    if (!m_LineRunOpen) return;
    m_LineRunOpen = false;
    m_Entries.emplace_back(LineRun{m_LineRunStart, m_Lines.size()});
}

void OverlayQueue::Clear() {
    m_Entries.clear();
    m_Texts.clear();
    m_Lines.clear();
    m_LineRunOpen = false;
    m_LineRunStart = 0;
}

void OverlayQueue::Flush(gfx::Device& device, TextureCache& textures, const FontTable& fonts) {
    FlushScreenLines();
    if (m_Entries.empty()) return;

    gfx::StateBlock saved = device.CaptureState(OverlayStateMask());
    std::size_t previousKind = std::variant_npos;
    std::vector<TextVertex> textRun;

    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        Entry& entry = m_Entries[i];
        std::size_t kind = entry.index();
        if (kind != previousKind) {
            // A callback may leave any state behind, and runs with the state of before the
            // overlay itself.
            if (previousKind == CallbackKind) device.Capture(saved);
            if (kind == CallbackKind && previousKind != std::variant_npos) device.Apply(saved);
            if (kind == BatchKind) SetQuadStates(device);
            if (kind == TextKind) SetModulatedOverlayStates(device);
            if (kind == LineKind) SetLineStates(device);
            previousKind = kind;
        }

        if (auto* batch = std::get_if<Batch>(&entry)) {
            device.SetTexture(0, textures.TextureOf(batch->Resource));
            device.DrawUser(gfx::Primitive::TriangleList, QuadFormat,
                            std::span<const OverlayVertex>(batch->Vertices));
        } else if (auto* text = std::get_if<Text>(&entry)) {
            // Consecutive texts of one font are one draw.
            const TextureFont* font = fonts.Font(text->Slot);
            if (font) {
                font->AppendText(textRun, float(text->X), float(text->Y), text->Colour,
                                 *text->Copy);
            }
            const Text* next =
                i + 1 < m_Entries.size() ? std::get_if<Text>(&m_Entries[i + 1]) : nullptr;
            if (font && (!next || next->Slot != text->Slot) && !textRun.empty()) {
                device.SetTexture(0, font->Texture());
                device.DrawUser(gfx::Primitive::TriangleList, TextFormat,
                                std::span<const TextVertex>(textRun));
                textRun.clear();
            }
        } else if (auto* callback = std::get_if<Callback>(&entry)) {
            if (callback->Function) callback->Function(device);
        } else if (auto* run = std::get_if<LineRun>(&entry)) {
            if (run->End > run->First) {
                device.DrawUser(gfx::Primitive::LineList, LineFormat,
                                std::span<const ScreenLineVertex>(m_Lines.data() + run->First,
                                                                  run->End - run->First));
            }
        }
    }
    if (previousKind != CallbackKind) device.Apply(saved);
    Clear();
}

void ModDrawText(std::string_view text, int x, int y, Argb colour, int slot) {
    Installed<OverlayQueue>::Get().QueueText(x, y, text, colour, slot);
}

void ModDrawPicture(std::string_view fileName, float x, float y, float scaleX, float scaleY) {
    Installed<OverlayQueue>::Get().QueueSpriteScaled(GetTexture(fileName, {}, true), x, y, scaleX,
                                                     scaleY);
}

}  // namespace w9
