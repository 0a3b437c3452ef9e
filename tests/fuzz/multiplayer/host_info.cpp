// A host's answer to a search for network games.
#include "fuzz/support/fuzz_input.h"
#include "multiplayer/player_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    std::optional<HostInfo> host = HostInfo::Unpack(fuzz::Bytes(data, size));
    if (host && (host->HostName.size() > HostInfo::MaxFieldLength ||
                 host->Version.size() > HostInfo::MaxFieldLength))
        __builtin_trap();
    return 0;
}
