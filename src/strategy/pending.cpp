// Neutral bodies of the strategic world's operations that are not written yet.
#include "strategy/strategic_time.h"

namespace w9 {

bool StrategicWorldExists() { return false; }
void AdvanceStrategicWorld(float) {}
void OnDayPassed() {}
void ShowWholeMapWhenNoLevel() {}
std::string SectorPackPath(int) { return {}; }
void ClearStrategicGame() {}
void ReloadStrategicWorld() {}
bool IsHeroAlive() { return true; }
bool IsPlayerSquadInLoadedSector() { return true; }
void CreateStrategicWorld() {}
void CreateSectorMapParams() {}
void CreateSectorMapObject() {}
void DeleteSectorMapObject() {}
void DeleteStrategicWorld() {}
void DeleteSectorMapParams() {}

}  // namespace w9
