// Synthesised sounds: "sounds/sounds.txt" gives each sound its length and voices (a swept tone,
// a filtered noise, their envelope), and the baker renders them into 16-bit mono WAV files. The
// noise is seeded by the sound's name, so a sound is the same on every bake.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

struct SoundVoices {
    double Seconds = 0.2;
    double ToneFrom = 0, ToneTo = 0, ToneLevel = 0;  // Hz, Hz, 0..1
    double NoiseLevel = 0, NoiseCutoff = 4000;       // 0..1, Hz
    double Attack = 0.002, Decay = 0.1;              // seconds
};

// A 16-bit mono WAV at 22050 samples per second.
std::vector<std::uint8_t> RenderSound(const SoundVoices& voices, std::uint32_t seed);

// A 16-bit mono PCM WAV file of the samples.
std::vector<std::uint8_t> WavFile(std::span<const std::int16_t> samples, int sampleRate);

void AddSoundJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
