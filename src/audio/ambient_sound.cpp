#include "audio/ambient_sound.h"

#include <fmt/format.h>

#include "core/math/random.h"

namespace w9 {

void AmbientSound::Decay(float gameStep) {
    if (m_Level <= 0.0f) return;
    m_Level -= (1.0f - m_Level) * gameStep * 0.1f;
    if (m_Level < 0.0f) m_Level = 0.0f;
}

std::string AmbientSound::Choose(bool sunUp, bool night, Random& random) const {
    if (random.Unit() < 0.2f) {
        int number = sunUp ? 1 : night ? 2 : random.Int(2) + 3;
        return fmt::format("Environment\\Bugs\\{}.wav", number);
    }
    if (!sunUp) return fmt::format("Environment\\Night\\{}.wav", random.Int(9) + 1);
    if (random.Unit() < 0.1f) return fmt::format("Environment\\Day\\bird{}.wav", random.Int(3) + 1);
    if (random.Unit() < m_Level + 0.1f) {
        return fmt::format("Environment\\Day\\dog{}.wav", random.Int(5) + 1);
    }
    return {};
}

}  // namespace w9
