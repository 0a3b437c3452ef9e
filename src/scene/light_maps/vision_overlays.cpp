#include "scene/light_maps/vision_overlays.h"

namespace w9 {

int DamagedEyesAlpha(float visionFactor) {
    if (visionFactor >= 0.8f) return 0;
    return static_cast<int>((0.8f - visionFactor) * 318.75f);
}

std::vector<Argb> VisionOverlays::Update(const std::optional<EyeState>& eyes) {
    std::vector<Argb> tints;
    bool wanted = false;
    if (eyes) {
        wanted = eyes->NightVisionDevice;
        if (eyes->VisionFactor < 0.8f) {
            m_EyeAlpha = DamagedEyesAlpha(eyes->VisionFactor);
            tints.push_back(MakeArgb(std::uint8_t(m_EyeAlpha), 255, 255, 255));
        }
        if (eyes->Blinded) {
            tints.push_back(BlindedTint);
            wanted = false;
        }
    }
    SetNightVision(wanted);
    if (m_NightVision) tints.push_back(NightVisionTint);
    return tints;
}

bool VisionOverlays::SetNightVision(bool on) {
    m_Changed = on != m_NightVision;
    m_NightVision = on;
    return m_Changed;
}

void VisionOverlays::Reset() {
    m_NightVision = false;
    m_Changed = false;
    m_EyeAlpha = 255;
}

}  // namespace w9
