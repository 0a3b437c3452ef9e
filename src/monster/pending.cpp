// Neutral bodies of the characters' operations that are not written yet.
#include "monster/actions/action_queue.h"
#include "monster/character_passes.h"
#include "monster/display/path_display.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

bool MainCharacterEyes(EyeState&) { return false; }

void CountTimeInLevel(float) {}
void UpdateMemberStatusEffects(float) {}
void ResetOutsiderMarkers() {}
void FinishMovesInLoadedSector() {}
void LoadCharacterTables() {}
void LoadCharacterPhrases() {}
void FreeCharacterTables() {}

// Presence.
void MonsterPresence::SetManualZone(int zone, int floor) {
    m_ManualZone = zone;
    m_ManualFloor = floor;
}

// Appearance.
int MonsterAppearance::GetSex() const { return 0; }
void MonsterAppearance::LoadDummyPictures(std::string_view) {}

// Allegiance.
void MonsterAllegiance::ProvokeNeutral(const Monster&) {}

// Queue.

// Executor.
void ActionExecutor::UpdateAreaPoll(float, float) {}

// Motion.

// Animation.

// Orders.

// Weapon.
bool MonsterWeapon::WeaponForbidsRunning() const { return false; }
int MonsterWeapon::LauncherFirstByte() const { return 0; }

// Combat.

// Vitals.
float MonsterVitals::ArmCondition() const { return 1; }
bool MonsterVitals::TryWakeUp() {
    m_Body.Sleeping = false;
    return true;
}

// Perception.

// Planning.

// Skills.
float MonsterSkills::LevelFactor() const { return 1; }

// Display.

}  // namespace w9
