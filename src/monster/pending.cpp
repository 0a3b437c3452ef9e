// Neutral bodies of the characters' operations that are not written yet.
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

void FinishMainCharacterPlanning() {}
void ReselectMainCharacter() {}
bool LocalSideHasMembers() { return false; }
bool MainCharacterEyes(EyeState&) { return false; }

void UpdatePerception() {}
void UpdateCharacters(float, float) {}
void UpdateLocalSideMembers(float, float) {}
void TickCharacters(float) {}
void CountTimeInLevel(float) {}
void UpdateMemberStatusEffects(float) {}
void ResetOutsiderMarkers() {}
void SettleCharacters() {}
void FinishMovesInLoadedSector() {}
bool IsSelectedControlled() { return false; }
bool HasSelectedCharacter() { return false; }
void FollowHardPause(bool) {}
int CountEnemiesOfLocalSide() { return 0; }
bool MarkEnemySightings() { return false; }
bool EnemySeenOrNone() { return true; }
bool RemindOfEnemyPosition() { return false; }
void ProcessCharacterDeath(int) {}
void RemoveCharacter(int) {}
void FreeSquadMembers() {}
void ResetSides() {}
void ClearMainSelection() {}
void DeleteOutsiders() {}
void FreeGlobalCharacters() {}
void LoadCharacterTables() {}
void LoadCharacterPhrases() {}
std::optional<std::string> CharacterNameById(int) { return std::nullopt; }
void FreeCharacterTables() {}

void FreeActionList(ActionNode*) {}
Vector3 Monster::GetQueuedEndPosition() const { return m_Position; }
bool Monster::IsPointInSight(const Vector3&) const { return false; }
ActionList Monster::PlanMove(const Vector3&, int, bool, int) { return nullptr; }
bool Monster::AppendMoveTo(const Vector3&, int, int) { return false; }
void Monster::EnqueueActions(ActionList) {}
void Monster::CancelActions(bool) {}

}  // namespace w9
