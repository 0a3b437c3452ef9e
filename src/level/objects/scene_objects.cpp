// The current level's scene objects through the frame: made from the level's list when the level
// becomes current, stepped every tactical frame, gone when the level is left.
#include "core/base/installed.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/model_cache.h"

namespace w9 {

void CreateSceneObjects(Level& level) {
    // Their models come through the model cache, as the level's other models do.
    if (!level.SceneObjectList().empty() || !Installed<ModelCache>::Find()) return;
    for (const SceneObjectRecord& record : level.SceneObjects())
        level.LoadSceneObject(-1, record.Name, record.Placement, record.Health);
}

void TickSceneObjects(float gameFrameTime) {
    Level* level = CurrentLevel();
    if (!level) return;
    for (const std::unique_ptr<SceneObject>& object : level->SceneObjectList())
        object->Tick(gameFrameTime);
}

void UpdateSceneObjects(float /*gameFrameTime*/) {
    Level* level = CurrentLevel();
    if (!level) return;
    // A model change waits for the frame's end: the explosion that asked for it may still be
    // reading the old one.
    for (const std::unique_ptr<SceneObject>& object : level->SceneObjectList())
        object->ApplyPendingModel();
}

void DestroySceneObjects() {
    if (Level* level = CurrentLevel()) level->SceneObjectList().clear();
}

}  // namespace w9
