// What the controller asks about the characters and objects under the cursor and about what the
// main selected character holds. Characters and ground objects are named by id (none, or -1 for a
// ground object), so that a saved mode never keeps one that has gone.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/math/vector.h"
#include "level/picking.h"
#include "monster/weapon/weapon_in_hand.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

// Stored values: what the pick of a screen point classified.
enum class ScreenTargetKind : int {
    GroundItem = 1,
    Switch = 2,
    LevelPiece = 3,
    Passage = 4,
    OwnCharacter = 5,
    Hostile = 6,
    TalkableHostile = 7,
    SpecialState = 8,
    QuestObject = 9,
};

struct ScreenTarget {
    ScreenTargetKind Kind = ScreenTargetKind::GroundItem;
    int Object = -1;  // the character, switch, piece or ground object
    Vector3 Point;
};

// The index of the point nearest to at within reach (the first of equals); -1 for none.
int NearestWithin(const std::vector<Vector3>& points, const Vector3& at, float reach);
using CharacterFilter = std::function<bool(const Monster&)>;
// The nearest living character on the ray that the filter accepts, by its pose box; none when no
// character is there.
MonsterId PickCharacterOnRay(const ScreenRay& ray, const CharacterFilter& accept);
bool IsOwnSide(const Monster& character);
bool IsHostileToLocalSide(const Monster& character);
// What a character under the cursor is to the player: own, hostile, or someone to talk to.
std::optional<ScreenTarget> ClassifyCharacter(const Monster& character);
// The living members of the local side whose selection highlight is on, in side order.
std::vector<Monster*> SelectedCharacters();
// The living members of the local side, in side order: their squad numbers count from 1.
std::vector<Monster*> LocalSideMembers();

MonsterId MainCharacter();
bool CharacterExists(MonsterId character);
Vector3 CharacterAnchorPoint(MonsterId character);
// A point of the character's body that the camera sees, found from its anchor outward.
Vector3 FindVisibleTargetPoint(MonsterId character);
// Where the character stands.
Vector3 CharacterPosition(MonsterId character);

MonsterId OwnCharacterAt(int x, int y);
MonsterId HostileCharacterAt(int x, int y);
MonsterId NonHostileCharacterAt(int x, int y);
MonsterId NamedNonHostileCharacterAt(int x, int y);
MonsterId OtherSideCharacterAt(int x, int y);
int GroundObjectAt(int x, int y);
std::optional<ScreenTarget> ClassifyScreenTargetAt(int x, int y);

bool IsCharacterHighlighted(MonsterId character);
void HighlightCharacter(MonsterId character, bool on);
// Another member of the local side than the main character is highlighted.
bool OtherMemberHighlighted();
void SelectCharacterAsMain(MonsterId character);
// The level follows the character with its focus for a while.
void FocusCharacter(MonsterId character);
// The same, only while the character stands on a piece of the level (indoors, on a roof).
void FocusCharacterOnPiece(MonsterId character);
// The main selected character's throwing skill, 0 without one.
int MainThrowingSkill();

// What the main selected character holds and how it is set to fire.
struct HeldItemFacts {
    bool Anything = false;
    bool Weapon = false;
    bool UnarmedMine = false;
    bool StringMine = false;  // an unarmed mine placed with a string
    float StringLength = 0;   // the longest string of that mine
    bool GrenadeClass = false;
    bool MedicalWithCharges = false;
    bool Detonator = false;
    bool LoadedLauncher = false;
    bool Knife = false;
};
HeldItemFacts MainHeldItem();
FireMode MainAimKind();
TriggerMode MainTriggerMode();
void SetMainFireSettings(FireMode aimKind, TriggerMode fireMode);
float MainWeaponHeight();
// Height of the pose box of a character, 0 when none.
float CharacterPoseHeight(MonsterId character);
// The held weapon can fire now; blocked tells that something is in its way. With screensOnly an
// empty weapon does not fire on any screen.
bool MainCanFire(bool& blocked, bool screensOnly = false);
bool MainLauncherHasAmmo(bool& empty);
bool MainWeaponReady();
bool MainAimPitchAllowed(const Vector3& point);
// The chosen aim and fire type of the character are kept usable: when they are not, the first
// usable of a shorter burst, a single shot, the plain aim for the optical one and the rough aim
// is chosen; false when none is.
bool FallBackToAvailableFireMode(Monster& character);
// The same for the main selected character; false without one.
bool MainHasUsableFireMode();

}  // namespace w9

namespace w9 {

// Where a throw or a launch toward a point leaves and how fast; the height the throw rises to
// above the launch point (NaN: the computation's own choice) and the angle it takes.
struct ShotGeometry {
    Vector3 Launch;
    Vector3 Velocity;
    Vector3 AimPoint;
    float Height = 0;
    float Angle = 0;
};
// The throw of the item in hand (or of the carried item) toward the point.
std::optional<ShotGeometry> MainThrowGeometry(const Vector3& target, float height, int carriedItem);
std::optional<ShotGeometry> MainLauncherGeometry(const Vector3& target, bool snap);
// Whether an own-side character other than the main one stands at the screen point within
// reach of the main one for handing an item over.
bool GiveTargetAt(int x, int y);
bool SelectedControlled();

}  // namespace w9
