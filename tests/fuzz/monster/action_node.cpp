// A character's queued action as saves and peers carry it.
// The items it may carry name the types of a small item list.
#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/small_items.h"
#include "monster/actions/action_packing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<ItemDatabase> types(fuzz::SmallItemList());
    ByteReader in(fuzz::Bytes(data, size), "fuzz.action");
    UnpackActionNode(in);
    return 0;
}
