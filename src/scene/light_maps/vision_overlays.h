// How the picture follows the eyes of the main selected character: damaged eyes wash it out in
// white, a blinding head injury tints it red, and a night-vision device turns it green through a
// full-screen tint and the green light maps.
#pragma once

#include <optional>
#include <vector>

#include "core/math/colour.h"

namespace w9 {

// What the overlays read of the main selected character.
struct EyeState {
    float VisionFactor = 1;  // 1 unhurt, halved by hits to the eyes, 0 blinded
    bool Blinded = false;
    bool NightVisionDevice = false;  // an active night-vision device
};

inline constexpr Argb NightVisionTint = MakeArgb(60, 0, 255, 0);
inline constexpr Argb BlindedTint = MakeArgb(60, 255, 0, 0);

// The white of damaged eyes: 0 at a vision factor of 0.8 and above, 255 at 0.
int DamagedEyesAlpha(float visionFactor);

class VisionOverlays {
public:
    // The frame's decision on the main HUD (none: no main selected character). Returns the
    // full-screen tints to draw, in order: damaged eyes, blinded, night vision.
    std::vector<Argb> Update(const std::optional<EyeState>& eyes);

    bool NightVisionOn() const { return m_NightVision; }
    // Whether the last update switched night vision: the painted light maps are restored for
    // repainting and the sky's dome recolours.
    bool NightVisionChanged() const { return m_Changed; }
    int EyeAlpha() const { return m_EyeAlpha; }
    // Switches night vision as an update would; answers whether that changed it.
    bool SetNightVision(bool on);
    // A new level: night vision off, the eyes' white opaque.
    void Reset();

private:
    bool m_NightVision = false;
    bool m_Changed = false;
    int m_EyeAlpha = 255;
};

}  // namespace w9
