// Reading and writing the text dialect at two sizes: the larger must cost in proportion, not
// in the square of its size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/installed.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {
namespace {

constexpr std::size_t MegaByte = 1 << 20;

// A game folder of its own for the run of one benchmark.
class BenchFolder {
public:
    BenchFolder() {
        m_Path =
            std::filesystem::temp_directory_path() / ("w9-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Path);
        m_Folder.emplace(m_Path);
    }
    ~BenchFolder() {
        m_Folder.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }

private:
    std::filesystem::path m_Path;
    std::optional<Installed<GameFolder>> m_Folder;
};

// Records as a save game holds them: a keyword and a few values each. The values repeat, so
// that both sizes write the same mix of numbers.
void WriteRecords(TextStream& stream, std::size_t bytes) {
    for (int i = 0; stream.Text().size() < bytes; ++i) {
        int value = i % 4096;
        stream.WriteKeyword("Item");
        stream.WriteInt(value);
        stream.WriteFloat(static_cast<float>(value) * 0.37f);
        stream.WriteQuoted("Rifle of a mercenary");
        stream.WriteVector3({1.5f, static_cast<float>(value), -2});
    }
}

void TextReaderBench(benchmark::State& state, std::size_t megaBytes) {
    BenchFolder folder;
    TextStream writer("Records.txt", true);
    WriteRecords(writer, megaBytes * MegaByte);
    if (writer.Close()) {
        state.SkipWithError("cannot write the records");
        return;
    }
    for (auto _ : state) {
        TextReader reader("records.txt", true);
        long sum = 0;
        while (reader.HasMoreData()) {
            if (!reader.TestKeyword("Item")) {
                reader.SkipWord();
                continue;
            }
            sum += reader.GetInt();
            sum += static_cast<long>(reader.GetFloat());
            sum += static_cast<long>(reader.ReadDelimited().size());
            sum += static_cast<long>(reader.GetVector3().Y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megaBytes * MegaByte));
}

void TextStreamBench(benchmark::State& state, std::size_t megaBytes) {
    BenchFolder folder;
    for (auto _ : state) {
        TextStream stream("Records.txt", true);
        WriteRecords(stream, megaBytes * MegaByte);
        if (stream.Close()) state.SkipWithError("cannot write the records");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megaBytes * MegaByte));
}

[[maybe_unused]] const bool Registered = [] {
    benchmark::RegisterBenchmark("TextReader/1MB", TextReaderBench, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TextReader/16MB", TextReaderBench, 16)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TextStream/1MB", TextStreamBench, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TextStream/16MB", TextStreamBench, 16)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace w9
