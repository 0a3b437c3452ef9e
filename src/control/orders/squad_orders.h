// Settings the player gives the whole selection at once (aim and fire mode, weapons raised, pose
// and gait, stop) and the squad number keys. The HUD's buttons and keys call them.
#pragma once

#include <vector>

#include "control/controller_mode.h"
#include "monster/actions/action_records.h"
#include "monster/pose.h"

namespace w9 {

class Monster;

// The members of the local side by their squad numbers, the numbers on their portraits: by
// ascending id from 1, the fallen keeping theirs.
std::vector<Monster*> SquadInNumberOrder();
// The squad number of a member of the local side; 0 for another character.
int SquadNumberOf(const Monster& character);
// The member of the local side with that squad number (1 and up) becomes the main selected one;
// a second press within half a second centres the view on it. Nothing while an item or a window
// is carried.
void SelectSquadNumber(int number, ControllerMode mode);
void SelectNextSquadNumber(ControllerMode mode);
// Every member of the local side with an empty queue chooses its aim in the mode.
void SetAimModeForIdleSquad(FireMode aimMode);
// The selected members aim in the mode (None: each chooses its own).
void ApplyFireModeToSelected(FireMode aimMode);
// The selected members (or all) raise the firearms in their hands.
void RaiseWeaponsOfSelected(bool all);
void SetPoseForSelected(Pose pose, MoveMode mode, bool all);
void StopSelected(bool all);

}  // namespace w9
