// A batch as a connection delivers it: queued, read a message at a time and applied, once by a
// server that heard it from a player's connection and once by a client that heard it from the
// server. Each end starts from a lobby of three sides; the items the messages carry name a small
// item list's types.
#include "core/base/installed.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/small_items.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/message_processing.h"

namespace {

void ApplyAt(w9::NetworkRole role, std::span<const std::uint8_t> batch) {
    using namespace w9;
    Installed<SideManager> sides;
    sides->SetRole(role);
    sides->AddSide(true);
    sides->AddPlayerSide(5, "Player");
    QueueReceivedBatch({batch.begin(), batch.end()}, role == NetworkRole::Server ? 5 : FromServer);
    // Everything is read within the 255 messages that a batch can hold.
    for (int frame = 0; frame < 6; ++frame) ProcessIncomingMessages();
    if (!sides->Incoming().Empty() || sides->Count() > MaxSides) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<ItemDatabase> types(fuzz::SmallItemList());
    std::span<const std::uint8_t> batch = fuzz::Bytes(data, size);
    ApplyAt(NetworkRole::Server, batch);
    ApplyAt(NetworkRole::Client, batch);
    return 0;
}
