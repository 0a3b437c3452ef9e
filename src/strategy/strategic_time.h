// The strategic world as the clock and the frame routines drive it.
#pragma once

#include <string>

namespace w9 {

// Game seconds in one strategic time unit, the unit of every strategic rate.
inline constexpr float StrategicTimeUnit = 10000.0f;

bool StrategicWorldExists();
void UpdateStrategicWorld(float gameFrameTime);
// 9:00 has passed: the quest event "Day passed", and the characters' daily records start again.
void OnDayPassed();
// Leaving the level for the strategic map: with no level left, the map shows the whole world.
void ShowWholeMapWhenNoLevel();
// "Media.pack\\" and the sector's name: where its level lies.
std::string SectorPackPath(int sector);
void ClearStrategicGame();
// The strategic world reads "WorldINI\\World.ini" again.
void ReloadStrategicWorld();
// The player's own character is in the sector actors list and alive.
bool IsHeroAlive();
// A squad of the player stands in the sector of the loaded level.
bool IsPlayerSquadInLoadedSector();

// World set-up and shutdown: the strategic world (which reads "WorldINI\\World.ini"), the
// sector map's parameters and its strategic object.
void CreateStrategicWorld();
void CreateSectorMapParams();
void CreateSectorMapObject();
void DeleteSectorMapObject();
void DeleteStrategicWorld();
void DeleteSectorMapParams();

}  // namespace w9
