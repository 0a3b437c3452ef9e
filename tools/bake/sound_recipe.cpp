#include "bake/sound_recipe.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "bake/manifest.h"
#include "core/files/byte_writer.h"

namespace w9::bake {

namespace {

constexpr const char* SoundTable = "sounds/sounds.txt";
constexpr int SampleRate = 22050;

// Sets one voice parameter from "NAME=value"; false for an unknown name or a bad number.
bool SetParameter(SoundVoices& voices, const std::string& word) {
    std::size_t equals = word.find('=');
    if (equals == std::string::npos) return false;
    std::string name = word.substr(0, equals);
    std::string text = word.substr(equals + 1);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(value) || value < 0) return false;
    std::map<std::string, double*> fields = {
        {"TONE", &voices.ToneFrom},        {"TO", &voices.ToneTo},
        {"TONE_LEVEL", &voices.ToneLevel}, {"NOISE", &voices.NoiseLevel},
        {"CUTOFF", &voices.NoiseCutoff},   {"ATTACK", &voices.Attack},
        {"DECAY", &voices.Decay},
    };
    auto found = fields.find(name);
    if (found == fields.end()) return false;
    *found->second = value;
    return true;
}

}  // namespace

std::vector<std::uint8_t> RenderSound(const SoundVoices& voices, std::uint32_t seed) {
    int count = std::max(1, int(std::lround(voices.Seconds * SampleRate)));
    double toneTo = voices.ToneTo > 0 ? voices.ToneTo : voices.ToneFrom;
    double smoothing = 1 - std::exp(-2 * std::numbers::pi * voices.NoiseCutoff / SampleRate);
    std::uint32_t state = seed | 1;
    double phase = 0, noise = 0;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double t = double(i) / SampleRate;
        double along = double(i) / count;
        double envelope = voices.Attack > 0 ? std::min(1.0, t / voices.Attack) : 1.0;
        envelope *= voices.Decay > 0 ? std::exp(-t / voices.Decay) : 1.0;
        envelope *= std::min(1.0, (count - i) / (0.004 * SampleRate));  // no click at the end
        double frequency =
            voices.ToneFrom * std::pow(toneTo / std::max(voices.ToneFrom, 1.0), along);
        phase += 2 * std::numbers::pi * frequency / SampleRate;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        double white = double(state) / 2147483648.0 - 1.0;
        noise += (white - noise) * smoothing;
        double value = voices.ToneLevel * std::sin(phase) + voices.NoiseLevel * noise * 2;
        value = std::tanh(value * envelope * 1.2);
        samples[std::size_t(i)] = std::int16_t(std::lround(value * 30000));
    }

    return WavFile(samples, SampleRate);
}

std::vector<std::uint8_t> WavFile(std::span<const std::int16_t> samples, int sampleRate) {
    ByteWriter out;
    auto tag = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.U8(std::uint8_t(four[i]));
    };
    auto dataBytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    out.U32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    out.U32(16);
    out.U16(1);  // PCM
    out.U16(1);  // mono
    out.U32(std::uint32_t(sampleRate));
    out.U32(std::uint32_t(sampleRate) * 2);
    out.U16(2);
    out.U16(16);
    tag("data");
    out.U32(dataBytes);
    for (std::int16_t sample : samples) out.I16(sample);
    auto data = out.Data();
    return {data.begin(), data.end()};
}

void AddSoundJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    std::istringstream in(sources.Text(SoundTable));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::size_t comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        std::istringstream fields(line);
        std::string path, seconds;
        if (!(fields >> path)) continue;
        SoundVoices voices;
        char* end = nullptr;
        fields >> seconds;
        voices.Seconds = std::strtod(seconds.c_str(), &end);
        if (seconds.empty() || *end || !(voices.Seconds > 0) || voices.Seconds > 60) {
            throw SourceError(SoundTable, number, "a sound's length in seconds is missing");
        }
        for (std::string word; fields >> word;) {
            if (!SetParameter(voices, word)) {
                throw SourceError(SoundTable, number,
                                  fmt::format("\"{}\" is no voice setting", word));
            }
        }
        BakeJob job;
        job.Name = path;
        job.Recipe = "sound/1 " + line;
        job.Outputs = {path};
        auto seed = std::uint32_t(
            HashBytes(std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size())));
        job.Run = [path, voices, seed](const BakeSources&) {
            return std::vector<BakeOutput>{{path, RenderSound(voices, seed)}};
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
