// The records of the strategic groups that placed characters in the loaded level. A record is the
// quest group of those characters, found again by its key and object (an opaque number the
// strategic map chooses) and kept for the level's sector. A computer side's squad standing in the
// level has one with its squad id as key and its side slot as object.
#pragma once

#include <vector>

namespace w9 {

class TextReader;
class TextStream;

struct LevelSquadRecord {
    int Key = 0;
    int Object = 0;
    int QuestGroup = -1;
    int Sector = -1;
    std::vector<int> Members;
    bool CombatMode = false;  // the player has started a fight with these characters
};

class LevelSquadRecords {
public:
    // The record of a strategic group in the current sector, made (with its quest group, taken
    // from an older record of the same key and sector when there is one) on first use; the
    // character joins it.
    LevelSquadRecord& FindOrCreate(int key, int object, int character);

    // Newest first.
    std::vector<LevelSquadRecord>& All() { return m_Records; }
    const std::vector<LevelSquadRecord>& All() const { return m_Records; }
    // The level is freed: its records go.
    void Clear() { m_Records.clear(); }

    // Kept with the level: per record "SideID" (the object), "SquadID" (the key),
    // "QuestGroupID", "SectorID", "CombatMode" and a "GUMID" per member. The records and each
    // record's members come back in reverse order, as they always have.
    void Save(TextStream& out) const;
    void Load(TextReader& in);

    // The sector whose level is being loaded, which new records are kept for.
    void SetCurrentSector(int sector) { m_CurrentSector = sector; }

private:
    std::vector<LevelSquadRecord> m_Records;
    int m_CurrentSector = -1;
};

// The running game's records, or null without one.
LevelSquadRecords* SquadRecords();

}  // namespace w9
