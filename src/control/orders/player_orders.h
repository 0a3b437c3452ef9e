// The orders a click gives the selected mercenaries, as the controller's modes call them: moves
// and turns, fire, throws and mines, using objects, picking up, healing, hand-to-hand, the
// rubber-band selection, the carried item and the context menu. Each reads the point or the
// character under the cursor from the controller.
//
// An order that does more than queue actions (a remark, the camera's sight, a mode change ...)
// has two forms: the one with OrderEffects hands those effects over (the order preview lists them
// and applies none), the one without applies them as they come, as a click does.
#pragma once

#include "control/controller/cursor_markers.h"
#include "control/controller_mode.h"
#include "scene/effects/effect_world.h"
#include "world/monster_id.h"

namespace w9 {

class ControllerHost;
class OrderEffects;
class PlayerController;
struct CheckPoint;
struct Vector3;

void OrderMove(PlayerController& controller, bool run);
void OrderMove(PlayerController& controller, bool run, OrderEffects& effects);
// A click on the ground: with Shift a turn to the point, with Alt a step (StepOrTurn), else a move.
void OrderGroundClick(PlayerController& controller, bool shift, bool alt, OrderEffects& effects);
void OrderTurnToCursor(PlayerController& controller);
void OrderTurnToCursor(PlayerController& controller, OrderEffects& effects);
// An Alt+click: a step to the next navigation point, round a corner, aside or back; true when
// the click was used. With navigationOnly only the navigation-point steps are tried.
bool StepOrTurn(PlayerController& controller, bool navigationOnly);
bool StepOrTurn(PlayerController& controller, bool navigationOnly, OrderEffects& effects);
// The first navigation point of a way from start to goal, for the main selected character, when
// the straight way between them is blocked; null when it is clear or no way is found.
const CheckPoint* FindFirstWaypoint(const Vector3& start, const Vector3& goal);
// A click's fire order first holds the character's action graph and sees to the weapon (a
// re-lock, a reload); the form with effects is the shot of a ready weapon.
void OrderFire(PlayerController& controller);
void OrderFire(PlayerController& controller, OrderEffects& effects);
void StepOutAndFire(PlayerController& controller);
void StepOutAndFire(PlayerController& controller, OrderEffects& effects);
void SetPreparedAimPoint(PlayerController& controller);
void OrderAimedFire(PlayerController& controller);
void OrderAimedFire(PlayerController& controller, OrderEffects& effects);
void OrderPlaceMine(PlayerController& controller);
void OrderPlaceMine(PlayerController& controller, OrderEffects& effects);
void UseDetonator(PlayerController& controller);
void UseDetonator(PlayerController& controller, OrderEffects& effects);
void OrderPickUp(PlayerController& controller);
void OrderPickUp(PlayerController& controller, OrderEffects& effects);
void OrderUseSwitch(PlayerController& controller, int switchIndex);
void OrderUseObject(PlayerController& controller, int piece);
void OrderUseObject(PlayerController& controller, int piece, OrderEffects& effects);
void OrderGoThroughPassage(PlayerController& controller, int passage);
void OrderGrenadeThrow(PlayerController& controller);
void OrderGrenadeThrow(PlayerController& controller, OrderEffects& effects);
void OrderLauncherFire(PlayerController& controller);
void OrderLauncherFire(PlayerController& controller, OrderEffects& effects);
void OrderTreatCharacter(PlayerController& controller);
// The console's move of the main selected character to the point under the cursor.
void PlaceMainAtCursor(PlayerController& controller);
void OrderMelee(PlayerController& controller);
void OrderMelee(PlayerController& controller, OrderEffects& effects);
void OrderThrowAtCharacter(PlayerController& controller);
void OrderThrowAtCharacter(PlayerController& controller, OrderEffects& effects);
// The character chosen in the target-choice mode becomes the main character's target, marked by
// a turning picture above it.
void ShowTargetMarker(PlayerController& controller);
// The sight over the mode's target (or the point under the cursor): turning, in the picture of
// the main character's way of aiming, while the weapon can fire; still otherwise.
EffectHandle CreateAimMarker(PlayerController& controller);
// After a reload the aim marker of the point aim (at a fresh aim height) or of the attack is
// laid again, now that the weapon can fire.
void RefreshAimMarker(PlayerController& controller);
// The picture (with its marker scale) of the main character's chosen way of aiming, from the
// set for aiming at a character or the one for aiming at a point; the launcher's picture for
// the under-barrel weapons and the bayonet. No picture and scale 1 without a main character.
CommandIcon GetFireModeCursorPicture(bool targetSet);
void OrderTalkTo(PlayerController& controller, MonsterId character);
void OrderTalkTo(PlayerController& controller, MonsterId character, OrderEffects& effects);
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
