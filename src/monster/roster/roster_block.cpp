#include "monster/roster/roster_block.h"

#include <vector>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"

namespace w9 {

namespace {

// More entries than a save may claim: the roster holds the campaign's named characters.
constexpr int MaxSideSlots = 1024;

void WriteEntry(TextStream& out, const SectorActorEntry& entry) {
    out.WriteKeyword("GMList");
    out.WriteKeyword("Id", false);
    out.WriteInt(entry.Id.Value);
    out.WriteInt(entry.Sector);
    const Monster* character = entry.Character();
    out.WriteByte(character && character->Model() ? 0 : 1);
    out.WriteInt(character ? entry.Id.Value : -1);
    out.WriteKeyword("Available", false);
    out.WriteByte(entry.Available ? 1 : 0);
    out.WriteKeyword("Left", false);
    out.WriteByte(entry.Left ? 1 : 0);
    WriteSectorTasks(out, entry.Tasks);
    for (const SavedSideSlot& slot : entry.SideSlots) {
        out.WriteKeyword("SectorData");
        slot.Save(out);
    }
}

std::optional<std::string> ReadEntry(TextReader& in, SectorActorEntry& entry) {
    if (!in.TestKeyword("Id")) return "an entry without \"Id\"";
    entry.Id = MonsterId{in.GetInt()};
    entry.Sector = in.GetInt();
    in.GetInt();  // whether the character was out of the level: the level block tells again
    in.GetInt();  // the character's id once more
    if (in.TestKeyword("Available")) entry.Available = in.GetBool();
    if (in.TestKeyword("Left")) entry.Left = in.GetBool();
    entry.Tasks = ReadSectorTasks(in);
    while (in.TestKeyword("SectorData")) {
        if (entry.SideSlots.size() >= MaxSideSlots) return "too many side slots";
        entry.SideSlots.insert(entry.SideSlots.begin(), SavedSideSlot::Load(in));
    }
    return std::nullopt;
}

}  // namespace

void WriteRosterBlock(TextStream& out) {
    out.WriteKeyword("AllMonsters");
    for (const auto& entry : SectorActors().Entries()) WriteEntry(out, *entry);
    out.WriteKeyword("AllDeadMonsters");
    for (const DeadActorRecord& record : SectorActors().Dead()) {
        out.WriteKeyword("DeadMonsterList");
        record.Save(out);
    }
}

std::optional<std::string> ReadRosterBlock(TextReader& in) {
    if (!in.TestKeyword("AllMonsters")) return "\"AllMonsters\" missing";
    std::vector<SectorActorEntry> saved;
    while (in.TestKeyword("GMList")) {
        SectorActorEntry entry;
        if (auto damaged = ReadEntry(in, entry)) return damaged;
        for (const SectorActorEntry& other : saved)
            if (other.Id == entry.Id) return "a character listed twice";
        saved.push_back(std::move(entry));
    }
    // The save's entries replace those of the game set up for it; a character that both know
    // passes to the save's entry, which the snapshot's record then makes anew.
    SectorRoster& roster = SectorActors();
    for (SectorActorEntry& entry : saved) {
        if (const SectorActorEntry* current = roster.Find(entry.Id)) {
            entry.Owned = current->Owned;
            roster.Remove(entry.Id);
        }
    }
    roster.Free();
    for (SectorActorEntry& entry : saved) roster.Add(std::move(entry));
    if (!in.TestKeyword("AllDeadMonsters")) return "\"AllDeadMonsters\" missing";
    std::vector<DeadActorRecord>& dead = SectorActors().Dead();
    while (in.TestKeyword("DeadMonsterList")) dead.insert(dead.begin(), DeadActorRecord::Load(in));
    return std::nullopt;
}

}  // namespace w9
