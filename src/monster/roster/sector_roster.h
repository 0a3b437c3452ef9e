// The campaign's named characters: the mercenaries the player can hire and the people the quests
// speak of, who live for the whole game whether or not their sector is the loaded level. Each
// entry keeps the character's id, the strategic sector it is in, the side slots it had when its
// sector was left and the tasks that wait until the player is in its sector (walk to a key place
// or to another named character, die, leave the player). The roster also remembers every named
// character that died.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

struct KeyPlace;
class Monster;
class StratSector;
class TextReader;
class TextStream;

// Stored values of the kinds of tasks.
enum class RosterTaskKind : int {
    WalkToPlace = 0,
    PutAtPlace = 1,
    WalkToCharacter = 2,
    PutNearCharacter = 3,
    Die = 4,
    LeavePlayer = 5,
    Nothing = 6,
    KillQuestGroup = 7,
    RemoveQuestGroup = 8,
};

struct RosterTask {
    int Kind = 0;
    int Value = 0;  // a key place id, a character id or a quest group id
    bool operator==(const RosterTask&) const = default;
};

// Where a character stood in the game when its sector was left: saved as three integers.
struct SavedSideSlot {
    int Sector = -1;
    int AiGroupSlot = -1;
    int SideIndex = 0;

    void Save(TextStream& stream) const;
    static SavedSideSlot Load(TextReader& reader);
    bool operator==(const SavedSideSlot&) const = default;
};

struct SectorActorEntry {
    MonsterId Id;
    int Sector = -1;                       // the strategic sector, -1 none
    std::vector<SavedSideSlot> SideSlots;  // newest first
    // The roster made the character from its file and deletes it when the roster is freed.
    bool Owned = false;
    std::deque<RosterTask> Tasks;
    bool Available = false;
    bool Left = false;  // out of its sector
    // Where the character is to appear when its sector is next entered (the corners of the
    // place it came in by), or none.
    std::optional<std::array<Vector3, 4>> PendingPlace;

    Monster* Character() const;
    // Whether the player can reach the character: it is in no sector, or its sector is free of
    // enemies, or (in the loaded level of its sector) it stands in one of the sector's places.
    bool IsReachable() const;
    // A false flag is always kept; a true one only while the character can be reached.
    void SetAvailable(bool available) {
        if (!available || IsReachable()) Available = available;
    }
    // The character's body model becomes that file: at once in the level, else when it next
    // enters one.
    void SetModelFile(const std::string& file);
    // The character walks its sector's route.
    void FollowSectorRoute();

    // The character moves to the sector; into the loaded one where the player is, it enters the
    // level at once (at the place, when one is given), else the place waits for its entry.
    void SetSector(int sector, const std::array<Vector3, 4>* place = nullptr);
    // Where the player is in the place's sector the character comes into that sector and walks
    // to the place (is put there with atOnce, or in the tutorial is sent and put there when no
    // path leads there); elsewhere it follows its sector's route, and the walk waits as its only
    // task.
    void GoToPlace(const KeyPlace& place, bool atOnce);
    // The same with another roster character as the goal: it is approached, or brought within
    // 2 m of it.
    void GoToCharacter(SectorActorEntry& other, bool atOnce);
    // The character is hired: the skills it has now become those it started with, it joins the
    // local side with the player's quest side, stops what it was doing and takes the attitudes of
    // the main character (the roster's id 0).
    void JoinPlayer();
    // Out of the player's strategic squad; the character dies now where the player is in its
    // sector, else when a level of its sector is entered.
    void Kill();
    // The character leaves the player: where the player is in its sector it stands on a side
    // of its own with the dismissed characters' quest side; elsewhere that waits as a task.
    void LeaveTeam();
};

// A named character that died.
struct DeadActorRecord {
    int Id = -1;
    std::string Name;
    std::string IniName;
    std::string FaceMapName;
    int SectorId = -1;  // the loaded level's sector at the death, -1 without a level

    void Save(TextStream& stream) const;
    static DeadActorRecord Load(TextReader& reader);
    bool operator==(const DeadActorRecord&) const = default;
};

class SectorRoster {
public:
    SectorRoster() = default;
    SectorRoster(const SectorRoster&) = delete;
    SectorRoster& operator=(const SectorRoster&) = delete;

    // The new entry goes first.
    SectorActorEntry& Add(SectorActorEntry entry);
    SectorActorEntry* Find(MonsterId id) const;
    // By the character's name, exactly; characters that have gone are passed over.
    SectorActorEntry* FindByName(std::string_view name) const;
    // The entry leaves the roster; its character stays.
    void Remove(MonsterId id);
    // Every entry goes; the characters the roster made are deleted.
    void Free();
    // Whether an entry's character is of the player's quest side.
    bool HasPlayerSide() const;

    // Newest first.
    const std::vector<std::unique_ptr<SectorActorEntry>>& Entries() const { return m_Entries; }
    bool Empty() const { return m_Entries.empty(); }

    // The named characters that died, newest first; Free leaves them.
    std::vector<DeadActorRecord>& Dead() { return m_Dead; }

private:
    std::vector<std::unique_ptr<SectorActorEntry>> m_Entries;
    std::vector<DeadActorRecord> m_Dead;
};

// The game's roster, a member of the world, emptied from the start of a game to the next one.
SectorRoster& SectorActors();
// A new game, a loaded game and shutdown: the roster and the record of the dead are emptied.
void FreeSectorActorList();

// "ActorsINI\\" + name + ".ini" made into a roster character without its inventory, in the
// sector its file names; in the tutorial "Main" (in any case) reads "Tutorial_Main". Null for a
// missing or damaged file.
SectorActorEntry* LoadSectorActor(SectorRoster& roster, std::string_view name);
// The name of the file of a roster character by its INI name and the game type.
std::string SectorActorFileName(std::string_view name, bool tutorial);

// One "Task" line per task, kind and value, in order.
void WriteSectorTasks(TextStream& stream, const std::deque<RosterTask>& tasks);
// Every "Task" line that follows.
std::deque<RosterTask> ReadSectorTasks(TextReader& reader);
void ReadStratSectorTasks(TextReader& reader, StratSector& sector);

// What running a task came to.
enum class TaskOutcome {
    Ran,      // done: removed
    Waits,    // cannot run yet
    EndWalk,  // done, and nothing after it runs in this walk
};

// Walks the queue from its head: a task that runs is removed. One that cannot run yet stays
// while nothing of this walk has run, and is dropped once something has.
void WalkSectorTasks(std::deque<RosterTask>& tasks,
                     const std::function<TaskOutcome(const RosterTask&)>& run);

// Runs what can run of the entry's tasks in the loaded level.
void RunSectorTasks(SectorActorEntry& entry);

// Takes the character out of its sector, which the quest hears of: where the player is in that
// sector it leaves the level (kept in the actors' snapshot with save); elsewhere its side and AI
// group are kept as a side slot and it is written into the snapshot. Nothing without a sector.
void RemoveFromSector(SectorActorEntry& entry, bool save);

// The quest group is killed: its members in the level die, an empty group is deleted and,
// unless localOnly, every strategic sector kills the others when a level of it is entered.
void KillQuestGroup(int id, bool localOnly);
// The quest group leaves the game: a roster member leaves its sector, any other member in the
// level leaves it and is deleted; unless localOnly every strategic sector takes out the rest
// when a level of it is entered.
void RemoveQuestGroup(int id, bool localOnly);

void RecordDeadActor(const Monster& character);

}  // namespace w9
