#include "level/model_hidden.h"

#include "model/model_instance.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"

namespace w9 {

std::uint32_t OwnerCharacterTag(MonsterId character) {
    return character.IsValid() ? static_cast<std::uint32_t>(character.Value) + 1 : 0;
}

MonsterId OwnerCharacterOf(std::uint32_t tag) {
    return tag == 0 ? MonsterId{} : MonsterId{static_cast<std::int32_t>(tag - 1)};
}

bool ShownToLocalPlayer(int localSide, int characterSide, bool friendly, bool seenByLocalSide) {
    if (localSide < 0 || localSide >= MaxSides) return true;
    return localSide == characterSide || friendly || seenByLocalSide;
}

void UpdateMonsterModelHidden(const Monster& character, ModelInstance& model) {
    int local = LocalSideIndex();
    bool seen = local >= 0 && local < MaxSides && character.VisibleToSide(local);
    bool friendly = local >= 0 && SideRelation(local, character.SideIndex()) == Relation::Friend;
    model.Visible = ShownToLocalPlayer(local, character.SideIndex(), friendly, seen);
}

}  // namespace w9
