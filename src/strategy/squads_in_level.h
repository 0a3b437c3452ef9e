// The computer sides' squads of the strategic map as characters of the loaded level: a squad that
// stands in the sector becomes a patrol of soldiers with roles and kits, placed at the sector's
// entry and made one AI group; the record of the squad in the level turns their deaths back into
// losses of the squad on the map.
#pragma once

#include <cstdint>
#include <vector>

#include "strategy/level_squad_records.h"
#include "world/monster_id.h"

namespace w9 {

class Random;
struct ExitPoint;
struct StratAISquad;

enum class PatrolRole : int { Fighter = 0, Sniper = 1, Grenadier = 2, Medic = 3, Commander = 4 };

// No more characters are brought into a level by the squads than this, unless a squad must come.
inline constexpr int MaxSquadCharactersInLevel = 30;
// A side with fewer fighting characters in the level than this brings its squads in anyway.
inline constexpr int MinSideCharactersInLevel = 6;
// The quality of the soldiers that squads bring (0 to 2).
inline constexpr int SquadPatrolQuality = 2;

// The roles of a patrol of n soldiers of the quality: a commander from 7 soldiers, a medic too
// from 8, snipers and grenadiers while the skill drawn for the patrol lasts, fighters for the rest.
std::vector<PatrolRole> ChoosePatrolRoles(int n, int quality, Random& random);

// The kit file of a role.
const char* PatrolInventoryFile(PatrolRole role);

// Makes the soldiers of the roles for the strategic side slot and its squad (-1 none) on the
// level's computer side, places them around the exit point (else at the sector's entry of the
// kind) and makes them an AI group of the behaviour. With a squad they join its record in the
// level. The characters made.
std::vector<MonsterId> GeneratePatrol(const std::vector<PatrolRole>& roles, int quality,
                                      int sideIndex, int squadId, int entryKind, int behaviour,
                                      const ExitPoint* exit = nullptr);

// The squad's record in the level, or null.
LevelSquadRecord* FindSquadRecord(int sideIndex, int squadId);
// The record that lists the character, or null.
LevelSquadRecord* FindSquadRecordOf(std::int32_t character);

// Whether a squad goes into the sector even when it meets the player there: once the war has
// started, into a random location, after the player attacked it, or into another side's sector
// that its order (or the order it waits for) attacks or defends.
bool SquadWillEnterSector(const StratAISquad& squad, int sectorId);

// Brings a squad standing in the loaded sector into the level as soldiers; false when it is
// there already or no soldier could be made. A squad entering comes in by the unsafe exit nearest
// to where it comes from and is announced to the quests ("<side> patrol entered to <sector>").
// Unless the test is skipped, a squad hostile to the player comes in only when it would enter the
// sector anyway.
bool BringSquadIntoLevel(StratAISquad& squad, bool withEntry, int entryKind, bool skipTest);
// A squad reaching the loaded sector on the map walks into the level; a hostile one tells the
// player and brings him back to the level.
bool EnterLoadedSector(StratAISquad& squad);
// The squad's soldiers leave the level and go, and the squad is back on the map; false when it
// had none there.
bool RemoveSquadFromLevel(StratAISquad& squad);
// Brings the squads of the side of that global code standing in the loaded sector into the level,
// as many as the level's limit of fighting characters lets in, and any squad the player attacked.
void BringSideSquadsIntoLevel(int globalCode);

// The loaded sector's computer squads take their own part in the level again: each squad the
// player had fought clears its link's combat, each standing in the sector as soldiers goes back
// to the map. Runs when the last of the player's squads has left the sector.
void ReleaseSquadsOfLoadedSector();
// Brings the computer squads standing in the loaded sector into the level, within the level's
// limit of fighting characters; a squad with more soldiers in the level than its strength loses
// the surplus. With bringAll the squads that have left the sector take their soldiers out. An
// ambushed player finds the squads placed for the ambush.
void SyncSquadsWithLevel(bool bringAll, bool ambushed);

// The player's people and the soldiers of a squad's record started fighting: the quests hear it
// once ("Combat with squad started <side code>"), the squad is the one the player fights and is
// marked attacked by the player.
void OnSquadCombatStarted(LevelSquadRecord& record);
// Whether a fight between the two characters is the player's fight with a squad of the level;
// when it is, the squad's combat starts.
void ReportSquadFight(std::int32_t victim, std::int32_t attacker);

// A character of a squad's record died or left: it leaves the record, and with lose its squad on
// the map loses a member. An emptied record goes; "Squad N destroyed" is posted when the player
// fought the squad and no strength is left.
void OnSquadMemberDied(std::int32_t character, bool lose);

}  // namespace w9
