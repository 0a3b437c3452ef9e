// What a character's models show when they are drawn: which equipment parts its body wears and
// the flat colour of its silhouette.
#pragma once

#include <optional>

#include "model/actor/actor_type.h"

namespace w9 {

// Worn equipment as the part list numbers it: per kind, the entry of the worn item's type in the
// kind's model list (0: nothing worn, -1: worn but not listed).
struct WornEquipment {
    int BodyArmour = 0;
    int HeadArmour = 0;
    int Vest = 0;
    int Belt = 0;
    bool BackPack = false;
    int NightVision = 0;
    bool Female = false;
};

// Whether the part of an equipment kind and sub-kind shows on a character wearing this.
bool EquipmentShown(int kind, int subKind, const WornEquipment& worn);

enum class SilhouetteColour { Red, Yellow, Green };

// Red for an enemy of the local side or a character just pointed at, yellow for the main
// selected character, green for the others.
SilhouetteColour ChooseSilhouetteColour(bool enemy, bool flashing, bool mainSelected);

// A thing on the ground while the player looks for items to take (the take key held, or the
// pick-up or interact cursor): red while it still flies fast, yellow once it rests; none while
// nobody looks.
std::optional<SilhouetteColour> GroundObjectHighlight(bool lookingForItems, bool moving,
                                                      float speedSquared);

}  // namespace w9
