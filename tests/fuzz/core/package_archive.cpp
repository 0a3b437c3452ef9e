// The single-file package: opened as the game opens a resource package, every entry then read.
#include "core/files/package_archive.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    PackageArchive package(fuzz::WriteScratchFile("archive.w9r", fuzz::Bytes(data, size)));
    if (!package.IsOpen()) return 0;
    package.EnumerateEntries([&](std::string_view name) { package.ReadEntry(name); });
    return 0;
}
