#include "scene/materials/model_highlights.h"

namespace w9 {

namespace {

// Above this squared speed a thing on the ground is still flying.
constexpr float FastGroundObjectSpeedSquared = 0.4f;

}  // namespace

bool EquipmentShown(int kind, int subKind, const WornEquipment& worn) {
    switch (EquipmentKind(kind)) {
        case EquipmentKind::None: return true;
        case EquipmentKind::BodyArmour: return worn.BodyArmour == subKind;
        case EquipmentKind::HeadArmour: return !worn.Female && worn.HeadArmour == subKind;
        // A vest is hidden under body armour.
        case EquipmentKind::Vest: return worn.BodyArmour == 0 && worn.Vest == subKind;
        case EquipmentKind::Belt: return worn.Belt == subKind;
        case EquipmentKind::BackPack: return worn.BackPack ? subKind >= 1 : subKind == 0;
        case EquipmentKind::NightVision: return worn.NightVision == subKind;
    }
    return false;
}

SilhouetteColour ChooseSilhouetteColour(bool enemy, bool flashing, bool mainSelected) {
    if (enemy || flashing) return SilhouetteColour::Red;
    return mainSelected ? SilhouetteColour::Yellow : SilhouetteColour::Green;
}

std::optional<SilhouetteColour> GroundObjectHighlight(bool lookingForItems, bool moving,
                                                      float speedSquared) {
    if (!lookingForItems) return std::nullopt;
    return moving && speedSquared > FastGroundObjectSpeedSquared ? SilhouetteColour::Red
                                                                 : SilhouetteColour::Yellow;
}

}  // namespace w9
