// The game's shader materials and model hooks: the frame's camera, clock and settings handed to
// the materials, and the override and shadow constants that models set while they draw.
#include <memory>
#include <optional>

#include "control/controller_mode.h"
#include "control/input/key_bindings.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "items/container.h"
#include "items/model_map.h"
#include "level/model_hidden.h"
#include "model/model_instance.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "physics/ground_object.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/world/shadow_renderer.h"
#include "scene/effects/effect_world.h"
#include "scene/materials/model_highlights.h"
#include "scene/materials/shader_materials.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

// The ground object a model (or a model it hangs from) shows, or null.
GroundObject* GroundObjectOf(const ModelInstance& model) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return nullptr;
    for (const ModelInstance* at = &model; at; at = at->Parent()) {
        if (!at->GroundObject) continue;
        std::int32_t id = std::int32_t(at->GroundObject) - 1;
        for (const GroundObjectList* list : {&lists->GroundObjects, &lists->PlacedCharges}) {
            PhysicsBody* body = list->FindById(id);
            if (body && body->IsGroundObject()) return static_cast<GroundObject*>(body);
        }
        return nullptr;
    }
    return nullptr;
}

// The character a model belongs to: its own owner, or for a model hung on a character's body
// the body's owner.
const Monster* CharacterOf(const ModelInstance& model) {
    std::uint32_t tag = model.OwnerCharacter;
    if (!tag && model.Parent()) tag = model.Parent()->OwnerCharacter;
    return tag ? FindMonsterById(OwnerCharacterOf(tag)) : nullptr;
}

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

class SceneModelHooks final : public ModelHooks {
public:
    // Things on the ground show once the player's people have seen them.
    bool IsShown(const ModelInstance& model) override {
        GroundObject* object = GroundObjectOf(model);
        return !object || object->IsPickable();
    }
    // A character's model that is drawn though hidden shows as a flat silhouette; a thing on
    // the ground lights up while the player looks for items to take.
    gfx::TextureId Highlight(const ModelInstance& model) override {
        EffectWorld* effects = CurrentEffectWorld();
        if (!effects) return {};
        std::optional<SilhouetteColour> colour;
        if (model.DrawnAsSilhouette()) {
            const Monster* character = CharacterOf(model);
            if (!character) return {};
            int local = LocalSideIndex();
            bool enemy =
                local >= 0 && SideRelation(local, character->SideIndex()) == Relation::Enemy;
            // A character just ordered to be shot at marks what it holds.
            bool flashing = !model.Actor && character->HighlightTimer > 0;
            colour = ChooseSilhouetteColour(enemy, flashing, character == MainSelectedCharacter());
        } else if (model.GroundObject) {
            GroundObject* object = GroundObjectOf(model);
            if (!object) return {};
            ControllerMode mode = CurrentControllerMode();
            bool looking = IsCommandKeyDown(KeyCommand::PickUp) || mode == ControllerMode::PickUp ||
                           mode == ControllerMode::Interact;
            colour =
                GroundObjectHighlight(looking, object->Moving, LengthSquared(object->Velocity));
        }
        if (!colour) return {};
        const EffectPictures& pictures = effects->Pictures();
        switch (*colour) {
            case SilhouetteColour::Red: return TextureOf(pictures.Red);
            case SilhouetteColour::Yellow: return TextureOf(pictures.Yellow);
            case SilhouetteColour::Green: return TextureOf(pictures.Green);
        }
        return {};
    }
    bool ShowsEquipment(const ModelInstance& model, int kind, int subKind) override {
        if (kind == 0) return true;
        const Monster* character = CharacterOf(model);
        return !character || ShowsEquipmentOf(*character, kind, subKind);
    }
    void SetMaterialOverride(int meshKind) override {
        if (ShaderMaterials* materials = CurrentShaderMaterials()) materials->SetOverride(meshKind);
    }
    void SetShadowCasterConstants(gfx::Device& device, const Matrix4& world) override {
        if (ShadowRenderer* shadows = Shadows()) shadows->SetCasterConstants(device, world);
    }
    bool MainViewShown() override { return FindGameMode()->Is(ScreenId::MainHud); }
    int ShadowDetail() override {
        ShadowRenderer* shadows = Shadows();
        return shadows ? shadows->Detail() : 0;
    }

private:
    static ShadowRenderer* Shadows() {
        GameDisplay* display = FindDisplay();
        return display ? display->Shadows() : nullptr;
    }
};

std::unique_ptr<ShaderMaterials> g_Materials;
SceneModelHooks g_ModelHooks;

}  // namespace

bool ShowsEquipmentOf(const Monster& character, int kind, int subKind) {
    return kind == 0 || EquipmentShown(kind, subKind, WornBy(character));
}

ShaderMaterials* CurrentShaderMaterials() { return g_Materials.get(); }

void CreateShaderMaterials() {
    g_Materials = std::make_unique<ShaderMaterials>();
    InstallModelHooks(&g_ModelHooks);
}

void DeleteShaderMaterials() {
    InstallModelHooks(nullptr);
    g_Materials.reset();
}

bool DrawNodeWithShaderMaterial(MeshNode& node, std::vector<bool>& drawnSubsets) {
    GameDisplay* display = FindDisplay();
    if (!g_Materials || !display) return false;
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
    return g_Materials->Apply(device, node, drawnSubsets, frame);
}

}  // namespace w9
