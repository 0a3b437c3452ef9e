// Making characters from their files: one character from its block (the named characters of the
// roster and those the strategic world places), a squad from a group block, an inventory read
// into a character's doll, and the biography read again from the character's own file.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"
#include "monster/files/character_file.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class TextReader;

// The reading context of the running game: the game level, the level progress the quest program
// reports, multiplayer.
CharacterReadContext GameCharacterContext(bool skipInventory);

// A new character from a single block, on the side (NoSide for none). With nameOnly its model is
// not loaded and its inventory is left for when it enters a level. Null for a damaged block,
// which is logged with its file and line.
Monster* LoadActorFromIni(TextReader& reader, int side, bool nameOnly);
// Gives a character what the tail of its block says: skills and the body values they set, the
// inventory, the death event, the room and the biography.
void ApplyCharacterDetails(Monster& character, CharacterRecord& record);
// The body takes its maximum health and energy from the skills it started with, its present
// ones from the skills it has.
void ApplyBodyValues(Monster& character);
// Reads an inventory block into the character's doll; false (logged) when it is damaged.
bool LoadInventory(Monster& character, TextReader& reader);
// Puts the items into the doll: the weapon in the hands, the armour and night vision in their
// places, the others into their pocket or anywhere. Unknown types are logged and left out.
void GiveInventory(Monster& character, std::span<const InventoryPick> picks);
// The "Biography" line of the character's own file, when it has one.
void LoadBiography(Monster& character);

// A squad made from a group block: its members, and what its AI group is made with.
struct LoadedGroup {
    std::vector<MonsterId> Members;
    int Behaviour = GroupBehaviour::Search;
    std::vector<Vector3> Route;  // the route points, the last one of the file first
    int AiLevel = AiLevel::Basic;
};
// Makes the members of a group block on the side, hidden until sighted, in the quest group when
// one is given (-1 none). None for a damaged block (logged); no member is made then.
std::optional<LoadedGroup> LoadSquadGroup(int side, TextReader& reader, int questGroup);

}  // namespace w9
