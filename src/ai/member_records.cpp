#include "ai/squad_ai_save.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"

namespace w9 {

namespace {
constexpr const char* MemberKeyword = "SL";
}

void SaveMember(TextStream& stream, const GroupMember& member) {
    stream.WriteKeyword(MemberKeyword);
    stream.WriteInt(member.Role);
    stream.WriteInt(member.State);
    stream.WriteInt(member.Extra);
    stream.WriteFloat(member.Timer);
    stream.WriteKeyword("LSPos", false);
    stream.WriteVector3(member.LastSeenPosition);
    stream.WriteKeyword("LST", false);
    stream.WriteFloat(member.LastSeenTime);
    SaveOrderList(stream, member.Orders);
    WriteMonsterRef(stream, member.Character);
}

void SaveMemberList(TextStream& stream, const MemberList& list) {
    for (const GroupMember& member : list) SaveMember(stream, member);
}

MemberList LoadMemberList(TextReader& reader) {
    MemberList list;
    while (reader.TestKeyword(MemberKeyword, false)) {
        reader.SkipKeyword(MemberKeyword);
        GroupMember member;
        member.Role = reader.GetInt();
        member.State = reader.GetInt();
        member.Extra = reader.GetInt();
        member.Timer = reader.GetFloat();
        if (reader.TestKeyword("LSPos")) member.LastSeenPosition = reader.GetVector3();
        if (reader.TestKeyword("LST")) member.LastSeenTime = reader.GetFloat();
        member.Orders = LoadOrderList(reader);
        Monster* character = ReadMonsterRef(reader);
        if (!character) continue;
        member.Character = character->Id();
        list.push_back(std::move(member));
    }
    return list;
}

}  // namespace w9
