// The level's geometry pass of a tactical frame: the pieces of the current level sorted by the
// render lists, the opaque ones drawn front to back, then the transparent ones back to front.
#include <algorithm>
#include <vector>

#include "app/application.h"
#include "level/level.h"
#include "level/level_model_scene.h"
#include "level/loaded_levels.h"
#include "model/mesh/mesh_node.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "scene/render/render_lists.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

struct ScenePass {
    RenderSorter Sorter;
    RenderLists Lists;
    std::vector<RenderCandidate> Candidates;
    std::vector<MeshNode*> Nodes;
};

ScenePass& Pass() {
    static ScenePass pass;
    return pass;
}

Vector3 CameraOf(const gfx::Device& device) {
    const gfx::Matrix4& view = device.CurrentState().Transforms[int(gfx::Transform::View)];
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.M[r][c] = view(r, c);
    return Inverse(m).Translation();
}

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

void DrawList(gfx::Device& device, const std::vector<RenderItem>& items,
              const std::vector<MeshNode*>& nodes) {
    for (const RenderItem& item : items) {
        if (item.Kind != RenderItemKind::Mesh) continue;
        MeshNode& node = *nodes[item.Object];
        if (node.ZBias != 0) device.SetState(gfx::State::DepthBias, std::uint32_t(node.ZBias));
        node.Draw(device);
        if (node.ZBias != 0) device.SetState(gfx::State::DepthBias, 0u);
    }
}

}  // namespace

void DrawScenePass() {
    Application* app = FindApp();
    Level* level = CurrentLevel();
    if (!app || !level) return;
    gfx::Device& device = app->Device();
    ScenePass& pass = Pass();
    pass.Candidates.clear();
    pass.Nodes.clear();
    for (const LevelPiece& piece : level->Pieces()) {
        if (!piece.Node) continue;
        RenderCandidate c;
        c.BoxMin = piece.Box.Min;
        c.BoxMax = piece.Box.Max;
        c.LodDistanceSquared = piece.Node->LevelValue;
        c.VertexColours = piece.Node->HasVertexColours;
        c.Transparent = piece.Node->HasTransparentSubset || piece.Node->AlphaBlendingWanted;
        pass.Candidates.push_back(c);
        pass.Nodes.push_back(piece.Node.get());
    }
    // The models move: their skeletons and attachments first, in the list's order (parents first).
    for (ModelInstance* model : level->Models().Instances()) {
        model->UpdateBoneMatrices();
        model->UpdateFromParent(true);
    }
    for (ModelInstance* model : level->Models().Instances()) {
        RenderCandidate c;
        WorldBoxOf(*model, c.BoxMin, c.BoxMax);
        c.Hidden = !model->Visible;
        pass.Candidates.push_back(c);
        pass.Nodes.push_back(model);
    }
    pass.Sorter.Build(pass.Candidates, CameraOf(device), {}, {}, pass.Lists);

    gfx::StateBlock saved = device.CaptureState(SceneRestoreMask());
    ApplySceneDefaults(device);
    // The fog of the hour, when the level's table has one.
    const SkySystem* sky = CurrentSky();
    GameTimer* timer = app->Timer();
    bool fog = sky && timer && sky->Fog().At(timer->Date().Hour, timer->Date().Minute);
    device.Enable(gfx::State::Fog, fog);
    DrawList(device, pass.Lists.Opaque, pass.Nodes);
    DrawList(device, pass.Lists.Transparent, pass.Nodes);
    device.Apply(saved);  // the fog stays: the frame switches it off after the lights
}

}  // namespace w9
