// The level's geometry pass of a tactical frame: the pieces and models of the current level, the
// frame's world billboards and quads and its queued primitives, sorted by the render lists; the
// opaque ones drawn front to back, then the transparent ones back to front, after which what
// the frame queued is let go.
#include <algorithm>
#include <optional>
#include <vector>

#include "core/base/installed.h"
#include "level/level.h"
#include "level/level_model_scene.h"
#include "level/loaded_levels.h"
#include "level/model_hidden.h"
#include "level/rooms/clip_volume.h"
#include "model/mesh/mesh_draw.h"
#include "model/mesh/mesh_hooks.h"
#include "model/mesh/mesh_node.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/match/check_place_ring.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/render/camera_view.h"
#include "scene/render/noise_markers.h"
#include "scene/render/render_lists.h"
#include "scene/render/scene_pass.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

// The scene's defaults for pieces: depth "less", counter-clockwise culling, linear filters.
void ApplySceneDefaults(gfx::Device& device) {
    device.Enable(gfx::State::DepthTest, true);
    device.Enable(gfx::State::DepthWrite, true);
    device.SetState(gfx::State::DepthFunc, gfx::CompareFunc::Less);
    device.SetState(gfx::State::CullMode, gfx::CullMode::CounterClockwise);
    for (int stage = 0; stage < 3; ++stage) {
        device.SetStageState(stage, gfx::StageState::MinFilter, gfx::Filter::Linear);
        device.SetStageState(stage, gfx::StageState::MagFilter, gfx::Filter::Linear);
        device.SetStageState(stage, gfx::StageState::MipFilter,
                             stage == 0 ? gfx::Filter::Linear : gfx::Filter::Point);
    }
}

gfx::StateMask SceneRestoreMask() {
    gfx::StateMask mask;
    for (gfx::State state :
         {gfx::State::DepthWrite, gfx::State::AlphaFunc, gfx::State::AlphaRef,
          gfx::State::AlphaTest, gfx::State::DepthBias, gfx::State::DepthTest, gfx::State::SrcBlend,
          gfx::State::DestBlend, gfx::State::CullMode, gfx::State::DepthFunc, gfx::State::Lighting})
        mask.Add(state);
    for (int stage = 0; stage < 3; ++stage) {
        for (gfx::StageState state :
             {gfx::StageState::ColorOp, gfx::StageState::ColorArg1, gfx::StageState::ColorArg2,
              gfx::StageState::AlphaOp, gfx::StageState::AlphaArg1, gfx::StageState::AlphaArg2,
              gfx::StageState::MinFilter, gfx::StageState::MagFilter, gfx::StageState::MipFilter})
            mask.Add(stage, state);
    }
    return mask;
}

// The world box of a model: its model-space box turned by its world matrix.
void WorldBoxOf(const ModelInstance& model, Vector3& boxMin, Vector3& boxMax) {
    const BoundingBox& box = model.CurrentBox;
    boxMin = {1e30f, 1e30f, 1e30f};
    boxMax = {-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 local{corner & 1 ? box.Max.X : box.Min.X, corner & 2 ? box.Max.Y : box.Min.Y,
                      corner & 4 ? box.Max.Z : box.Min.Z};
        Vector3 p = TransformPoint(local, model.WorldMatrix);
        boxMin = {std::min(boxMin.X, p.X), std::min(boxMin.Y, p.Y), std::min(boxMin.Z, p.Z)};
        boxMax = {std::max(boxMax.X, p.X), std::max(boxMax.Y, p.Y), std::max(boxMax.Z, p.Z)};
    }
}

// The frame's billboard and quad groups and its queued primitives, measured from the camera.
void MeasureQueued(ScenePass& pass, const Vector3& camera) {
    pass.Billboards.clear();
    pass.Quads.clear();
    pass.Primitives.clear();
    pass.MeasuredBillboards.clear();
    pass.MeasuredPrimitives.clear();
    float largest = 0;
    if (WorldBatches* batches = Installed<WorldBatches>::Find()) {
        batches->ComputeDistances(camera, largest);
        for (const BatchGroup<Billboard>& group : batches->Billboards()) {
            if (group.Records.empty()) continue;
            pass.MeasuredBillboards.push_back({RenderItemKind::BillboardGroup,
                                               int(pass.Billboards.size()),
                                               group.Records.front().Distance});
            pass.Billboards.push_back(&group);
        }
        for (const BatchGroup<WorldQuad>& group : batches->Quads()) {
            if (group.Records.empty()) continue;
            pass.MeasuredBillboards.push_back({RenderItemKind::QuadGroup, int(pass.Quads.size()),
                                               group.Records.front().Distance});
            pass.Quads.push_back(&group);
        }
    }
    if (PrimitiveQueue* queue = Installed<PrimitiveQueue>::Find()) {
        queue->ComputeDistances(camera, largest);
        for (const auto* list :
             {&queue->Coloured(), &queue->Textured(), &queue->ColouredTextured()})
            for (const QueuedPrimitive& primitive : *list) {
                pass.MeasuredPrimitives.push_back({RenderItemKind::PrimitiveBatch,
                                                   int(pass.Primitives.size()),
                                                   primitive.Distance});
                pass.Primitives.push_back(&primitive);
            }
    }
}

// Draws a list: at each change of kind the states of the run before go back and the next run's
// set-up is applied.
class ListDrawer {
public:
    ListDrawer(gfx::Device& device, const ScenePass& pass, const Vector3& right, const Vector3& up)
        : m_Device(device), m_Pass(pass), m_Right(right), m_Up(up) {}
    ~ListDrawer() { EndRun(); }

    void Draw(const std::vector<RenderItem>& items) {
        TextureCache* textures = Installed<TextureCache>::Find();
        for (const RenderItem& item : items) {
            bool mesh = item.Kind == RenderItemKind::Mesh;
            if (!mesh && !textures) continue;
            StartRun(mesh);
            switch (item.Kind) {
                case RenderItemKind::Mesh:
                    if (const MuzzleFlash* flash = m_Pass.Flashes[item.Object]) {
                        flash->Draw(m_Device);
                    } else {
                        DrawMesh(*m_Pass.Nodes[item.Object]);
                    }
                    break;
                case RenderItemKind::BillboardGroup:
                    WorldBatches::DrawBillboards(m_Device, *textures,
                                                 *m_Pass.Billboards[item.Object], m_Right, m_Up);
                    break;
                case RenderItemKind::QuadGroup:
                    WorldBatches::DrawQuads(m_Device, *textures, *m_Pass.Quads[item.Object]);
                    break;
                case RenderItemKind::PrimitiveBatch:
                    PrimitiveQueue::Draw(m_Device, *m_Pass.Primitives[item.Object]);
                    break;
            }
        }
    }

private:
    enum class Run { None, Mesh, Queued };

    void StartRun(bool mesh) {
        Run run = mesh ? Run::Mesh : Run::Queued;
        if (run == m_Run) return;
        EndRun();
        m_Run = run;
        if (mesh) {
            m_Saved = m_Device.CaptureState(SceneRestoreMask());
            ApplySceneDefaults(m_Device);
            m_PieceStates = PieceStates();  // a new run chooses its blocks afresh
            return;
        }
        gfx::StateMask mask = PrimitiveQueue::PassStateMask();
        mask.Add(0, gfx::StageState::ColorArg1).Add(0, gfx::StageState::ColorArg2);
        mask.Add(0, gfx::StageState::AlphaArg1).Add(0, gfx::StageState::AlphaArg2);
        for (gfx::State state :
             {gfx::State::Blend, gfx::State::SrcBlend, gfx::State::DestBlend, gfx::State::Lighting})
            mask.Add(state);
        m_Saved = m_Device.CaptureState(mask);
        PrimitiveQueue::SetPassStates(m_Device);
        // Beams, coronas and effects blend over what lies behind them.
        m_Device.Enable(gfx::State::Blend, true);
        m_Device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
        m_Device.SetState(gfx::State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
        m_Device.Enable(gfx::State::Lighting, false);
    }

    void EndRun() {
        m_PieceStates.Restore(m_Device);
        if (m_Run != Run::None && m_Saved) m_Device.Apply(*m_Saved);
        m_Saved.reset();
        m_Run = Run::None;
    }

    void DrawMesh(MeshNode& node) {
        if (node.ZBias != 0) m_Device.SetState(gfx::State::DepthBias, std::uint32_t(node.ZBias));
        node.LightMapTexture = node.LightMapIndex >= 0
                                   ? CurrentMeshHooks().LightMapTexture(node.LightMapIndex)
                                   : nullptr;
        m_PieceStates.Select(m_Device, node);
        node.Draw(m_Device);
        if (node.ZBias != 0) m_Device.SetState(gfx::State::DepthBias, 0u);
    }

    gfx::Device& m_Device;
    const ScenePass& m_Pass;
    Vector3 m_Right, m_Up;
    Run m_Run = Run::None;
    std::optional<gfx::StateBlock> m_Saved;
    PieceStates m_PieceStates;
};

// Where the character the camera follows stands: the level's focus character, else the main
// selected one; the storeys above it are cut away.
std::optional<Vector3> TrackedPoint(const Level& level) {
    const Monster* tracked = nullptr;
    if (std::optional<MonsterId> focus = level.FocusedCharacter())
        tracked = FindMonsterById(*focus);
    if (!tracked) tracked = MainSelectedCharacter();
    if (!tracked) return std::nullopt;
    return tracked->Position();
}

}  // namespace

void DrawScenePass(const CameraView& view) {
    GameDisplay* display = FindDisplay();
    Level* level = CurrentLevel();
    ScenePass* found = FindScenePass();
    if (!display || !level || !found) return;
    gfx::Device& device = display->Device();
    ScenePass& pass = *found;
    pass.Candidates.clear();
    pass.Nodes.clear();
    pass.Flashes.clear();
    Matrix4 viewProjection = view.ViewProjection();
    Vector3 camera = view.Eye;
    level->CollectVisiblePieces(viewProjection, camera, TrackedPoint(*level), pass.Pieces);
    for (MeshNode* node : pass.Pieces) {
        RenderCandidate c;
        c.BoxMin = node->LocalBox.Min;  // pieces are modelled where they stand
        c.BoxMax = node->LocalBox.Max;
        c.LodDistanceSquared = node->LevelValue;
        c.VertexColours = node->HasVertexColours;
        c.Transparent = node->HasTransparentSubset || node->AlphaBlendingWanted;
        pass.Candidates.push_back(c);
        pass.Nodes.push_back(node);
        pass.Flashes.push_back(nullptr);
    }
    pass.Pieces.clear();
    ClipVolume frustum = ClipVolume::FromViewProjection(viewProjection);
    // The models move: their skeletons and attachments first, in the list's order (parents first).
    for (ModelInstance* model : level->Models().Instances()) {
        model->UpdateBoneMatrices();
        model->UpdateFromParent(true);
    }
    level->QueueZoneMarkers();
    QueueCheckPlaceRing();
    for (ModelInstance* model : level->Models().Instances()) {
        RenderCandidate c;
        WorldBoxOf(*model, c.BoxMin, c.BoxMax);
        BoundingBox box;
        box.Min = c.BoxMin;
        box.Max = c.BoxMax;
        if (!frustum.IntersectsBox(box)) continue;
        if (model->OwnerCharacter) {
            if (const Monster* owner = FindMonsterById(OwnerCharacterOf(model->OwnerCharacter)))
                UpdateMonsterModelHidden(*owner, *model);
            model->Silhouetted = model->Visible && BoxBehindWalls(level->Geometry(), camera, box);
        }
        // Hidden and see-through models come after the solid scene, so that a silhouette
        // lies over the walls in front of it.
        c.Hidden = !model->Visible || model->DrawnAsSilhouette();
        pass.Candidates.push_back(c);
        pass.Nodes.push_back(model);
        pass.Flashes.push_back(nullptr);
    }
    // The live muzzle flashes are always visible, once each, and sorted as see-through pieces.
    if (const MuzzleFlashSet* flashes = CurrentMuzzleFlashSet()) {
        for (const std::unique_ptr<MuzzleFlash>& flash : flashes->Live()) {
            if (!flash->Drawable()) continue;
            RenderCandidate c;
            flash->WorldBox(c.BoxMin, c.BoxMax);
            c.Transparent = true;
            pass.Candidates.push_back(c);
            pass.Nodes.push_back(nullptr);
            pass.Flashes.push_back(flash.get());
        }
    }
    MeasureQueued(pass, camera);
    pass.Sorter.Build(pass.Candidates, camera, pass.MeasuredBillboards, pass.MeasuredPrimitives,
                      pass.Lists);

    gfx::StateBlock saved = device.CaptureState(SceneRestoreMask());
    ApplySceneDefaults(device);
    // The fog of the moment, when the level's table has one. It is set for every pass, so that
    // the haze follows the clock through the day and after a jump of it.
    const SkySystem* sky = CurrentSky();
    GameTimer* timer = FindGameTimer();
    bool fog = sky && timer && sky->Fog().Apply(device, timer->Date().Hour, timer->Date().Minute);
    device.Enable(gfx::State::Fog, fog);
    {
        ListDrawer drawer(device, pass, Normalize(view.Right), Normalize(view.Up));
        drawer.Draw(pass.Lists.Opaque);
    }
    if (timer) {
        gfx::StateBlock beforeMarkers = device.CaptureState(SceneRestoreMask());
        ApplySceneDefaults(device);
        DrawNoiseMarkers(level->NoiseMarkers(), device);
        device.Apply(beforeMarkers);
    }
    {
        ListDrawer drawer(device, pass, Normalize(view.Right), Normalize(view.Up));
        drawer.Draw(pass.Lists.Transparent);
    }
    device.Apply(saved);  // the fog stays: the frame switches it off after the lights
    // What the frame queued is drawn; what the lights queue after the pass waits for the next.
    if (WorldBatches* batches = Installed<WorldBatches>::Find()) batches->Clear();
    if (PrimitiveQueue* primitives = Installed<PrimitiveQueue>::Find()) primitives->Clear();
}

}  // namespace w9
