#include "scene/materials/model_highlights.h"

namespace w9 {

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

}  // namespace w9
