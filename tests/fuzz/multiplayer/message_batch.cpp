// A batch of messages from a peer, unpacked one after another as a connection's packet is, with
// the sender taken from the connection; the items they carry name a small item list's types.
#include "core/base/installed.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/small_items.h"
#include "multiplayer/message_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<ItemDatabase> types(fuzz::SmallItemList());
    std::span<const std::uint8_t> bytes = fuzz::Bytes(data, size);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t before = offset;
        std::optional<MessageNode> node = MessageNode::Unpack(bytes, offset, 1);
        if (offset > bytes.size() || (node && offset == before)) __builtin_trap();
        if (!node) break;
        node->Clone();
    }
    return 0;
}
