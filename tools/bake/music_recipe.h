// Music tracks from score files: each "music/<name>.txt" names the WAV file it becomes, its tempo
// and length in beats, its voices (a wave shape, a level, an envelope) and the phrases they play,
// and the baker renders it note by note. A voice's phrase repeats until the track ends, so a
// track loops cleanly when its length is a whole number of every phrase.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

enum class MusicWave { Sine, Triangle, Saw, Noise, Drum };

struct MusicNote {
    double Start = 0, Beats = 1;  // in beats from the start of the phrase
    std::vector<double> Hertz;    // empty for a rest; a chord holds several
};

struct MusicVoice {
    std::string Name;
    MusicWave Wave = MusicWave::Sine;
    double Level = 0.2;
    double Attack = 0.01, Decay = 0;  // seconds; a decay of 0 holds the note at its level
    double Release = 0.05;            // seconds of fade after the note's end
    std::vector<MusicNote> Phrase;
    double PhraseBeats = 0;
};

struct MusicScore {
    std::string Output;  // the file in the game folder
    double Tempo = 90;   // beats per minute
    double Beats = 0;    // the track's length
    std::vector<MusicVoice> Voices;
};

// Reads a score; a SourceError naming `file` and the line on a bad one.
MusicScore ParseMusicScore(const std::string& text, const std::string& file);

// A 16-bit mono WAV at 22050 samples per second; the noise is seeded by `seed`.
std::vector<std::uint8_t> RenderMusic(const MusicScore& score, std::uint32_t seed);

void AddMusicJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
