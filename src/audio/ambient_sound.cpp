#include "audio/ambient_sound.h"

#include <fmt/format.h>

#include "core/math/random.h"

namespace w9 {

void AmbientSound::Decay(float gameStep) {
    if (m_Level <= 0.0f) return;
    m_Level -= (1.0f - m_Level) * gameStep * 0.1f;
    if (m_Level < 0.0f) m_Level = 0.0f;
}

std::string AmbientSound::Choose(bool sunUp, bool night) const {
    if (RandomUnit() < 0.2f) {
        int number = sunUp ? 1 : night ? 2 : RandomInt(2) + 3;
        return fmt::format("Environment\\Bugs\\{}.wav", number);
    }
    if (!sunUp) return fmt::format("Environment\\Night\\{}.wav", RandomInt(9) + 1);
    if (RandomUnit() < 0.1f) return fmt::format("Environment\\Day\\bird{}.wav", RandomInt(3) + 1);
    if (RandomUnit() < m_Level + 0.1f) {
        return fmt::format("Environment\\Day\\dog{}.wav", RandomInt(5) + 1);
    }
    return {};
}

}  // namespace w9
