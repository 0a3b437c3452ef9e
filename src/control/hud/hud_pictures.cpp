#include "control/hud/hud_pictures.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "control/player_input.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

const HudPictureSet NoPictures;

constexpr std::string_view FireModeWords[FireModeCount] = {"Snap", "Rough", "Aim", "Launcher"};
constexpr std::string_view FireModeSuffixes[FireModeStates] = {"", "Hl", "S_O", "S"};

// Colour-keyed: black is transparent.
TextureResource* Plain(std::string_view name) { return GetTexture(name, {}, true); }

void LoadFireModePictures(HudPictureSet& set) {
    for (int mode = 0; mode < FireModeCount; ++mode) {
        for (int state = 0; state < FireModeStates; ++state) {
            std::string name = fmt::format("bmp\\HUD\\FireTrigger\\{}{}.w9b", FireModeWords[mode],
                                           FireModeSuffixes[state]);
            set.FireMode[mode][state] = Plain(name);
        }
    }
}

}  // namespace

const HudPictureSet& HudPictures() {
    const HudPictureSet* set = FindHudPictures();
    return set ? *set : NoPictures;
}

HudPictureSet LoadHudPictures() {
    HudPictureSet set;
    // Taken when the camera link is first drawn, from the pictures of the running game.
    set.LinkBack = nullptr;
    set.FitsFrame = GetBmpTexture("FitsFrame.w9b", "HUD\\NewShop\\");
    set.HintTop = Plain("bmp\\HUD\\Hint\\Top.tga");
    set.HintBottom = Plain("bmp\\HUD\\Hint\\Bottom.tga");
    set.HintMiddle = Plain("bmp\\HUD\\Hint\\Middle.tga");
    set.CorpseMarker = Plain("bmp\\HUD\\Monsters\\Corpse.tga");
    set.EnemyFrame = Plain("bmp\\HUD\\Main\\EnemyFrame.w9b");
    set.GreyEnemyFrame = Plain("bmp\\HUD\\Main\\GreyEnemyFrame.w9b");
    set.PoseSliderArrow = Plain("bmp\\HUD\\Main\\PoseSliderArrow.w9b");
    constexpr std::string_view Levels[IndicatorLevels] = {"Red", "Yellow", "Green"};
    for (int i = 0; i < IndicatorLevels; ++i) {
        set.EyeIndicator[i] = Plain(fmt::format("bmp\\HUD\\Main\\Eye{}.w9b", Levels[i]));
    }
    for (int i = 0; i < IndicatorLevels; ++i) {
        set.EarIndicator[i] = Plain(fmt::format("bmp\\HUD\\Main\\Ear{}.w9b", Levels[i]));
    }
    set.MercFaceFrame = Plain("bmp\\HUD\\Main\\MercFaceFrame.w9b");
    set.SelectedMercFrame = Plain("bmp\\HUD\\Main\\SelectedMercFrame.w9b");
    set.CameraIndicator = Plain("bmp\\HUD\\Main\\CamInd.w9b");
    set.TriggerDisabled = Plain("bmp\\HUD\\FireTrigger\\FT_Disabled.w9b");
    LoadFireModePictures(set);
    set.TriggerBottom = GetBmpTexture("ft_bottom.w9b", "HUD\\FireTrigger\\");
    set.TriggerBarLine = GetBmpTexture("FT_TBarLine.w9b", "HUD\\FireTrigger\\");
    set.TriggerTop = GetBmpTexture("ft_top.w9b", "HUD\\FireTrigger\\");
    set.FireType[0] = Plain("bmp\\HUD\\Main\\FTSingle.w9b");
    set.FireType[1] = Plain("bmp\\HUD\\Main\\FTDouble.w9b");
    set.FireType[2] = Plain("bmp\\HUD\\Main\\FTShortAuto.w9b");
    set.FireType[3] = Plain("bmp\\HUD\\Main\\FTAuto.w9b");
    set.FireType[5] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_launcher.w9b");
    set.FireType[6] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_bayonet.w9b");
    set.FireType[4] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_shotgun.w9b");
    set.AimKind[1] = Plain("bmp\\HUD\\Main\\FTSnap.w9b");
    set.AimKind[2] = Plain("bmp\\HUD\\Main\\FTRough.w9b");
    set.AimKind[3] = Plain("bmp\\HUD\\Main\\FTAimed.w9b");
    set.AimKind[4] = Plain("bmp\\HUD\\Main\\FTOptic.w9b");
    set.AimKind[5] = Plain("bmp\\HUD\\Main\\FTLauncher.w9b");
    // The two throws share one picture.
    set.QuickAction[0] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_throw.w9b");
    set.QuickAction[1] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_throw.w9b");
    set.QuickAction[2] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_RPG.w9b");
    set.QuickAction[3] = Plain("bmp\\HUD\\FireTrigger\\FT_RUN_H2H.w9b");
    set.LoadingBar = Plain("bmp\\HUD\\NewStratMap\\LoadingProgressBar.w9b");
    for (int i = 0; i < EnteringFrameCount; ++i) {
        set.EnteringFrames[i] = Plain(fmt::format("bmp\\HUD\\NewStratMap\\Entering{}.w9b", i));
    }
    return set;
}

}  // namespace w9
