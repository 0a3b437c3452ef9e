#include "save/actors_snapshot.h"

#include <fmt/format.h>

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item_record.h"
#include "model/model_cache.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "save/game/temporary_files.h"
#include "save/game_entry.h"
#include "save/records/character_record.h"

namespace w9 {

namespace {

constexpr std::string_view RecordStart = "Monster";

std::optional<SnapshotRecord> FindRecord(std::string_view text, MonsterId character) {
    for (const SnapshotRecord& record : ListSnapshotRecords(text)) {
        if (record.Id == character) return record;
    }
    return std::nullopt;
}

std::string WithoutRecord(std::string text, MonsterId character) {
    if (std::optional<SnapshotRecord> record = FindRecord(text, character)) {
        // The last record takes the line break before it along, which the next appended record
        // brings again.
        std::size_t begin = record->Begin;
        if (record->End == text.size() && begin > 0 && text[begin - 1] == '\n') --begin;
        text.erase(begin, record->End - begin);
    }
    return text;
}

void WriteSnapshot(std::string_view text) {
    if (!WriteActorsSnapshotText(text)) {
        LogMessage(LogLevel::Important, "The actors snapshot cannot be written");
    }
}

// The value behind the keyword on its line, within the record, becomes the text.
bool ReplaceRecordValue(std::string& text, const SnapshotRecord& record, std::string_view key,
                        std::string_view value) {
    std::size_t at =
        FindLineKeyword(std::string_view(text).substr(0, record.End), key, record.Begin);
    if (at == std::string::npos) return false;
    std::size_t from = at + key.size();
    std::size_t to = EndOfLine(text, from);
    text.replace(from, to - from, value);
    return true;
}

}  // namespace

std::vector<SnapshotRecord> ListSnapshotRecords(std::string_view text) {
    std::vector<SnapshotRecord> records;
    std::size_t at = FindLineKeyword(text, RecordStart);
    while (at != std::string_view::npos) {
        std::size_t next = FindLineKeyword(text, RecordStart, EndOfLine(text, at));
        std::size_t end = next == std::string_view::npos ? text.size() : next;
        TextReader reader = TextReader::OverMemory(text.substr(at, end - at));
        reader.SkipWord();
        MonsterId id;
        if (reader.TestKeyword("GUMID")) id = MonsterId(reader.GetInt());
        records.push_back({id, at, end});
        at = next;
    }
    return records;
}

bool IsInActorsSnapshot(MonsterId character) {
    return FindRecord(ReadActorsSnapshotText(), character).has_value();
}

std::optional<std::string> ActorsSnapshotRecord(MonsterId character) {
    std::string text = ReadActorsSnapshotText();
    std::optional<SnapshotRecord> record = FindRecord(text, character);
    if (!record) return std::nullopt;
    return text.substr(record->Begin, record->End - record->Begin);
}

void RemoveFromActorsSnapshot(MonsterId character) {
    std::string text = ReadActorsSnapshotText();
    std::size_t size = text.size();
    text = WithoutRecord(std::move(text), character);
    if (text.size() != size) WriteSnapshot(text);
}

void StoreInActorsSnapshot(const Monster& character, bool detailed) {
    std::string text = WithoutRecord(ReadActorsSnapshotText(), character.Id());
    TextStream out = TextStream::Deferred();
    WriteCharacter(character, out, detailed);
    text += out.Text();
    text += '\n';
    WriteSnapshot(text);
}

void CompleteActorsSnapshot() {
    std::string text = ReadActorsSnapshotText();
    std::vector<SnapshotRecord> records = ListSnapshotRecords(text);
    TextStream out = TextStream::Deferred();
    for (const auto& entry : SectorActors().Entries()) {
        const Monster* character = entry->Character();
        // The dead lie in the level's block; a record here would bring them back alive.
        if (!character || character->IsDead()) continue;
        bool kept = false;
        for (const SnapshotRecord& record : records) kept = kept || record.Id == entry->Id;
        if (!kept) WriteCharacter(*character, out, false);
    }
    if (out.Text().empty()) return;
    text += out.Text();
    text += '\n';
    WriteSnapshot(text);
}

void WriteCharacter(const Monster& character, TextStream& out, bool detailed) {
    out.WriteKeyword(RecordStart);
    WriteMonsterRecord(character, out, detailed);
}

Monster* ReadCharacter(TextReader& in, bool basic) {
    MonsterRegistry* registry = Characters();
    if (!registry || !in.TestKeyword("GUMID")) return nullptr;
    MonsterId id(in.GetInt());
    std::string model = in.ReadDelimited();
    // A character of the level shows its model: one that the data lacks is a damaged record.
    if (!basic && !ModelFileExists(model)) {
        LogMessage(LogLevel::Important, "{}: a saved character has the unknown model \"{}\"",
                   in.Name(), model);
        return nullptr;
    }
    // A named character that the game was set up with gives way to the saved one.
    if (Monster* setUp = id ? registry->Find(id) : nullptr; setUp && SectorActors().Find(id)) {
        registry->RequestDelete(setUp->Id());
        registry->DeleteRequested();
    }
    // One that is on its way out (the roster let the set-up's characters go before the level's
    // dead were read) goes now.
    if (id && !registry->Find(id) && registry->IsDeletePending(id)) registry->DeleteRequested();
    if (!id || registry->Find(id) || registry->IsDeletePending(id)) {
        LogMessage(LogLevel::Important, "{}: a saved character has the id {} of another", in.Name(),
                   id.Value);
        return nullptr;
    }
    MonsterId next = registry->NextId();
    Monster& made = registry->Create({}, model, basic);
    if (!registry->Renumber(made, id) || !ReadMonsterRecord(made, in, basic)) {
        registry->RequestDelete(made.Id());
        registry->DeleteRequested();
        registry->SetNextId(next);
        return nullptr;
    }
    return &made;
}

std::unique_ptr<ItemContainer> ReadActorSnapshotInventory(MonsterId character) {
    std::optional<std::string> record = ActorsSnapshotRecord(character);
    if (!record) return nullptr;
    std::size_t at = FindLineKeyword(*record, "Inventory");
    if (at == std::string::npos) return nullptr;
    TextReader reader = TextReader::OverMemory(std::string_view(*record).substr(at),
                                               std::string(ActorsSnapshotFile));
    reader.SkipWord();
    return ReadContainerRecord(reader);
}

void WriteActorSnapshot(const Monster& character) { StoreInActorsSnapshot(character, false); }

void UpdateSnapshotMaxPH(const Monster& character) {
    std::string text = ReadActorsSnapshotText();
    std::optional<SnapshotRecord> record = FindRecord(text, character.Id());
    if (!record) return;
    if (ReplaceRecordValue(text, *record, "MaxPH",
                           fmt::format("  {:f} \n", character.Body().MaxHealth)))
        WriteSnapshot(text);
}

}  // namespace w9
