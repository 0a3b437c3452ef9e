// The small pictures that several parts of the HUD share: the fire trigger's mode, type, aim and
// quick-action pictures, the portrait and enemy frames, the eye and ear indicators, the pose
// arrow, the camera indicator, the tooltip frame, the corpse marker, the fitting-item frame and
// the loading strip. They are loaded with the world's contents and kept as long as those.
#pragma once

#include <array>

namespace w9 {

class TextureResource;

inline constexpr int FireModeCount = 4;   // snap, rough, aimed, launcher
inline constexpr int FireModeStates = 4;  // plain, lit, selected and lit, selected
inline constexpr int FireTypeCount = 7;
inline constexpr int AimKindCount = 6;
inline constexpr int QuickActionCount = 4;
inline constexpr int IndicatorLevels = 3;  // red, yellow, green
inline constexpr int EnteringFrameCount = 4;

struct HudPictureSet {
    std::array<std::array<TextureResource*, FireModeStates>, FireModeCount> FireMode{};
    // The local text ids of the names of aim kinds 1 to 4 (index 0 unused).
    std::array<int, 5> FireModeNameText{};
    TextureResource* TriggerDisabled = nullptr;
    TextureResource* TriggerAttachment = nullptr;
    TextureResource* TriggerBottom = nullptr;
    TextureResource* TriggerBarLine = nullptr;
    TextureResource* TriggerTop = nullptr;
    TextureResource* EnemyFrame = nullptr;
    TextureResource* GreyEnemyFrame = nullptr;
    TextureResource* LinkBack = nullptr;
    TextureResource* MercFaceFrame = nullptr;
    TextureResource* SelectedMercFrame = nullptr;
    TextureResource* PoseSliderArrow = nullptr;
    TextureResource* CameraIndicator = nullptr;
    std::array<TextureResource*, IndicatorLevels> EyeIndicator{};
    std::array<TextureResource*, IndicatorLevels> EarIndicator{};
    std::array<TextureResource*, FireTypeCount> FireType{};
    // Aim kind 0 has no picture.
    std::array<TextureResource*, AimKindCount> AimKind{};
    std::array<TextureResource*, QuickActionCount> QuickAction{};
    TextureResource* FitsFrame = nullptr;
    TextureResource* HintTop = nullptr;
    TextureResource* HintBottom = nullptr;
    TextureResource* HintMiddle = nullptr;
    TextureResource* CorpseMarker = nullptr;
    TextureResource* LoadingBar = nullptr;
    std::array<TextureResource*, EnteringFrameCount> EnteringFrames{};
};

// The world's set, null before world set-up and after shutdown.
HudPictureSet* FindHudPictures();
// The world's set, or an empty one without it.
const HudPictureSet& HudPictures();

// A set with every picture loaded.
HudPictureSet LoadHudPictures();

}  // namespace w9
