// The game's vision overlays: the main selected character's eyes decide the tints queued on the
// overlay and whether the light maps and the sky show night vision.
#include <array>
#include <memory>

#include "core/base/installed.h"
#include "monster/selection.h"
#include "platform/gfx/device.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/light_maps/vision_overlays.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Night vision has just been switched: the painted light maps come back whole to be painted
// again in the other table, and the sky's dome takes the other colours at its next update.
void ApplyNightVisionSwitch(const VisionOverlays& overlays) {
    if (LightManager* lights = CurrentLightManager()) lights->RestorePainting(true);
    if (TimeOfDayLightMaps* maps = CurrentLightMaps())
        maps->NightVisionOn = overlays.NightVisionOn();
    if (SkySystem* sky = CurrentSky()) sky->Dome().RequestRecolour();
}

TextureResource* Tint(GameVision& vision, gfx::Device& device, std::size_t slot, Argb colour) {
    std::unique_ptr<TextureResource>& tint = vision.Tints[slot];
    if (!tint) {
        tint = std::make_unique<TextureResource>();
        tint->Own(device, device.CreateTexture({.Width = 1, .Height = 1}));
        tint->Width = tint->Height = tint->SourceWidth = tint->SourceHeight = 1;
        tint->Pinned = true;
    }
    gfx::PixelView<gfx::Color> pixels = device.EditPixels(tint->Texture);
    if (pixels && pixels.Pixels[0] != colour) pixels.Pixels[0] = colour;
    return tint.get();
}

}  // namespace

GameVision::GameVision() = default;
GameVision::~GameVision() = default;

void SetNightVision(bool on) {
    GameVision* vision = FindGameVision();
    if (vision && vision->Overlays.SetNightVision(on)) ApplyNightVisionSwitch(vision->Overlays);
}

void ResetVisionOverlays() {
    if (GameVision* vision = FindGameVision()) vision->Overlays.Reset();
}

void UpdateVisionOverlays() {
    GameDisplay* display = FindDisplay();
    GameVision* vision = FindGameVision();
    if (!display || !vision || !FindGameMode()->Is(ScreenId::MainHud)) return;
    EyeState eyes;
    std::optional<EyeState> state;
    if (MainCharacterEyes(eyes)) state = eyes;
    std::vector<Argb> tints = vision->Overlays.Update(state);
    if (vision->Overlays.NightVisionChanged()) ApplyNightVisionSwitch(vision->Overlays);
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    gfx::Device& device = display->Device();
    float width = float(display->ScreenWidth()), height = float(display->ScreenHeight());
    for (Argb tint : tints) {
        std::size_t slot = tint == NightVisionTint ? 2 : (tint == BlindedTint ? 1 : 0);
        overlay->QueueSpriteScaled(Tint(*vision, device, slot, tint), 0, 0, width, height);
    }
}

}  // namespace w9
