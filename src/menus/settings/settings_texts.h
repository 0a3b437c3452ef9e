// The numbers of the local texts that the settings tabs show.
#pragma once

#include "core/settings/local_strings.h"

namespace w9::settings_text {

// The names of the camera events 1 to 11 follow this one.
inline constexpr int FirstEventName = 31;
inline constexpr int KeyCommandsTitle = 48;
inline constexpr int EventTitle = 49;
// The names of the eleven difficulty options, then their descriptions.
inline constexpr int FirstOptionName = 50;
inline constexpr int FirstOptionDescription = 61;
inline constexpr int DifficultyTitle = 72;
inline constexpr int AutoSaveTitle = 73;
inline constexpr int FxVolumeHint = 74;
inline constexpr int MusicVolumeHint = 75;
inline constexpr int AmbientVolumeHint = 76;
inline constexpr int GammaHint = 77;
// Off, low, medium and full follow one another.
inline constexpr int ShadowOffHint = 78;
inline constexpr int HighlightsHint = 82;
inline constexpr int FilteringHint = 83;
inline constexpr int TextureQualityHint = 84;
inline constexpr int ShadowsUnsupported = 85;
inline constexpr int AfterRestart = 86;
inline constexpr int NotSaved = 90;
inline constexpr int EveryHourHint = 212;
inline constexpr int CombatStartHint = 213;
inline constexpr int CombatEndHint = 214;
inline constexpr int SoundTitle = 215;
inline constexpr int PictureTitle = 216;
inline constexpr int NoKey = 265;
inline constexpr int SlowMotionHint = 703;
inline constexpr int UnboundCommands = 1003;

}  // namespace w9::settings_text
