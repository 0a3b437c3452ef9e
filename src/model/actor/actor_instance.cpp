#include "model/actor/actor_type.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "model/actor/actor_skin.h"
#include "model/animation/ik_transform.h"
#include "model/mesh/mesh_hooks.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

using gfx::StageState;
using gfx::TextureOp;

// A turn from the part's axis onto the direction toward the look-at point below this is none.
constexpr float LookAtParallel = 0.999f;

const AttributeRange* RangeOf(const std::vector<AttributeRange>& ranges, std::uint32_t id) {
    for (const AttributeRange& range : ranges)
        if (range.AttributeId == id) return &range;
    return nullptr;
}

}  // namespace

ActorInstance::ActorInstance(std::shared_ptr<ActorType> type) : m_Type(std::move(type)) {
    for (const ActorPart& part : m_Type->Parts)
        m_Parts.push_back(part.Meshes ? part.Meshes->Copy() : nullptr);
    Refresh();
}

ActorInstance::~ActorInstance() = default;

void ActorInstance::Reset() {
    CurrentMotion = 0;
    Variants = nullptr;  // the owner character is gone
    m_Variants.clear();
    m_RetiredVariants.clear();
}

AnimationClip* ActorInstance::FindClip(std::string_view upperName, int variant, bool allowIk) {
    std::string key(upperName);
    auto own = m_Variants.find(key);
    AnimationClip* typeClip = m_Type->FindTypeClip(upperName);
    if (!allowIk) return own != m_Variants.end() ? own->second.get() : typeClip;
    if (variant < 0 || !typeClip) return typeClip;

    // Copies that were replaced while still played go once nothing plays them.
    std::erase_if(m_RetiredVariants, [&](const std::unique_ptr<AnimationClip>& clip) {
        return !Variants || !Variants->UsesClip(*clip);
    });
    if (own != m_Variants.end()) {
        AnimationClip& current = *own->second;
        if (!current.Ik() || !current.Ik()->NeedsUpdate(false)) return &current;
        std::unique_ptr<IKTransformData> data =
            Variants ? Variants->CreateIkData(variant) : nullptr;
        if (!data) return &current;
        if (Variants->UsesClip(current)) {
            // The playing copy stays until its stages end; the new one takes its place.
            m_RetiredVariants.push_back(std::move(own->second));
            own->second = typeClip->MakeVariant(std::move(data));
        } else {
            current.TakeVariantFrom(*typeClip, std::move(data));
        }
        return own->second.get();
    }
    std::unique_ptr<IKTransformData> data = Variants ? Variants->CreateIkData(variant) : nullptr;
    if (!data) return typeClip;
    auto [at, added] = m_Variants.emplace(key, typeClip->MakeVariant(std::move(data)));
    return at->second.get();
}

const std::string* ActorInstance::ClipName(const AnimationClip* clip) const {
    for (const auto& [name, entry] : m_Variants)
        if (entry.get() == clip) return &name;
    for (const auto& entry : m_RetiredVariants)
        if (entry.get() == clip && clip->Source()) return m_Type->ClipName(clip->Source());
    return m_Type->ClipName(clip);
}

Mesh* ActorInstance::PartMesh(std::size_t part, int level) {
    if (part >= m_Parts.size() || !m_Parts[part]) return nullptr;
    return m_Parts[part]->DrawMesh(level);
}

BoundingBox ActorInstance::BindBox() const {
    BoundingBox box;
    bool any = false;
    for (const ActorPart& part : m_Type->Parts) {
        if (!part.Meshes || !part.Meshes->DrawMeshes[0]) continue;
        BoundingBox b = part.Meshes->DrawMeshes[0]->ComputeBox();
        if (!any) {
            box = b;
            any = true;
            continue;
        }
        box.Set({std::min(box.Min.X, b.Min.X), std::min(box.Min.Y, b.Min.Y),
                 std::min(box.Min.Z, b.Min.Z)},
                {std::max(box.Max.X, b.Max.X), std::max(box.Max.Y, b.Max.Y),
                 std::max(box.Max.Z, b.Max.Z)});
    }
    if (!any) box.SetDefault();
    return box;
}

void ActorInstance::UpdateSkin(const ModelInstance& model, int meshLevel) {
    meshLevel = std::clamp(meshLevel, 0, MeshDetailLevels - 1);
    if (m_SkinFresh[std::size_t(meshLevel)]) return;
    ModelHooks& hooks = CurrentModelHooks();
    for (std::size_t p = 0; p < m_Parts.size(); ++p) {
        MeshSet* set = m_Parts[p].get();
        if (!set || !set->Skinned || !set->DrawMeshes[0]) continue;
        if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
        int level = set->HasLevel(meshLevel) ? meshLevel : 0;
        PoseSkin(m_Type->Skins[p][std::size_t(level)], model.FinalMatrices,
                 *set->DrawMeshes[std::size_t(level)]);
    }
    m_SkinFresh[std::size_t(meshLevel)] = true;
}

namespace {

// The world transform of a rigid part: its link bone's final matrix, turned toward the look-at
// bone when it has one; the model's world matrix without a link.
Matrix4 RigidTransform(const MeshSet& set, const ModelInstance& model) {
    const auto& finals = model.FinalMatrices;
    if (set.LinkBone < 0 || std::size_t(set.LinkBone) >= finals.size()) return model.WorldMatrix;
    const Matrix4& link = finals[std::size_t(set.LinkBone)];
    if (set.LookAtBone < 0 || std::size_t(set.LookAtBone) >= finals.size()) return link;
    Vector3 a = Normalize(TransformNormal(set.Axis, link));
    Vector3 s = TransformPoint(set.Src, link);
    Vector3 t = TransformPoint(set.Dst, finals[std::size_t(set.LookAtBone)]);
    Vector3 d = Normalize(t - s);
    float cosine = Dot(a, d);
    if (cosine >= LookAtParallel) return link;
    Vector3 axis = Cross(a, d);
    if (LengthSquared(axis) <= 0) return link;
    Matrix4 r = Matrix4::RotationAxis(Normalize(axis), std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    return Matrix4::Translation(-set.Src) * r * Matrix4::Translation(set.Src) * link;
}

}  // namespace

void ActorInstance::Draw(gfx::Device& device, const ModelInstance& model, const Vector3& camera) {
    Vector3 toCamera = model.Centre - camera;
    DetailLevels detail = ChooseDetail(LengthSquared(toCamera));
    MeshLevel = detail.Mesh;
    UpdateSkin(model, detail.Mesh);
    ModelHooks& hooks = CurrentModelHooks();
    MeshHooks& meshHooks = CurrentMeshHooks();
    meshHooks.SelectLightsForBox(model.LocalBox);
    bool night = meshHooks.NightVisionMaterials();
    TextureCache* textures = Installed<TextureCache>::Find();

    device.Enable(gfx::State::Lighting, true);
    device.SetStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetStageState(1, StageState::AlphaOp, TextureOp::Disable);
    std::vector<CollectedMaterial>& materials = m_Type->Materials;
    for (std::size_t m = 0; m < materials.size(); ++m) {
        CollectedMaterial& material = materials[m];
        device.SetMaterial(night ? m_Type->HighlightMaterials[m] : material.Material);
        TextureResource* texture = nullptr;
        if (!material.TextureName.empty() && textures) {
            TextureResource*& slot = material.Textures[std::size_t(detail.Texture)];
            if (!slot)
                slot = textures->FindOrLoadTexture(
                    material.TextureName, {}, 1, TextureLayerMaxSize[std::size_t(detail.Texture)]);
            texture = slot;
        }
        if (texture) {
            device.SetTexture(0, textures->TextureOf(texture));
            device.SetStageState(0, StageState::ColorOp, TextureOp::Modulate);
        } else {
            device.SetTexture(0, {});
            device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
        }
        for (std::size_t p = 0; p < m_Parts.size(); ++p) {
            MeshSet* set = m_Parts[p].get();
            if (!set || !set->DrawMeshes[0]) continue;
            if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
            Mesh* mesh = set->DrawMesh(detail.Mesh);
            std::vector<AttributeRange> ranges = mesh->AttributeRanges();
            bool transformSet = false;
            for (std::size_t s = 0; s < set->SubsetMaterials.size(); ++s) {
                if (set->SubsetMaterials[s] != m) continue;
                const AttributeRange* range = RangeOf(ranges, std::uint32_t(s));
                if (!range) continue;
                if (!transformSet) {
                    device.SetTransform(
                        gfx::Transform::World,
                        ToDeviceMatrix(set->Skinned ? Matrix4() : RigidTransform(*set, model)));
                    if (set->EquipmentKind != 0) device.SetState(gfx::State::DepthBias, 3u);
                    transformSet = true;
                }
                mesh->DrawRange(device, *range);
            }
            if (transformSet && set->EquipmentKind != 0) device.SetState(gfx::State::DepthBias, 0u);
        }
    }
    device.SetStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
}

void ActorInstance::DrawGeometry(gfx::Device& device, const ModelInstance& model) {
    UpdateSkin(model, 1);
    ModelHooks& hooks = CurrentModelHooks();
    for (std::size_t p = 0; p < m_Parts.size(); ++p) {
        MeshSet* set = m_Parts[p].get();
        if (!set || !set->DrawMeshes[0]) continue;
        if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
        Mesh* mesh = set->DrawMesh(1);
        device.SetTransform(gfx::Transform::World,
                            ToDeviceMatrix(set->Skinned ? Matrix4() : RigidTransform(*set, model)));
        for (const AttributeRange& range : mesh->AttributeRanges()) mesh->DrawRange(device, range);
    }
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
}

std::optional<RayHit> ActorInstance::IntersectRay(const ModelInstance& model, const Vector3& origin,
                                                  const Vector3& direction, bool nearest) {
    UpdateSkin(model, MeshLevel);
    ModelHooks& hooks = CurrentModelHooks();
    std::optional<RayHit> best;
    for (std::size_t p = 0; p < m_Parts.size(); ++p) {
        MeshSet* set = m_Parts[p].get();
        if (!set || !set->DrawMeshes[0]) continue;
        if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
        int level = set->HasLevel(MeshLevel) ? MeshLevel : 0;
        Mesh& mesh = *set->DrawMeshes[std::size_t(level)];
        std::optional<RayHit> hit;
        if (set->Skinned) {
            hit = mesh.IntersectRay(origin, direction);
        } else {
            // Into the rigid part's own space; distances along the direction stay the same.
            Matrix4 inverse = Inverse(RigidTransform(*set, model));
            hit = mesh.IntersectRay(TransformPoint(origin, inverse),
                                    TransformNormal(direction, inverse));
        }
        if (!hit) continue;
        if (!nearest) return hit;
        if (!best || hit->Distance < best->Distance) best = hit;
    }
    return best;
}

}  // namespace w9
