// The players of the sides: default names drawn and given back, the join record, the save keys,
// and the host information a server packs for the clients that look for games.
#include <gtest/gtest.h>

#include <set>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "multiplayer/player_record.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

std::vector<NameEntry> Table(int count) {
    std::vector<NameEntry> table;
    for (int i = 0; i < count; ++i) table.push_back({"Name" + std::to_string(i), false});
    return table;
}

TEST(PlayerRecord, DefaultNamesAreDrawnFreeFirstAndGivenBack) {
    std::vector<NameEntry> table = Table(DefaultPlayerNameCount);
    std::vector<PlayerRecord> players(25);
    std::set<std::string> names;
    for (int i = 0; i < 24; ++i) {
        players[i].TakeDefaultName(table);
        names.insert(players[i].PlayerName);
    }
    EXPECT_EQ(names.size(), 24u);
    // With every name taken the 25th draws one of them all the same.
    players[24].TakeDefaultName(table);
    EXPECT_TRUE(names.count(players[24].PlayerName));

    players[3].ReleaseName(table);
    players[3].ReleaseName(table);  // twice leaves it free
    int free = 0;
    for (const NameEntry& entry : table) free += entry.Used ? 0 : 1;
    EXPECT_EQ(free, 1);
    PlayerRecord stranger;
    stranger.SetName("Somebody");
    stranger.ReleaseName(table);
    free = 0;
    for (const NameEntry& entry : table) free += entry.Used ? 0 : 1;
    EXPECT_EQ(free, 1);

    PlayerRecord next;
    next.TakeDefaultName(table);
    EXPECT_EQ(next.PlayerName, players[3].PlayerName);
    EXPECT_TRUE(PickUnusedName({}).empty());
}

TEST(PlayerRecord, AFreshRecordHasNoPlayerAndNoRole) {
    PlayerRecord player;
    EXPECT_EQ(player.ManID, 64);
    EXPECT_FALSE(player.AI);
    EXPECT_EQ(player.Type, 0);
    EXPECT_EQ(player.AssignedToRole, -1);
}

TEST(PlayerRecord, AJoinNameEndsAtItsTerminatorOrTheField) {
    std::vector<std::uint8_t> join(PlayerRecord::JoinRecordBytes, 'x');
    join[4] = '"';
    join[120] = 7;
    PlayerRecord player;
    player.AI = true;
    ASSERT_TRUE(player.SetFromJoin(join));
    EXPECT_EQ(player.PlayerName.size(), PlayerRecord::MaxNameLength);
    EXPECT_EQ(player.PlayerName[4], ' ');
    EXPECT_EQ(player.ManID, 7);
    EXPECT_FALSE(player.AI);

    join[2] = 0;
    ASSERT_TRUE(player.SetFromJoin(join));
    EXPECT_EQ(player.PlayerName, "xx");
    EXPECT_FALSE(player.SetFromJoin(std::span(join).first(120)));
    EXPECT_EQ(player.PlayerName, "xx");
}

TEST(PlayerRecord, SavedKeysReadBack) {
    PlayerRecord player;
    player.ManID = 3;
    player.SetName("Rook 2");
    player.AI = true;
    player.Type = 1;
    player.AssignedToRole = 4;
    TextStream out = TextStream::Deferred();
    player.Save(out);
    EXPECT_EQ(out.Text(),
              "\nManID  3 \nPlayerName  \"Rook 2\"\nAI  1 \nType  1 \nAssignedToRole  4 ");
    TextReader in = TextReader::OverMemory(out.Text());
    PlayerRecord back;
    back.Load(in);
    EXPECT_EQ(back.ManID, 3);
    EXPECT_EQ(back.PlayerName, "Rook 2");
    EXPECT_TRUE(back.AI);
    EXPECT_EQ(back.Type, 1);
    EXPECT_EQ(back.AssignedToRole, 4);
}

TEST(HostInfo, PacksTheNameAndVersionAndCutsOnlyTheName) {
    HostInfo info;
    info.HostName = "abc";
    info.GameState = 2;
    info.ItemChecksum = 0x11223344;
    EXPECT_EQ(info.PackedSize(), 16u);
    std::vector<std::uint8_t> room(16, 0xEE);
    ASSERT_EQ(info.Pack(room), 16u);
    EXPECT_EQ(room, (std::vector<std::uint8_t>{3, 'a', 'b', 'c', 0, 2, 0x44, 0x33, 0x22, 0x11, 4,
                                               '1', '.', '1', '3', 0}));
    std::optional<HostInfo> back = HostInfo::Unpack(room);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->HostName, "abc");
    EXPECT_EQ(back->Version, "1.13");
    EXPECT_EQ(back->GameState, 2);
    EXPECT_EQ(back->ItemChecksum, 0x11223344);

    std::vector<std::uint8_t> small(14, 0xEE);
    ASSERT_EQ(info.Pack(small), 14u);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[1], 'a');
    EXPECT_EQ(small[2], 0);
    // Below the version and the fixed fields nothing is written.
    std::vector<std::uint8_t> tiny(12, 0xEE);
    EXPECT_EQ(info.Pack(tiny), 0u);
    EXPECT_EQ(tiny, std::vector<std::uint8_t>(12, 0xEE));

    // A name longer than the field is cut to it, on both sides.
    info.HostName = std::string(200, 'n');
    std::vector<std::uint8_t> big(info.PackedSize());
    ASSERT_EQ(info.Pack(big), 119u + 4 + 9);
    // A peer may claim a longer name than the field holds, and leave it unterminated.
    std::string text =
        "\xC8" + std::string(200, 'n') + "a\x02" + std::string(4, '\0') + "\x04" + "1.13z";
    std::vector<std::uint8_t> claimed(text.begin(), text.end());
    back = HostInfo::Unpack(claimed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->HostName, std::string(HostInfo::MaxFieldLength, 'n'));
    EXPECT_EQ(back->GameState, 2);
    EXPECT_EQ(back->Version, "1.13");
    test::FeedDamagedCopies(room, [](std::span<const std::uint8_t> bytes) {
        std::optional<HostInfo> read = HostInfo::Unpack(bytes);
        return read && read->HostName.size() <= HostInfo::MaxFieldLength &&
               read->Version.size() <= HostInfo::MaxFieldLength;
    });
}

}  // namespace
}  // namespace w9
