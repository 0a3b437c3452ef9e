// A whole level: its package pair (index part, data part) loaded as the game enters a sector,
// with its pieces' mesh chains, geometry, rooms, check points, navigation graph and objects.
#include "core/files/package_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "level/level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    std::filesystem::path index = fuzz::WriteScratchFile("Fuzz.w9i", parts[0]);
    std::filesystem::path packed = fuzz::WriteScratchFile("Fuzz.w9p", parts[1]);
    PackageReader package(packed, index);
    std::optional<FileError> error;
    Level::LoadFromPackage(package, "Fuzz", 0, {}, &error);
    return 0;
}
