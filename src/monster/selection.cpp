#include "monster/selection.h"

#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

// Held by id, so that a main character that died or left the level resolves to none.
MonsterId g_MainSelected;

}  // namespace

Monster* MainSelectedCharacter() { return FindMonsterById(g_MainSelected); }

bool HasSelectedCharacter() { return MainSelectedCharacter() != nullptr; }

void SelectAsMainCharacter(int character) {
    Monster* chosen = FindMonsterById(MonsterId{character});
    if (!chosen || chosen->IsDead() || !chosen->IsLocalSide()) return;
    g_MainSelected = chosen->Id();
    chosen->SetSelected(true);
    chosen->ApplySelectionHighlight();
}

void ClearMainSelection() { g_MainSelected = MonsterId{}; }

}  // namespace w9
