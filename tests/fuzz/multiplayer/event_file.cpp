// A game record's events (".evt"), read whole and each event decoded as a player of the record
// decodes it. The items that its messages and actions carry name the types of a small item list.
#include "core/base/installed.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/small_items.h"
#include "multiplayer/replay/recorded_events.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<ItemDatabase> types(fuzz::SmallItemList());
    EventFileResult read = ReadEventFile(fuzz::Bytes(data, size), "Fuzz.evt");
    for (const RecordedEvent& event : read.Events)
        if (!DecodeEvent(event.Bytes)) __builtin_trap();  // the file reader let it through
    return 0;
}
