#include "scene/shadows/scene_shadows.h"

#include <memory>
#include <vector>

#include "core/base/installed.h"
#include "core/settings/config.h"
#include "model/mesh/mesh_node.h"
#include "model/model_instance.h"
#include "render/world/shadow_renderer.h"
#include "scene/render/camera_view.h"
#include "scene/shadows/shadow_casters.h"
#include "scene/sky/sky_clock.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

ShadowRenderer* Shadows() {
    GameDisplay* display = FindDisplay();
    return display ? display->Shadows() : nullptr;
}

}  // namespace

void UpdateShadows(gfx::Device& device, const CameraView& view) {
    ShadowRenderer* shadows = Shadows();
    GameDisplay* display = FindDisplay();
    GameTimer* timer = FindGameTimer();
    SkySystem* sky = CurrentSky();
    FrameShadowCasters* casters = FindShadowCasters();
    if (!shadows || !display || !timer || !sky || !casters) return;

    Matrix4 camera = Inverse(view.View);
    const Calendar& date = timer->Date();
    ShadowFrame frame;
    frame.Hour = date.Hour;
    frame.Minute = date.Minute;
    frame.SunLight = sky->Daylight();
    frame.Ambient = SunLightAt(date.Hour * 3600.0 + date.Minute * 60.0 + date.Seconds).AmbientLevel;
    frame.SunPosition = sky->SunPosition();
    frame.CameraPosition = camera.Translation();
    frame.CameraLook = Normalize(camera.Row(2));
    frame.Projection = view.Projection;
    frame.FrameCounter = int(display->FrameSteps());

    casters->Collect(Installed<Config>::Get().ShadowDetails, *shadows, view.Frustum());
    shadows->Update(device, frame, casters->Descs());
}

bool MeshReceivesShadow(const MeshNode& node) {
    ShadowRenderer* shadows = Shadows();
    if (!shadows || !shadows->Active()) return false;
    ShadowReceiver receiver;
    receiver.Centre = node.Centre;
    receiver.Size = node.BoxSize;
    receiver.HasFades = node.HasFades();
    receiver.Zone = {node.GroupIndex, node.StateIndices[0], node.StateIndices[1]};
    return shadows->AnyCasterShadows(receiver);
}

void BeginMeshShadowReceiver(gfx::Device& device, const MeshNode& node) {
    if (ShadowRenderer* shadows = Shadows()) shadows->BeginReceiver(device, node.HasVertexColours);
}

void EndMeshShadowReceiver(gfx::Device& device) {
    if (ShadowRenderer* shadows = Shadows()) shadows->EndReceiver(device);
}

}  // namespace w9
