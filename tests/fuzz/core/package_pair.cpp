// The older package form: an index part and a data part, opened as the pair of files the game
// opens, every entry then read and decoded by its own method.
#include "core/files/package_reader.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    auto parts = fuzz::SplitParts(fuzz::Bytes(data, size), 2);
    std::filesystem::path index = fuzz::WriteScratchFile("pair.w9i", parts[0]);
    std::filesystem::path packed = fuzz::WriteScratchFile("pair.w9p", parts[1]);
    PackageReader package(packed, index);
    if (!package.IsOpen()) return 0;
    for (const OldPackageEntry& entry : package.Entries()) {
        std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(entry);
        if (bytes && bytes->size() != entry.UnpackedSize) __builtin_trap();
    }
    return 0;
}
