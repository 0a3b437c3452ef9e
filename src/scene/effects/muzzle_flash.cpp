#include "scene/effects/muzzle_flash.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/installed.h"
#include "model/mesh/mesh_node.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "render/world/device_matrix.h"
#include "scene/scene_frame.h"

namespace w9 {

namespace {

// A pair of flash meshes made into one shape; empty when either is missing or they differ.
FlashShape LoadFlashPair(std::string_view shortName, std::string_view longName) {
    FlashShape shape;
    MeshNode shortNode, longNode;
    std::string shortPath = "Actors\\" + std::string(shortName);
    std::string longPath = "Actors\\" + std::string(longName);
    shortNode.Load(-1, nullptr, shortPath);
    longNode.Load(-1, nullptr, longPath);
    const Mesh& s = shortNode.Geometry;
    const Mesh& l = longNode.Geometry;
    if (s.Empty() || l.Empty() || s.VertexCount() != l.VertexCount() || s.VertexCount() > 0xFFFF) {
        return shape;
    }
    for (std::uint32_t v = 0; v < s.VertexCount(); ++v) {
        shape.Short.push_back(s.Position(v));
        shape.Long.push_back(l.Position(v));
        Vector2 uv = s.TexCoord(v, 0);
        shape.U.push_back(uv.X);
        shape.V.push_back(uv.Y);
    }
    // The faces grouped by picture, in the order of the short mesh's subsets.
    std::span<const std::uint32_t> indices = s.Indices();
    std::span<const std::uint32_t> attributes = s.Attributes();
    TextureCache* textures = Installed<TextureCache>::Find();
    for (std::uint32_t subset = 0; subset < shortNode.SubsetCount(); ++subset) {
        FlashShape::Part part;
        part.FirstIndex = std::uint32_t(shape.Indices.size());
        for (std::size_t face = 0; face < attributes.size(); ++face) {
            if (attributes[face] != subset) continue;
            for (int k = 0; k < 3; ++k)
                shape.Indices.push_back(std::uint16_t(indices[face * 3 + k]));
        }
        part.IndexCount = std::uint32_t(shape.Indices.size()) - part.FirstIndex;
        const std::string& name = shortNode.Subsets[subset].TextureName;
        part.Texture = shortNode.Subsets[subset].Textures[0];
        if (!part.Texture && textures && !name.empty()) part.Texture = textures->GetTexture(name);
        if (part.IndexCount > 0) shape.Parts.push_back(part);
    }
    BoundingBox box = s.ComputeBox();
    shape.BoxMin = box.Min;
    shape.BoxMax = box.Max;
    if (shape.Parts.empty()) return {};
    return shape;
}

}  // namespace

FlashLook FlashLookOf(std::string_view shape, float roll) {
    FlashLook look;
    look.Kind = shape == "flash" ? 1 : shape == "flash2" ? 2 : 0;
    look.Roll = roll;
    return look;
}

float FlashAlpha(float elapsed) {
    float t = elapsed / MuzzleFlash::Period;
    return -3.125f * (t - 1) * (t + 0.2f);
}

void MuzzleFlash::Attach(const FlashShape* shape, const FlashLook& look) {
    m_Look = look;
    m_Shape = shape && shape->Usable() ? shape : nullptr;
}

float MuzzleFlash::DistanceToBox(const Vector3& point) const {
    if (!m_Shape) return VectorDistance(point, World.Translation());
    Vector3 size = m_Shape->BoxMax - m_Shape->BoxMin;
    Vector3 at = World.Translation();
    Vector3 centre{at.X, at.Y + size.Y / 2, at.Z};
    auto excess = [](float d, float half) { return std::max(0.0f, std::fabs(d) - half); };
    float x = excess(point.X - centre.X, size.X / 2);
    float y = excess(point.Y - centre.Y, size.Y / 2);
    float z = excess(point.Z - centre.Z, size.Z / 2);
    return std::sqrt(x * x + y * y + z * z);
}

void MuzzleFlash::WorldBox(Vector3& boxMin, Vector3& boxMax) const {
    Vector3 at = World.Translation();
    Vector3 size = m_Shape ? m_Shape->BoxMax - m_Shape->BoxMin : Vector3{};
    boxMin = {at.X - size.X / 2, at.Y, at.Z - size.Z / 2};
    boxMax = {at.X + size.X / 2, at.Y + size.Y, at.Z + size.Z / 2};
}

void MuzzleFlash::Draw(gfx::Device& device) const {
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!m_Shape || !textures) return;
    Matrix4 object = Matrix4::Scaling({m_Look.Length, m_Look.Width, m_Look.Width});
    object = object * Matrix4::RotationX(m_Look.Roll) * World;

    // The long form's x is blended in by the phase; y and z stay those of the short form.
    struct FlashVertex {
        float X, Y, Z;
        std::uint32_t Colour;
        float U, V;
    };
    auto alpha = std::uint32_t(std::clamp(Alpha, 0.0f, 1.0f) * 255);
    std::uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
    std::vector<FlashVertex> vertices(m_Shape->Short.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& s = m_Shape->Short[i];
        float x = s.X + (m_Shape->Long[i].X - s.X) * m_Phase;
        vertices[i] = {x, s.Y, s.Z, colour, m_Shape->U[i], m_Shape->V[i]};
    }

    gfx::StateMask mask;
    for (gfx::State state : {gfx::State::Blend, gfx::State::SrcBlend, gfx::State::DestBlend,
                             gfx::State::DepthWrite, gfx::State::Lighting, gfx::State::CullMode})
        mask.Add(state);
    for (gfx::StageState state :
         {gfx::StageState::ColorOp, gfx::StageState::ColorArg1, gfx::StageState::AlphaOp,
          gfx::StageState::AlphaArg1, gfx::StageState::AlphaArg2})
        mask.Add(0, state);
    mask.Add(1, gfx::StageState::ColorOp);
    mask.Add(1, gfx::StageState::AlphaOp);
    mask.Add(gfx::Transform::World);
    gfx::StateBlock saved = device.CaptureState(mask);

    device.Enable(gfx::State::Blend, true);
    device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend, gfx::BlendFactor::One);
    device.Enable(gfx::State::DepthWrite, false);
    device.Enable(gfx::State::Lighting, false);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg1);
    device.SetStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device.SetStageState(0, gfx::StageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(1, gfx::StageState::ColorOp, gfx::TextureOp::Disable);
    device.SetStageState(1, gfx::StageState::AlphaOp, gfx::TextureOp::Disable);
    device.SetTransform(gfx::Transform::World, ToDeviceMatrix(object));

    constexpr gfx::VertexFormat Format =
        gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
    for (const FlashShape::Part& part : m_Shape->Parts) {
        device.SetTexture(0, textures->TextureOf(part.Texture));
        device.DrawUserIndexed(
            gfx::Primitive::TriangleList, Format, std::span<const FlashVertex>(vertices),
            std::span(m_Shape->Indices).subspan(part.FirstIndex, part.IndexCount));
    }
    device.Apply(saved);
}

MuzzleFlashSet::MuzzleFlashSet()
    : m_First(LoadFlashPair("flash_min.act", "flash_max.act")),
      m_Second(LoadFlashPair("flash2_min.act", "flash2_max.act")) {}

MuzzleFlashSet::MuzzleFlashSet(FlashShape first, FlashShape second)
    : m_First(std::move(first)), m_Second(std::move(second)) {}

const FlashShape* MuzzleFlashSet::Pair(int kind) const {
    const FlashShape* shape = kind == 1 ? &m_First : kind == 2 ? &m_Second : nullptr;
    return shape && shape->Usable() ? shape : nullptr;
}

MuzzleFlash& MuzzleFlashSet::Make() {
    m_Live.push_back(std::make_unique<MuzzleFlash>());
    return *m_Live.back();
}

void MuzzleFlashSet::Destroy(const MuzzleFlash& flash) {
    std::erase_if(m_Live, [&](const std::unique_ptr<MuzzleFlash>& f) { return f.get() == &flash; });
}

bool MuzzleFlashEffect::Update(float dt) {
    if (m_Follow) {
        if (std::optional<Matrix4> pose = m_Follow()) m_Flash->World = *pose;
    }
    m_Flash->Advance(dt);
    m_Elapsed += dt;
    m_Flash->Alpha = FlashAlpha(m_Elapsed);
    return m_Elapsed <= MuzzleFlash::Period;
}

void MuzzleFlashEffect::Leave(bool) {
    // At shutdown the set may go before the effect world lets its entries go.
    if (!m_SetToken.expired()) m_Set.Destroy(*m_Flash);
}

EffectHandle StartMuzzleFlash(EffectWorld& world, const FlashLook& look, const Matrix4& pose,
                              MuzzleFlashEffect::Follow follow) {
    MuzzleFlashSet* set = CurrentMuzzleFlashSet();
    if (!set) return {};
    MuzzleFlash& flash = set->Make();
    flash.Attach(set->Pair(look.Kind), look);
    flash.World = pose;
    flash.Alpha = FlashAlpha(0);
    EffectEntry& entry = world.Add(EffectType::MuzzleFlash, std::make_unique<MuzzleFlashEffect>(
                                                                *set, flash, std::move(follow)));
    entry.RealTime = false;
    return entry.Handle();
}

}  // namespace w9
