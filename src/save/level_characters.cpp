#include "save/level_characters.h"

#include <fmt/format.h>
#include <algorithm>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "multiplayer/side_manager.h"
#include "save/actors_snapshot.h"
#include "save/game/temporary_files.h"

namespace w9 {

namespace {

// "Count" with every character of the group and "RealCount" with the records that follow; the
// living named characters go to the snapshot's text instead. A named character who died lies in
// the level like any other body, and his record leaves the snapshot, which would bring him back
// as he was before.
void WriteGroup(TextStream& out, const std::vector<MonsterId>& ids, std::string& snapshot,
                bool dead) {
    MonsterRegistry& registry = *Characters();
    std::vector<const Monster*> inBlock;
    TextStream kept = TextStream::Deferred();
    for (MonsterId id : ids) {
        const Monster* character = registry.Find(id);
        if (!character) continue;
        if (!SectorActors().Find(id)) {
            inBlock.push_back(character);
            continue;
        }
        for (const SnapshotRecord& record : ListSnapshotRecords(snapshot)) {
            if (record.Id != id) continue;
            snapshot.erase(record.Begin, record.End - record.Begin);
            break;
        }
        if (dead)
            inBlock.push_back(character);
        else
            WriteCharacter(*character, kept, true);
    }
    out.WriteKeyword("Count");
    out.WriteInt(static_cast<int>(ids.size()));
    out.WriteKeyword("RealCount");
    out.WriteInt(static_cast<int>(inBlock.size()));
    for (const Monster* character : inBlock) WriteCharacter(*character, out, true);
    if (!kept.Text().empty()) {
        snapshot += kept.Text();
        snapshot += '\n';
    }
}

// The records of one group; each character made is handed over.
template <class Made>
std::optional<std::string> ReadGroup(TextReader& in, Made made) {
    if (!in.TestKeyword("Count")) return "\"Count\" missing";
    in.GetInt();
    if (!in.TestKeyword("RealCount")) return "\"RealCount\" missing";
    int count = in.GetInt();
    if (count < 0 || count > MaxLevelCharacters)
        return fmt::format("\"RealCount\" {} is outside 0 to {}", count, MaxLevelCharacters);
    for (int i = 0; i < count; ++i) {
        if (!in.TestKeyword("Monster")) return "\"Monster\" missing";
        Monster* character = ReadCharacter(in, false);
        if (!character) return "a character record is damaged";
        made(*character);
    }
    return std::nullopt;
}

// A save brings the named characters back from the snapshot: those of the level's sector into
// the level and their sides, the others without a model and a side.
void ReadNamedCharacters(int sector) {
    std::string text = ReadActorsSnapshotText();
    SideManager* sides = Sides();
    for (const SnapshotRecord& record : ListSnapshotRecords(text)) {
        SectorActorEntry* entry = SectorActors().Find(record.Id);
        // A record of someone the roster does not know stays unread.
        if (!entry) continue;
        // Only a record written in the level has its details: one of the level's sector that was
        // written without them is of someone who had not come into the level yet.
        std::string_view recordText =
            std::string_view(text).substr(record.Begin, record.End - record.Begin);
        bool detailed = FindLineKeyword(recordText, "DetailedInformation") != std::string::npos;
        bool inLevel = sector >= 0 && entry->Sector == sector && detailed;
        // The character the game was set up with gives way to the saved one.
        bool withSide = false;
        if (Monster* old = entry->Character()) {
            withSide = old->IsNpcWithSide;
            Characters()->RequestDelete(old->Id());
            Characters()->DeleteRequested();
        }
        TextReader reader = TextReader::OverMemory(recordText);
        reader.SkipWord();
        Monster* character = ReadCharacter(reader, !inLevel);
        if (!character) continue;
        character->IsNpcWithSide = withSide;
        // Whether the character is out of its sector is the save's own entry.
        entry->Owned = true;
        if (!inLevel || !sides || sides->Count() == 0) {
            character->SetSideIndex(NoSide);
        } else if (character->SideIndex() >= sides->Count()) {
            // A side the level no longer has: the last one takes the character.
            character->SetSideIndex(sides->Count() - 1);
        }
    }
}

}  // namespace

void WriteLevelCharacters(TextStream& out, int sector) {
    std::string snapshot = ReadActorsSnapshotText();
    const std::size_t before = snapshot.size();
    if (const SideManager* sides = Sides()) {
        for (int side = 0; side < sides->Count(); ++side)
            WriteGroup(out, sides->Members(side), snapshot, false);
    }
    out.WriteKeyword("DeadActors");
    WriteGroup(out, Characters()->Corpses(), snapshot, true);
    out.WriteKeyword("NPCsInCurrentSector");
    for (const auto& entry : SectorActors().Entries()) {
        if (entry->Sector == sector) out.WriteInt(entry->Id.Value);
    }
    out.WriteKeyword("EndOfNPCsInCurrentSector");
    if (snapshot.size() != before || snapshot != ReadActorsSnapshotText())
        WriteActorsSnapshotText(snapshot);
}

LevelCharacters ReadLevelCharacters(TextReader& in, int sector, LevelCharactersRead read) {
    LevelCharacters result;
    MonsterRegistry* registry = Characters();
    SideManager* sides = Sides();
    if (!registry) return result;
    const int count = sides ? sides->Count() : 0;
    for (int side = 0; side < count && !result.Damaged; ++side) {
        // A character joins the side whose records it stands among.
        result.Damaged = ReadGroup(in, [side](Monster& made) { made.SetSideIndex(side); });
    }
    if (!result.Damaged && !in.TestKeyword("DeadActors")) result.Damaged = "\"DeadActors\" missing";
    if (!result.Damaged) {
        result.Damaged =
            ReadGroup(in, [registry](Monster& made) { registry->AddCorpse(made.Id()); });
    }
    if (result.Damaged) return result;
    if (!in.TestKeyword("NPCsInCurrentSector")) {
        result.Damaged = "\"NPCsInCurrentSector\" missing";
        return result;
    }
    while (in.HasMoreData() && !in.TestKeyword("EndOfNPCsInCurrentSector")) {
        if (result.InSector.size() >= MaxLevelCharacters) {
            result.Damaged = "too many characters in the sector";
            return result;
        }
        // Prepended, as the list has always come back.
        result.InSector.insert(result.InSector.begin(), MonsterId(in.GetInt()));
    }
    if (read == LevelCharactersRead::Save) {
        ReadNamedCharacters(sector);
    } else {
        LoadSectorActorsIntoLevel(sector);
    }
    return result;
}

void ReadSnapshotCharacters() { ReadNamedCharacters(-1); }

}  // namespace w9
