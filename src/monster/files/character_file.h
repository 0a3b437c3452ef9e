// Character and group files under "ActorsINI\\": the block of one character (where it stands and
// looks, its model, name and pictures, its skills and inventory, its death event, room and
// biography) and the group block that makes a squad of such characters with its behaviour, route
// and AI level. Reading draws every random choice a file offers (alternative models and names,
// "RND" skills, inventory variants), so a record is one character as it will be made; writing
// gives back a file that reads as that record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/vector.h"
#include "monster/files/inventory_file.h"
#include "monster/skills/skill_set.h"

namespace w9 {

class TextReader;
class TextStream;

// Group behaviours and AI levels, as the files name them.
namespace GroupBehaviour {
inline constexpr int NoReaction = 0;
inline constexpr int Stand = 1;
inline constexpr int Patrol = 2;  // with route points
inline constexpr int Search = 3;
inline constexpr int Defend = 4;
inline constexpr int ForceSearch = 6;
inline constexpr int MoveSearch = 7;
}  // namespace GroupBehaviour

namespace AiLevel {
inline constexpr int Basic = 0;
inline constexpr int Intermediate = 1;
inline constexpr int Smart = 2;
}  // namespace AiLevel

// Defines the behaviour and AI level names on a reader before a character or group file is read.
void DefineActorIniSymbols(TextReader& reader);

// "ActorsINI\\" + name + ".ini"; none for a name that would leave the folder.
std::optional<std::string> CharacterFilePath(std::string_view name);

struct CharacterRecord {
    static constexpr std::size_t MaxBiographyLength = 2000;
    static constexpr std::string_view GroupDeathEvent = "Enemy death";

    std::string Sector;  // the strategic sector's name, in the files of the roster's characters
    Vector3 Position;
    std::optional<Vector3> Target;
    std::string ActorFile;
    std::string Name;  // empty: the model's own
    std::string Face;  // picture base names; empty when the file gives none
    std::string LargeFace;
    std::string Body;
    SkillSet Skills;
    std::vector<InventoryPick> Inventory;
    std::optional<std::string> Death;
    std::optional<std::string> Room;
    std::string Biography;
};

struct CharacterReadContext {
    int GameLevel = 0;  // for the skills' "AddForLevel"
    InventoryContext Inventory;
    // The inventory is left for later (it is read again when the character enters a level).
    bool SkipInventory = false;
    // Words between the skills and the inventory, which a reading passes over, are faults.
    bool Strict = false;
};

// Reads the block of one character: optional Sector, Position and Target, then ActorFile and the
// rest. None when the block is damaged (no ActorFile, a name that leaves the game folder, a skill
// without a number, a broken inventory); every fault is in errors with the file and the line.
std::optional<CharacterRecord> ReadCharacterRecord(TextReader& reader,
                                                   const CharacterReadContext& context,
                                                   std::vector<FileError>& errors);
// The tail of a block, from the skill lines on.
bool ReadCharacterDetails(TextReader& reader, const CharacterReadContext& context,
                          CharacterRecord& record, std::vector<FileError>& errors);
// The "Biography" of a character file: the rest of its line, or empty.
std::string ReadBiography(TextReader& reader);

void WriteCharacterRecord(TextStream& stream, const CharacterRecord& record);

struct GroupRecord {
    int Behaviour = GroupBehaviour::Search;
    std::vector<Vector3> Route;  // in file order; read only for a patrol
    std::optional<int> AiLevel;  // clamped to 0..2; none: from the difficulty
    std::vector<CharacterRecord> Members;
};

// The AI level a group gets without one of its own, from the difficulty level 0..3.
int AiLevelForDifficulty(int difficulty);

// Reads a group block; none when it or one of its members is damaged.
std::optional<GroupRecord> ReadGroupRecord(TextReader& reader, const CharacterReadContext& context,
                                           std::vector<FileError>& errors);
void WriteGroupRecord(TextStream& stream, const GroupRecord& group);

}  // namespace w9
