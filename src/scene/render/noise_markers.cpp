#include "scene/render/noise_markers.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/base/installed.h"
#include "core/files/file_checks.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/mesh/mesh_node.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "platform/gfx/device.h"
#include "scene/scene_frame.h"

namespace w9 {
namespace {

constexpr const char* QuestionMarkerFile = "Actors\\voprosik.act";
// The marker glows a little, so that it reads at night and in the shade.
constexpr gfx::ColorF MarkerGlow{0.8f, 0.8f, 0.8f, 1.0f};

bool SourceSeen(MonsterId source) {
    const Monster* character = FindMonsterById(source);
    if (!character) return false;
    const ModelInstance* model = character->Model();
    return model && model->Visible;
}

}  // namespace

std::vector<const NoiseMarker*> StepNoiseMarkers(
    std::vector<NoiseMarker>& markers, float gameStep, float realStep,
    const std::function<bool(MonsterId source)>& sourceSeen) {
    for (NoiseMarker& marker : markers) marker.TimeLeft -= gameStep;
    std::erase_if(markers, [&](const NoiseMarker& marker) {
        return marker.TimeLeft < 0 || (sourceSeen && sourceSeen(marker.Source));
    });
    std::vector<const NoiseMarker*> shown;
    shown.reserve(markers.size());
    for (NoiseMarker& marker : markers) {
        if (realStep > 0) marker.Spin(realStep);
        shown.push_back(&marker);
    }
    return shown;
}

void StepLevelNoiseMarkers(float gameStep, float realStep) {
    if (Level* level = CurrentLevel(); level && !level->NoiseMarkers().empty())
        StepNoiseMarkers(level->NoiseMarkers(), gameStep, realStep, SourceSeen);
}

void DrawNoiseMarkers(const std::vector<NoiseMarker>& markers, gfx::Device& device) {
    MeshNode* mesh = QuestionMarker();
    if (!mesh || markers.empty()) return;
    gfx::StateBlock saved = device.CaptureState(gfx::StateMask().Add(gfx::Transform::World));
    for (const NoiseMarker& marker : markers) {
        device.SetTransform(gfx::Transform::World, ToDeviceMatrix(marker.World));
        mesh->Draw(device);
    }
    device.Apply(saved);
}

QuestionMarkerModel::QuestionMarkerModel() {
    std::string path = QuestionMarkerFile;
    ModelCache* models = Installed<ModelCache>::Find();
    PackageReader* package = models ? models->PackageFor(path) : nullptr;
    // Without the model the markers are not drawn; the heard enemies are still marked.
    if (!package && !ResourceExists(path)) return;
    auto marker = std::make_unique<MeshNode>();
    marker->Load(-1, package, path);
    if (marker->SubsetCount() == 0) return;
    for (MeshSubset& subset : marker->Subsets) {
        subset.Material.Emissive = MarkerGlow;
        subset.NightMaterial.Emissive = MarkerGlow;
    }
    Mesh = std::move(marker);
}

QuestionMarkerModel::~QuestionMarkerModel() = default;

}  // namespace w9
