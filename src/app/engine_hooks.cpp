#include "app/engine_hooks.h"

#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "control/controller_mode.h"
#include "control/input/key_bindings.h"
#include "core/base/log.h"
#include "core/settings/config.h"
#include "level/loaded_levels.h"
#include "level/model_hidden.h"
#include "menus/console_window.h"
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
#include "scene/light_maps/level_light_maps.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/materials/model_highlights.h"
#include "scene/materials/shader_materials.h"
#include "scene/render/camera_view.h"
#include "scene/shadows/scene_shadows.h"
#include "world/console_variables.h"
#include "world/game_display.h"
#include "world/game_mode.h"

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

ShadowRenderer* Shadows() {
    GameDisplay* display = FindDisplay();
    return display ? display->Shadows() : nullptr;
}

}  // namespace

TextureResource* GameMeshHooks::LightMapTexture(int index) { return GetTimeOfDayLightmap(index); }

void GameMeshHooks::SelectLightsForBox(const BoundingBox& worldBox) {
    if (LightManager* lights = CurrentLightManager())
        lights->SelectHardwareLights(worldBox.Min, worldBox.Max);
}

bool GameMeshHooks::NightVisionMaterials() {
    TimeOfDayLightMaps* maps = CurrentLightMaps();
    return maps && maps->NightVisionOn && FindGameMode()->Is(ScreenId::MainHud);
}

bool GameMeshHooks::DrawWithShaderMaterial(MeshNode& node, std::vector<bool>& drawnSubsets) {
    return DrawNodeWithShaderMaterial(node, drawnSubsets);
}

bool GameMeshHooks::ReceivesShadow(const MeshNode& node) { return MeshReceivesShadow(node); }

void GameMeshHooks::BeginShadowReceiver(gfx::Device& device, const MeshNode& node) {
    BeginMeshShadowReceiver(device, node);
}

void GameMeshHooks::EndShadowReceiver(gfx::Device& device) { EndMeshShadowReceiver(device); }

Vector3 GameMeshHooks::CameraPosition() {
    return FindDisplay() ? CurrentCameraView().Eye : Vector3{};
}

std::uint32_t GameMeshHooks::SurfaceMaterialOf(std::string_view textureName) {
    return std::uint32_t(w9::SurfaceMaterialOf(textureName));
}

bool GameMeshHooks::DeferredTextureLoading() { return ConsoleVars().DeferredTexturesLoading != 0; }

bool GameModelHooks::IsShown(const ModelInstance& model) {
    GroundObject* object = GroundObjectOf(model);
    return !object || object->IsPickable();
}

gfx::TextureId GameModelHooks::Highlight(const ModelInstance& model) {
    EffectWorld* effects = CurrentEffectWorld();
    if (!effects) return {};
    std::optional<SilhouetteColour> colour;
    if (model.DrawnAsSilhouette()) {
        const Monster* character = CharacterOf(model);
        if (!character) return {};
        int local = LocalSideIndex();
        bool enemy = local >= 0 && SideRelation(local, character->SideIndex()) == Relation::Enemy;
        // A character just ordered to be shot at marks what it holds.
        bool flashing = !model.Actor && character->HighlightTimer > 0;
        colour = ChooseSilhouetteColour(enemy, flashing, character == MainSelectedCharacter());
    } else if (model.GroundObject) {
        GroundObject* object = GroundObjectOf(model);
        if (!object) return {};
        ControllerMode mode = CurrentControllerMode();
        bool looking = IsCommandKeyDown(KeyCommand::PickUp) || mode == ControllerMode::PickUp ||
                       mode == ControllerMode::Interact;
        colour = GroundObjectHighlight(looking, object->Moving, LengthSquared(object->Velocity));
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

bool GameModelHooks::ShowsEquipment(const ModelInstance& model, int kind, int subKind) {
    if (kind == 0) return true;
    const Monster* character = CharacterOf(model);
    return !character || ShowsEquipmentOf(*character, kind, subKind);
}

void GameModelHooks::SetMaterialOverride(int meshKind) {
    if (ShaderMaterials* materials = CurrentShaderMaterials()) materials->SetOverride(meshKind);
}

void GameModelHooks::SetShadowCasterConstants(gfx::Device& device, const Matrix4& world) {
    if (ShadowRenderer* shadows = Shadows()) shadows->SetCasterConstants(device, world);
}

bool GameModelHooks::MainViewShown() { return FindGameMode()->Is(ScreenId::MainHud); }

int GameModelHooks::ShadowDetail() {
    ShadowRenderer* shadows = Shadows();
    return shadows ? shadows->Detail() : 0;
}

EngineHooks::EngineHooks() {
    SetLogConsole([](std::string_view line, ConsoleColour colour) {
        if (Console* console = FindConsole())
            console->PrintLine(line, colour == ConsoleColour::Red ? 0xFFFF0000u : 0xFFFFFFFFu);
    });
    if (Config* config = Installed<Config>::Find()) {
        config->Hooks.MusicEnabledChanged = [](bool on) {
            if (MusicManager* music = CurrentMusicManager()) music->SetEnabled(on);
        };
    }
}

EngineHooks::~EngineHooks() {
    if (Config* config = Installed<Config>::Find()) config->Hooks.MusicEnabledChanged = {};
    SetLogConsole({});
}

}  // namespace w9
