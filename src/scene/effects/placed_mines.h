// Mines placed in the level: each is a ground object of the application's list of placed
// charges, carrying its mine item and the mine's live state. Planting makes the object, the
// perception step arms, shows, triggers and lets characters find every mine, and clearing hands
// the item back.
#pragma once

#include <cstdint>
#include <memory>

#include "core/math/vector.h"
#include "scene/effects/mines.h"

namespace w9 {

class GroundObject;
class Item;
class Monster;
class TextReader;
class TextStream;

// Plants the mine item at the position (its object stands 0.1 above it) for the planter, with
// the planter's sapper skill. Null when the item is no mine or there is no list to put it in.
GroundObject* PlantMine(std::unique_ptr<Item> item, const Monster* planter, float sapperSkill,
                        const Vector3& position, bool silent);
// Plants with no owner and skill 0, then sets it off at once (a planting that failed).
void PlantAndTriggerMine(std::unique_ptr<Item> item, const Vector3& position);
// Sets a placed mine off now.
void TriggerMine(GroundObject& object);
// A wire trap is laid from its first end toward the second with the grenade that it fires (none:
// it goes off with its own blast); its stakes are set up, the second waits unseen.
void LayWireTrap(GroundObject& object, const Vector3& end, std::unique_ptr<Item> grenade);
// The second end of the wire is laid: the trap is armed there.
void CompleteWireTrap(GroundObject& object, const Vector3& end);
// The grenade a cleared wire trap gives back, or none.
std::unique_ptr<Item> TakeWireTrapGrenade(GroundObject& object);
// Links the mine to the controller that is to set it off: the controller takes an id of its own
// when it has none yet (0). A mine of a kind that no controller sets off stays unlinked.
void LinkMineToController(MineState& mine, Item& controller);
// Sets off every placed mine linked to the controller; how many went off.
int DetonateLinkedCharges(const Item& controller);

// The placed mine of that object id that has not gone off; null otherwise.
GroundObject* FindPlacedMine(std::int32_t id);
// The live state of a placed mine's object, or null.
MineState* MineStateOf(GroundObject& object);
// Clears the mine: it is handled for good, its object leaves the level and its item is handed
// back. Null when the object is no placed mine.
std::unique_ptr<Item> ClearMine(GroundObject& object);

// The live states of the placed mines in a save, after the mines' objects: written for every
// placed mine, read into the objects that the mines' list has brought back. A save without the
// block leaves its mines inert; false for a damaged one.
void WritePlacedMineStates(TextStream& out);
bool ReadPlacedMineStates(TextReader& in);
// A loaded mine object carries a fresh live state of its item's mine record, replacing any it
// had.
MineState& AttachPlacedMine(GroundObject& object);
// The grenade of a wire trap, or null.
const Item* WireTrapGrenade(GroundObject& object);
// After its state is read: a wire trap takes its grenade back and stands its stakes again (all
// three shown once armed), a remote-acting mine rebuilds the ring it is seen from.
void RestoreWireTrap(GroundObject& object, std::unique_ptr<Item> grenade);

// What a watcher brings to finding the mine at the point: its eyes and aim, the scope in its
// hands, the daylight and its sight.
MineSightInput MineSightOf(const Monster& watcher, const Vector3& at, const MineState& mine);

// Arms, shows and triggers every placed mine and lets the characters find them.
void StepPlacedMines(float dt);
// A character leaves play: no mine watches it any more.
void ForgetCharacterAtMines(std::int32_t character);

}  // namespace w9
