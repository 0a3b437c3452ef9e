// The orders a click gives the selected mercenaries, as the controller's modes call them: moves
// and turns, fire, throws and mines, using objects, picking up, healing, hand-to-hand, the
// rubber-band selection, the carried item and the context menu. Each reads the point or the
// character under the cursor from the controller.
#pragma once

#include "control/controller_mode.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class ControllerHost;
class PlayerController;
struct CheckPoint;
struct Vector3;

void OrderMove(PlayerController& controller, bool run);
void OrderTurnToCursor(PlayerController& controller);
// An Alt+click: a step to the next navigation point, round a corner, aside or back; true when
// the click was used. With navigationOnly only the navigation-point steps are tried.
bool StepOrTurn(PlayerController& controller, bool navigationOnly);
// The first navigation point of a way from start to goal, for the main selected character, when
// the straight way between them is blocked; null when it is clear or no way is found.
const CheckPoint* FindFirstWaypoint(const Vector3& start, const Vector3& goal);
void OrderFire(PlayerController& controller);
void StepOutAndFire(PlayerController& controller);
void SetPreparedAimPoint(PlayerController& controller);
void OrderAimedFire(PlayerController& controller);
void OrderPlaceMine(PlayerController& controller);
void UseDetonator(PlayerController& controller);
void OrderPickUp(PlayerController& controller);
void OrderUseSwitch(PlayerController& controller, int switchIndex);
void OrderUseObject(PlayerController& controller, int piece);
void OrderGoThroughPassage(PlayerController& controller, int passage);
void OrderGrenadeThrow(PlayerController& controller);
void OrderLauncherFire(PlayerController& controller);
void OrderTreatCharacter(PlayerController& controller);
// The console's move of the main selected character to the point under the cursor.
void PlaceMainAtCursor(PlayerController& controller);
void OrderMelee(PlayerController& controller);
void OrderThrowAtCharacter(PlayerController& controller);
// The character chosen in the target-choice mode becomes the main character's target, marked by
// a turning picture above it.
void ShowTargetMarker(PlayerController& controller);
// The sight over the mode's target (or the point under the cursor): turning, in the picture of
// the main character's way of aiming, while the weapon can fire; still otherwise.
EffectHandle CreateAimMarker(PlayerController& controller);
void OrderTalkTo(PlayerController& controller, int character);
// Posts the text of a quest object near the main character.
void UseQuestObject(PlayerController& controller, int object);
void SelectInRectangle(PlayerController& controller);
// Whether the point shows on the screen within the rectangle (pixels, edges included).
bool IsPointInScreenRect(ControllerHost& host, const Vector3& point, int left, int top, int right,
                         int bottom);
void DropCarriedItem(PlayerController& controller);
void SellCarriedItem(PlayerController& controller);
void EndGuiCapture(PlayerController& controller);
void ClickOverlayWindows(PlayerController& controller);
// The context menu: what it is about (0 for nothing that offers one; 1 an item of a pocket),
// its entries laid out at the cursor, its chosen entry carried out, and its drawing.
int FindMenuTarget(PlayerController& controller);
void OpenContextMenu(PlayerController& controller);
void RunMenuCommand(PlayerController& controller);
void DrawContextMenu(PlayerController& controller);
// The HUD's fire-trigger panel.
void ToggleFireTriggerPanel();

}  // namespace w9
