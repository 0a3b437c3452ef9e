// A thrown grenade's record as a peer sends it.
#include "scene/effects/throw_record.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    w9::UnpackThrowRecord(fuzz::Bytes(data, size));
    return 0;
}
