// The records of a shot and of its impact that peers send each other: the first byte chooses
// which. The shots name the ammunition of a small item list.
#include "core/base/installed.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/small_items.h"
#include "monster/combat/shot_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    static Installed<ItemDatabase> types(fuzz::SmallItemList());
    if (size == 0) return 0;
    std::span<const std::uint8_t> bytes = fuzz::Bytes(data + 1, size - 1);
    std::size_t used = 0;
    bool read = data[0] & 1 ? ShotRecord::Unpack(bytes, &used).has_value()
                            : ImpactRecord::Unpack(bytes, &used).has_value();
    if (read && used > bytes.size()) __builtin_trap();
    return 0;
}
