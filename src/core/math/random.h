// The game's random numbers. Peers and recordings exchange seeds and must draw the same numbers,
// so the generator is a fixed linear congruential one whose every draw is specified: the state
// becomes state x 214013 + 2531011 (mod 2^32) and the draw is bits 16 to 30 of it.
#pragma once

#include <cstdint>

namespace w9 {

class Random {
public:
    static constexpr int MaxDraw = 32767;

    explicit Random(std::uint32_t seed = 1) : m_State(seed) {}

    void Seed(std::uint32_t seed) { m_State = seed; }
    // Draws a value, seeds the generator with it and returns it.
    std::uint32_t Reseed();
    std::uint32_t State() const { return m_State; }

    // 0 to MaxDraw.
    int Draw() {
        m_State = m_State * 214013u + 2531011u;
        return static_cast<int>((m_State >> 16) & 0x7FFF);
    }
    // 0 when n is 0 (drawing nothing), else a draw modulo n: 0 to n - 1 for a positive n.
    int Int(int n);
    // In [0, 1): draws until the value is not MaxDraw, then value / MaxDraw.
    float Unit();
    // A normal deviate times sigma (Box-Muller on two Unit draws; a first draw of 0 is redrawn).
    float Normal(float sigma);

private:
    std::uint32_t m_State;
};

// The generator of the game, seeded at start-up and by the network and recording code.
Random& GameRandom();
// The generator of everything the sound and music side chooses: which variant of a sound plays,
// the environment sounds, the music's tracks and pauses, and the local side's hearing of unseen
// enemies. These follow the listener, the real clock and the local side, which differ between
// peers and between a game and its recording, so they never draw from the game's generator.
// Seeded at start-up with the same seed.
Random& SoundRandom();

inline void SeedRandom(std::uint32_t seed) { GameRandom().Seed(seed); }
inline std::uint32_t ReseedRandom() { return GameRandom().Reseed(); }
inline int RandomInt(int n) { return GameRandom().Int(n); }
inline float RandomUnit() { return GameRandom().Unit(); }
inline float NormalRandom(float sigma) { return GameRandom().Normal(sigma); }

}  // namespace w9
