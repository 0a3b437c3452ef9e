#include "model/actor/actor_type.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "core/files/file_checks.h"
#include "model/actor/actor_skin.h"
#include "model/animation/ik_transform.h"
#include "model/mesh/mesh_draw.h"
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
    ModelHooks& hooks = model.Hooks();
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

namespace {

// A character is not drawn round a camera that stands inside it (a view from its eyes).
constexpr float CameraClearance = 0.3f;

bool CameraInside(const BoundingBox& box, const Vector3& camera) {
    return camera.X >= box.Min.X - CameraClearance && camera.X <= box.Max.X + CameraClearance &&
           camera.Z >= box.Min.Z - CameraClearance && camera.Z <= box.Max.Z + CameraClearance &&
           camera.Y >= box.Min.Y && camera.Y <= box.Max.Y;
}

}  // namespace

TextureResource* ActorInstance::MaterialTexture(std::size_t m, int level) {
    TextureCache* textures = Installed<TextureCache>::Find();
    CollectedMaterial& material = m_Type->Materials[m];
    if (material.TextureName.empty() || !textures) return nullptr;
    TextureResource*& slot = material.Textures[std::size_t(level)];
    if (!slot)
        slot = textures->FindOrLoadTexture(material.TextureName, {}, 1,
                                           TextureLayerMaxSize[std::size_t(level)]);
    return slot;
}

TextureResource* ActorInstance::DressedTexture(const ModelInstance& model, std::size_t m, int level,
                                               TextureResource* texture) {
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!model.OwnerCharacter || !textures || !texture) return texture;
    ModelHooks& hooks = model.Hooks();
    auto load = [&](const std::string& name) {
        return textures->FindOrLoadTexture(name, {}, 1, TextureLayerMaxSize[std::size_t(level)]);
    };
    // Equipment that is shown may dress the body in other pictures: the first swap wins.
    for (std::size_t p = 0; p < m_Parts.size() && p < m_Type->Parts.size(); ++p) {
        const MeshSet* set = m_Parts[p].get();
        if (!set || !set->DrawMeshes[0]) continue;
        if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
        for (TextureSwap& swap : m_Type->Parts[p].Swaps) {
            TextureResource*& from = swap.FromTextures[std::size_t(level)];
            if (!from) from = load(swap.From);
            if (from != texture) continue;
            TextureResource*& to = swap.ToTextures[std::size_t(level)];
            if (!to) to = load(swap.To);
            return to ? to : texture;
        }
    }
    // The body shows its armoured or torn variant; a variant picture that is missing is looked
    // for once.
    if (int(m) != m_Type->BodyTextureIndex) return texture;
    int variant = hooks.BodyVariant(model);
    if (variant < 0 || variant >= BodyVariantCount) return texture;
    BodyVariantTexture& body = m_Type->BodyVariants[std::size_t(variant)];
    if (!body.Present) return texture;
    TextureResource*& slot = body.Textures[std::size_t(level)];
    if (!slot) {
        if (!ResourceExists(body.Name)) {
            body.Present = false;
            return texture;
        }
        slot = load(body.Name);
    }
    return slot ? slot : texture;
}

void ActorInstance::Draw(gfx::Device& device, const ModelInstance& model, const Vector3& camera) {
    ModelHooks& hooks = model.Hooks();
    if (model.OwnerCharacter && hooks.MainViewShown() && CameraInside(model.LocalBox, camera))
        return;
    Vector3 toCamera = model.Centre - camera;
    DetailLevels detail = ChooseDetail(LengthSquared(toCamera));
    MeshLevel = detail.Mesh;
    UpdateSkin(model, detail.Mesh);
    MeshHooks& meshHooks = CurrentMeshHooks();
    TextureCache* textures = Installed<TextureCache>::Find();

    gfx::StateBlock restore = LevelBlocks().Overlay;
    device.Capture(restore);
    gfx::TextureId silhouette;
    if (model.OwnerCharacter && model.DrawnAsSilhouette()) silhouette = hooks.Highlight(model);
    device.Enable(gfx::State::Lighting, true);
    device.SetStageState(0, StageState::ColorOp,
                         silhouette ? TextureOp::SelectArg1 : TextureOp::Modulate);
    device.SetStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetStageState(1, StageState::AlphaOp, TextureOp::Disable);
    meshHooks.SelectLightsForBox(model.LocalBox);

    auto drawPart = [&](MeshSet& set, std::optional<std::size_t> material) {
        Mesh* mesh = set.DrawMesh(detail.Mesh);
        std::vector<AttributeRange> ranges = mesh->AttributeRanges();
        bool transformSet = false;
        for (std::size_t s = 0; s < set.SubsetMaterials.size(); ++s) {
            if (material && set.SubsetMaterials[s] != *material) continue;
            const AttributeRange* range = RangeOf(ranges, std::uint32_t(s));
            if (!range) continue;
            if (!transformSet) {
                device.SetTransform(
                    gfx::Transform::World,
                    ToDeviceMatrix(set.Skinned ? Matrix4() : RigidTransform(set, model)));
                if (set.EquipmentKind != 0 && !silhouette)
                    device.SetState(gfx::State::DepthBias, 3u);
                transformSet = true;
            }
            mesh->DrawRange(device, *range);
        }
        if (transformSet && set.EquipmentKind != 0 && !silhouette)
            device.SetState(gfx::State::DepthBias, 0u);
    };
    auto shownParts = [&](auto&& draw) {
        for (std::size_t p = 0; p < m_Parts.size(); ++p) {
            MeshSet* set = m_Parts[p].get();
            if (!set || !set->DrawMeshes[0]) continue;
            if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
            draw(*set);
        }
    };

    if (silhouette) {
        // Seen through what stands in front: flat in the colour of the owner's side.
        device.Enable(gfx::State::DepthTest, false);
        if (!m_Type->Materials.empty()) device.SetMaterial(m_Type->Materials[0].Material);
        device.SetTexture(0, silhouette);
        shownParts([&](MeshSet& set) { drawPart(set, std::nullopt); });
        device.Enable(gfx::State::DepthTest, true);
    } else {
        bool night = meshHooks.NightVisionMaterials();
        std::vector<CollectedMaterial>& materials = m_Type->Materials;
        for (std::size_t m = 0; m < materials.size(); ++m) {
            device.SetMaterial(night ? m_Type->HighlightMaterials[m] : materials[m].Material);
            TextureResource* texture =
                DressedTexture(model, m, detail.Texture, MaterialTexture(m, detail.Texture));
            if (texture) {
                device.SetTexture(0, textures->TextureOf(texture));
            } else {
                device.SetTexture(0, {});
                device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
            }
            shownParts([&](MeshSet& set) { drawPart(set, m); });
            if (!texture) device.SetStageState(0, StageState::ColorOp, TextureOp::Modulate);
        }
    }
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
    device.Apply(restore);
}

void ActorInstance::DrawGeometry(gfx::Device& device, const ModelInstance& model) {
    ModelHooks& hooks = model.Hooks();
    // Fine shadows keep the detail the model is drawn with; coarse ones take the middle one.
    int level = 1;
    if (hooks.ShadowDetail() > 1) {
        Vector3 camera = CurrentMeshHooks().CameraPosition();
        level = ChooseDetail(LengthSquared(model.Centre - camera)).Mesh;
    }
    UpdateSkin(model, level);
    for (std::size_t p = 0; p < m_Parts.size(); ++p) {
        MeshSet* set = m_Parts[p].get();
        if (!set || !set->DrawMeshes[0]) continue;
        if (!hooks.ShowsEquipment(model, set->EquipmentKind, set->EquipmentSubKind)) continue;
        Mesh* mesh = set->DrawMesh(level);
        // Skinned vertices are already in world space.
        hooks.SetShadowCasterConstants(device,
                                       set->Skinned ? Matrix4() : RigidTransform(*set, model));
        for (const AttributeRange& range : mesh->AttributeRanges()) mesh->DrawRange(device, range);
    }
    hooks.SetShadowCasterConstants(device, Matrix4());
}

std::optional<RayHit> ActorInstance::IntersectRay(const ModelInstance& model, const Vector3& origin,
                                                  const Vector3& direction, bool nearest) {
    UpdateSkin(model, MeshLevel);
    ModelHooks& hooks = model.Hooks();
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
