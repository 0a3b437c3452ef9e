// A model's package pair (".act" with its index), read as the game reads an actor: its ".att"
// description, its ".inf" table, skeleton, skins, meshes and clips.
#include "core/files/package_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "model/actor/actor_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    std::filesystem::path index = fuzz::WriteScratchFile("fuzz.w9i", parts[0]);
    std::filesystem::path packed = fuzz::WriteScratchFile("fuzz.act", parts[1]);
    PackageReader package(packed, index);
    if (!package.IsOpen()) return 0;
    ActorType type("FUZZ.ACT", std::move(package));
    return 0;
}
