#include "bake/music_recipe.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "bake/manifest.h"
#include "bake/sound_recipe.h"

namespace w9::bake {

namespace {

constexpr const char* MusicFolder = "music";
constexpr int SampleRate = 22050;
constexpr double LongestTrack = 600;  // seconds

// "A4" = 440 Hz; a name, an optional '#' or 'b', an octave digit. 0 for a word that is none.
double NoteHertz(const std::string& word) {
    static constexpr int Semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return 0;
    int semitone = Semitones[word[0] - 'A'];
    std::size_t at = 1;
    if (word[at] == '#')
        ++semitone, ++at;
    else if (word[at] == 'b')
        --semitone, ++at;
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '8') return 0;
    int octave = word[at] - '0';
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && std::isfinite(value) && value >= 0;
}

// "NOTE[+NOTE...][:BEATS]" or "r[:BEATS]"; false when it is neither.
bool ParseNote(const std::string& word, MusicNote& note) {
    std::string pitch = word;
    note.Beats = 1;
    if (std::size_t colon = word.find(':'); colon != std::string::npos) {
        pitch = word.substr(0, colon);
        if (!ParseNumber(word.substr(colon + 1), note.Beats) || !(note.Beats > 0)) return false;
    }
    note.Hertz.clear();
    if (pitch == "r") return true;
    std::istringstream parts(pitch);
    for (std::string part; std::getline(parts, part, '+');) {
        double hertz = NoteHertz(part);
        if (hertz <= 0) return false;
        note.Hertz.push_back(hertz);
    }
    return !note.Hertz.empty();
}

bool ParseWave(const std::string& name, MusicWave& wave) {
    static const std::pair<const char*, MusicWave> Waves[] = {
        {"sine", MusicWave::Sine},   {"triangle", MusicWave::Triangle}, {"saw", MusicWave::Saw},
        {"noise", MusicWave::Noise}, {"drum", MusicWave::Drum},
    };
    for (const auto& [text, value] : Waves)
        if (name == text) return wave = value, true;
    return false;
}

// One cycle of a wave at phase 0..1.
double WaveAt(MusicWave wave, double phase) {
    switch (wave) {
        case MusicWave::Triangle: return 1 - 4 * std::fabs(phase - 0.5);
        case MusicWave::Saw: {
            // A saw with its upper partials softened: the sum of the first four harmonics.
            double sum = 0;
            for (int k = 1; k <= 4; ++k) sum += std::sin(2 * std::numbers::pi * k * phase) / k;
            return sum * 0.6;
        }
        default: return std::sin(2 * std::numbers::pi * phase);
    }
}

}  // namespace

MusicScore ParseMusicScore(const std::string& text, const std::string& file) {
    MusicScore score;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A comment starts with a '#' that begins a word; within a note it raises the pitch.
        for (std::size_t at = line.find('#'); at != std::string::npos;
             at = line.find('#', at + 1)) {
            if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
                line.erase(at);
                break;
            }
        }
        std::istringstream fields(line);
        std::string key;
        if (!(fields >> key)) continue;
        auto fail = [&](const std::string& what) { throw SourceError(file, number, what); };
        if (key == "track") {
            if (!(fields >> score.Output)) fail("\"track\" needs the file it becomes");
        } else if (key == "tempo" || key == "beats") {
            std::string word;
            double value = 0;
            if (!(fields >> word) || !ParseNumber(word, value) || !(value > 0))
                fail(fmt::format("\"{}\" needs a number above 0", key));
            (key == "tempo" ? score.Tempo : score.Beats) = value;
        } else if (key == "voice") {
            MusicVoice voice;
            if (!(fields >> voice.Name)) fail("\"voice\" needs a name");
            for (const MusicVoice& other : score.Voices)
                if (other.Name == voice.Name) fail(fmt::format("voice \"{}\" twice", voice.Name));
            for (std::string word; fields >> word;) {
                std::size_t equals = word.find('=');
                std::string name = word.substr(0, equals);
                std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
                double number = 0;
                if (name == "wave") {
                    if (!ParseWave(value, voice.Wave))
                        fail(fmt::format("\"{}\" is no wave (sine, triangle, saw, noise, drum)",
                                         value));
                    continue;
                }
                double* field = name == "level"     ? &voice.Level
                                : name == "attack"  ? &voice.Attack
                                : name == "decay"   ? &voice.Decay
                                : name == "release" ? &voice.Release
                                                    : nullptr;
                if (!field || !ParseNumber(value, number))
                    fail(fmt::format("\"{}\" is no voice setting", word));
                *field = number;
            }
            score.Voices.push_back(std::move(voice));
        } else if (key == "play") {
            std::string name;
            fields >> name;
            auto voice = std::find_if(score.Voices.begin(), score.Voices.end(),
                                      [&](const MusicVoice& v) { return v.Name == name; });
            if (voice == score.Voices.end())
                fail(fmt::format("\"play\" names no voice declared before it: \"{}\"", name));
            for (std::string word; fields >> word;) {
                MusicNote note;
                if (!ParseNote(word, note)) fail(fmt::format("\"{}\" is no note", word));
                note.Start = voice->PhraseBeats;
                voice->PhraseBeats += note.Beats;
                voice->Phrase.push_back(std::move(note));
            }
        } else {
            fail(fmt::format("\"{}\" is no score line (track, tempo, beats, voice, play)", key));
        }
    }
    if (score.Output.empty()) throw SourceError(file, 0, "the score names no \"track\"");
    if (!(score.Beats > 0)) throw SourceError(file, 0, "the score gives no length in \"beats\"");
    if (score.Beats * 60 / score.Tempo > LongestTrack)
        throw SourceError(file, 0, "the track is longer than ten minutes");
    return score;
}

std::vector<std::uint8_t> RenderMusic(const MusicScore& score, std::uint32_t seed) {
    double secondsPerBeat = 60 / score.Tempo;
    auto count = std::size_t(std::lround(score.Beats * secondsPerBeat * SampleRate));
    std::vector<double> mix(count, 0.0);
    std::uint32_t state = seed | 1;
    auto white = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    };
    for (const MusicVoice& voice : score.Voices) {
        if (voice.Phrase.empty() || !(voice.PhraseBeats > 0)) continue;
        for (double from = 0; from < score.Beats; from += voice.PhraseBeats) {
            for (const MusicNote& note : voice.Phrase) {
                double startBeat = from + note.Start;
                if (startBeat >= score.Beats || note.Hertz.empty()) continue;
                double length = std::min(note.Beats, score.Beats - startBeat) * secondsPerBeat;
                auto first = std::size_t(std::lround(startBeat * secondsPerBeat * SampleRate));
                // A note may ring into its release, but the track's end cuts it.
                double release = voice.Release > 0 ? voice.Release : 0.005;
                std::size_t last = std::min(
                    count, first + std::size_t(std::lround((length + release) * SampleRate)));
                double level = voice.Level / std::sqrt(double(note.Hertz.size()));
                for (double hertz : note.Hertz) {
                    double phase = 0, noise = 0;
                    for (std::size_t i = first; i < last; ++i) {
                        double t = double(i - first) / SampleRate;
                        double envelope = voice.Attack > 0 ? std::min(1.0, t / voice.Attack) : 1.0;
                        if (voice.Decay > 0) envelope *= std::exp(-t / voice.Decay);
                        if (t > length) envelope *= std::max(0.0, 1 - (t - length) / release);
                        double value = 0;
                        if (voice.Wave == MusicWave::Noise) {
                            // Noise brightened by the pitch: higher notes hiss, lower ones rumble.
                            double smoothing =
                                1 - std::exp(-2 * std::numbers::pi * std::min(hertz * 8, 9000.0) /
                                             SampleRate);
                            noise += (white() - noise) * smoothing;
                            value = noise * 2;
                        } else if (voice.Wave == MusicWave::Drum) {
                            // A drum's pitch falls to half within its first tenth of a second.
                            double f = hertz * (0.5 + 0.5 * std::exp(-t / 0.04));
                            phase += f / SampleRate;
                            value = std::sin(2 * std::numbers::pi * phase);
                        } else {
                            phase += hertz / SampleRate;
                            phase -= std::floor(phase);
                            value = WaveAt(voice.Wave, phase);
                        }
                        mix[i] += value * envelope * level;
                    }
                }
            }
        }
    }
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // No click at either end of the loop.
        double edge = std::min(1.0, std::min(double(i), double(count - i)) / (0.01 * SampleRate));
        samples[i] = std::int16_t(std::lround(std::tanh(mix[i] * edge) * 30000));
    }
    return WavFile(samples, SampleRate);
}

void AddMusicJobs(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    for (const std::string& file : sources.FilesUnder(MusicFolder)) {
        if (!file.ends_with(".txt")) continue;
        MusicScore score = ParseMusicScore(sources.Text(file), file);
        BakeJob job;
        job.Name = score.Output;
        job.Recipe = "music/1";
        job.Sources = {file};
        job.Outputs = {score.Output};
        auto seed = std::uint32_t(
            HashBytes(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
        job.Run = [file, seed](const BakeSources& sources) {
            MusicScore score = ParseMusicScore(sources.Text(file), file);
            return std::vector<BakeOutput>{{score.Output, RenderMusic(score, seed)}};
        };
        jobs.push_back(std::move(job));
    }
}

}  // namespace w9::bake
