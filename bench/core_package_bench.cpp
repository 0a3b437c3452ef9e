// Reading an entry of a single-file package against inflating the same stream bare, from
// memory: what the package adds (the look-up, reading the packed bytes, the checks) should
// cost little next to the inflating itself.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/package_archive.h"
#include "core/files/package_deflate.h"

namespace w9 {
namespace {

constexpr std::size_t EntrySize = 4 << 20;

// Text-like bytes that pack to about a third: words drawn from a small list.
std::vector<std::uint8_t> SampleBytes() {
    static const char* const words[] = {"Weapon ", "Clip ",  "\"AK-74\" ", "12 ",       "0.35 ",
                                        "Pocket ", "Vest\n", "RND 3 7 ",   "// note\n", "Bag "};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(EntrySize);
    std::uint32_t state = 7;
    while (bytes.size() < EntrySize) {
        state = state * 1664525 + 1013904223;
        std::string_view word = words[(state >> 16) % 10];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    bytes.resize(EntrySize);
    return bytes;
}

struct Sample {
    Sample() : Bytes(SampleBytes()), Packed(*Deflate(Bytes, DefaultCompressionLevel)) {
        File = std::filesystem::temp_directory_path() / "w9-bench-package.kxr";
        std::filesystem::remove(File);
        PackageArchive package(File, true);
        package.AddEntry("Saves\\Level.dat", Bytes);
        package.Commit();
    }
    ~Sample() { std::filesystem::remove(File); }

    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint8_t> Packed;
    std::filesystem::path File;
};

Sample& TheSample() {
    static Sample sample;
    return sample;
}

void BareInflate(benchmark::State& state) {
    Sample& sample = TheSample();
    std::vector<std::uint8_t> out(sample.Bytes.size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        int result = uncompress(out.data(), &size, sample.Packed.data(),
                                static_cast<uLong>(sample.Packed.size()));
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BareInflate)->Name("Package/BareInflate")->Unit(benchmark::kMillisecond);

void Read(benchmark::State& state) {
    Sample& sample = TheSample();
    PackageArchive package(sample.File);
    for (auto _ : state) {
        auto bytes = package.ReadEntry("saves\\level.dat");
        benchmark::DoNotOptimize(bytes);
        if (!bytes || bytes->size() != sample.Bytes.size()) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample.Bytes.size()));
}
BENCHMARK(Read)->Name("Package/Read")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
