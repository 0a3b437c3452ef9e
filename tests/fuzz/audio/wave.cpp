// A WAV sound, read as the sound system reads one.
#include "audio/wave_file.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    std::optional<WaveFile> wave = ReadWave(fuzz::Bytes(data, size));
    if (wave && wave->Samples.size() > size) __builtin_trap();
    return 0;
}
