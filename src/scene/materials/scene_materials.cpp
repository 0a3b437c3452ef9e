// The game's shader materials: the frame's camera, clock and settings handed to the materials;
// and which of a character's equipment shows on its model.
#include <memory>
#include <optional>

#include "core/base/installed.h"
#include "core/settings/config.h"
#include "items/container.h"
#include "items/model_map.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "platform/gfx/device.h"
#include "render/world/shadow_renderer.h"
#include "scene/materials/model_highlights.h"
#include "scene/materials/shader_materials.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

// The entry a worn item takes in its kind's list of the model map: 0 for an empty place, -1 for
// a type the map does not list.
int WornEntry(ItemContainer& inventory, PocketKind place, ModelMapList list) {
    Pocket* pocket = inventory.FindPocket(place);
    if (!pocket || pocket->Empty()) return 0;
    return GameModelMap().EntryOf(list, &pocket->Items().front().Held->Type().Name);
}

WornEquipment WornBy(const Monster& character) {
    WornEquipment worn;
    worn.Female = character.GetSex() == 1;
    ItemContainer* inventory = character.Inventory();
    if (!inventory) return worn;
    if (character.GetBodyArmour()) worn.BodyArmour = -1;
    worn.HeadArmour = WornEntry(*inventory, PocketKind::Head, ModelMapList::HeadArmour);
    worn.Vest = WornEntry(*inventory, PocketKind::Vest, ModelMapList::Vest);
    worn.Belt = WornEntry(*inventory, PocketKind::Belt, ModelMapList::Belt);
    worn.BackPack = WornEntry(*inventory, PocketKind::BagPin, ModelMapList::BackPack) != 0;
    worn.NightVision = WornEntry(*inventory, PocketKind::Face, ModelMapList::NightVision);
    return worn;
}

}  // namespace

bool ShowsEquipmentOf(const Monster& character, int kind, int subKind) {
    return kind == 0 || EquipmentShown(kind, subKind, WornBy(character));
}

bool DrawNodeWithShaderMaterial(MeshNode& node, std::vector<bool>& drawnSubsets) {
    GameDisplay* display = FindDisplay();
    ShaderMaterials* materials = CurrentShaderMaterials();
    if (!materials || !display) return false;
    gfx::Device& device = display->Device();
    // Drawn inside the frame's scene pass, in the frame's view.
    const CameraView& view = CurrentCameraView();
    ShaderMaterialFrame frame;
    frame.View = view.View;
    frame.Projection = view.Projection;
    frame.Camera = view.Eye;
    GameTimer* timer = FindGameTimer();
    frame.GameFrameTime = timer ? timer->GameFrameTime() : 0;
    frame.Highlights = Installed<Config>::Get().Highlights;
    return materials->Apply(device, node, drawnSubsets, frame);
}

}  // namespace w9
