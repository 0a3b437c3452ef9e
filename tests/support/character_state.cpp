#include "support/character_state.h"

#include <ios>
#include <sstream>

#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

std::string CharacterState(const Monster& character) {
    std::ostringstream out;
    out << std::hexfloat;
    auto vector = [&](const Vector3& v) { out << v.X << ' ' << v.Y << ' ' << v.Z << ' '; };
    out << character.Id().Value << ": ";
    vector(character.Position());
    vector(character.Orientation());
    out << int(character.CurrentPose()) << ' ' << int(character.CurWalkType()) << " aim "
        << int(character.CursorAimingType) << ' ' << int(character.CursorBurstType) << ' '
        << character.FireTuningBurst << ' ' << int(character.AimMode()) << ' '
        << character.FireDoneFlag << " marked " << character.HighlightTimer << " health "
        << character.Body().Health << " queue";
    for (const ActionNode& node : character.Actions()) {
        out << " [" << int(node.Kind()) << ' ' << node.Remaining << ' ';
        vector(node.Origin);
        vector(node.Destination);
        out << ']';
    }
    if (const Item* held = character.ItemInHand())
        out << " holds " << held->Type().Name << " rounds " << held->GetRounds();
    return out.str();
}

std::vector<std::string> EveryCharacterState() {
    std::vector<std::string> states;
    for (const Monster* character : Characters()->InOrder())
        states.push_back(CharacterState(*character));
    return states;
}

}  // namespace w9
