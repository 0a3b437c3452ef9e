#include "monster/files/monster_refs.h"

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "save/load_fixups.h"

namespace w9 {

void WriteMonsterRef(TextStream& stream, const Monster* character) {
    WriteMonsterRef(stream, character ? character->Id() : MonsterId());
}

void WriteMonsterRef(TextStream& stream, MonsterId id) { stream.WriteInt(id ? id.Value : -1); }

MonsterId ReadMonsterId(TextReader& reader) {
    int id = reader.GetInt();
    return id >= 0 ? MonsterId(id) : MonsterId();
}

Monster* ReadMonsterRef(TextReader& reader) {
    MonsterId id = ReadMonsterId(reader);
    return id ? FindMonsterById(id, true) : nullptr;
}

void ReadMonsterRefDeferred(TextReader& reader, std::function<void(Monster*)> slot) {
    LoadFixup fixup;
    fixup.Kind = FixupKind::MonsterGumid;
    fixup.Id = ReadMonsterId(reader).Value;
    fixup.Apply = std::move(slot);
    AddLoadFixup(std::move(fixup));
}

}  // namespace w9
