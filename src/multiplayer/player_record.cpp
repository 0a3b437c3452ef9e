#include "multiplayer/player_record.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "core/settings/local_strings.h"

namespace w9 {
namespace {

constexpr int FirstDefaultPlayerNameText = 646;

std::string_view Field(std::string_view text) { return text.substr(0, HostInfo::MaxFieldLength); }

}  // namespace

std::string PickUnusedName(std::span<NameEntry> table) {
    if (table.empty()) return {};
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].Used) free.push_back(i);
    std::size_t drawn = free.empty() ? std::size_t(RandomInt(int(table.size())))
                                     : free[std::size_t(RandomInt(int(free.size())))];
    table[drawn].Used = true;
    return table[drawn].Name;
}

std::vector<NameEntry> MakeDefaultPlayerNames() {
    std::vector<NameEntry> names;
    // A game folder without the texts has no default names: players keep empty ones.
    const LocalStringTable* texts = Installed<LocalStringTable>::Find();
    for (int i = 0; texts && i < DefaultPlayerNameCount; ++i)
        if (const std::string* name = texts->Find(FirstDefaultPlayerNameText + i))
            names.push_back({*name, false});
    return names;
}

void PlayerRecord::SetName(std::string_view name) {
    PlayerName.assign(name.substr(0, MaxNameLength));
    for (char& c : PlayerName)
        if (c == '"' || c == '\n' || c == '\r') c = ' ';
}

void PlayerRecord::TakeDefaultName(std::span<NameEntry> table) { SetName(PickUnusedName(table)); }

void PlayerRecord::ReleaseName(std::span<NameEntry> table) const {
    auto entry = std::find_if(table.begin(), table.end(),
                              [&](const NameEntry& e) { return e.Name == PlayerName; });
    if (entry != table.end()) entry->Used = false;
}

bool PlayerRecord::SetFromJoin(std::span<const std::uint8_t> join) {
    if (join.size() < JoinRecordBytes) return false;
    auto name = join.first(JoinRecordBytes - 1);
    auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    SetName(std::string(name.begin(), end));
    ManID = join[JoinRecordBytes - 1];
    AI = false;
    return true;
}

void PlayerRecord::Save(TextStream& out) const {
    out.WriteKeyword("ManID");
    out.WriteInt(ManID);
    out.WriteKeyword("PlayerName");
    out.WriteQuoted(PlayerName);
    out.WriteKeyword("AI");
    out.WriteInt(AI ? 1 : 0);
    out.WriteKeyword("Type");
    out.WriteInt(Type);
    out.WriteKeyword("AssignedToRole");
    out.WriteInt(AssignedToRole);
}

void PlayerRecord::Load(TextReader& in) {
    in.SkipWord();
    ManID = in.GetInt();
    in.SkipWord();
    SetName(in.ReadDelimited('"'));
    in.SkipWord();
    AI = in.GetBool();
    in.SkipWord();
    Type = in.GetInt();
    in.SkipWord();
    AssignedToRole = in.GetInt();
}

std::size_t HostInfo::PackedSize() const {
    return Field(HostName).size() + Field(Version).size() + 9;
}

std::size_t HostInfo::Pack(std::span<std::uint8_t> room) const {
    std::string_view version = Field(Version);
    std::string_view host = Field(HostName);
    if (room.size() < version.size() + 9) return 0;
    host = host.substr(0, room.size() - version.size() - 9);
    std::size_t at = 0;
    auto put = [&](std::uint8_t byte) { room[at++] = byte; };
    put(static_cast<std::uint8_t>(host.size()));
    for (char c : host) put(static_cast<std::uint8_t>(c));
    put(0);
    put(GameState);
    for (int shift = 0; shift < 32; shift += 8)
        put(static_cast<std::uint8_t>(static_cast<std::uint32_t>(ItemChecksum) >> shift));
    put(static_cast<std::uint8_t>(version.size()));
    for (char c : version) put(static_cast<std::uint8_t>(c));
    put(0);
    return at;
}

std::optional<HostInfo> HostInfo::Unpack(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "host information");
    HostInfo info;
    std::size_t hostLength = in.U8();
    std::string host = in.FixedText(hostLength);
    in.U8();  // the terminator, whatever the sender put there
    info.GameState = in.U8();
    info.ItemChecksum = in.I32();
    std::size_t versionLength = in.U8();
    std::string version = in.FixedText(versionLength);
    in.U8();
    if (!in.Ok()) return std::nullopt;
    info.HostName = std::string(Field(host));
    info.Version = std::string(Field(version));
    return info;
}

}  // namespace w9
