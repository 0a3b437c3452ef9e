// The baked light sources of a level: the sun (0), the moon (1) and every lamp, torch and window
// (2 up) whose light is baked into the level's blend files, with their on, off and broken states,
// and the ambient colour of the light maps for the time of day.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/math/vector.h"

namespace w9 {

class TextReader;
class TextStream;
struct SunLight;

inline constexpr int BakedSourceCount = 512;
inline constexpr int SunSource = 0;
inline constexpr int MoonSource = 1;
inline constexpr int FirstLampSource = 2;

enum class BakedSourceKind : int { Directional = 0, Omni = 1, Torch = 2 };

// Stored values of a source's state.
enum class BakedSourceState : std::uint8_t { Off = 0, On = 1, Broken = 255 };

// Colours are on the light maps' 0..65535 scale; directions and positions in the baking frame,
// which maps a level vector (x, y, z) to (-x, -z, y).
struct BakedLightSource {
    BakedSourceKind Kind = BakedSourceKind::Directional;
    Vector3 Direction{};
    Vector3 Position{};
    float Range = 25;
    float CosPhi = 0;
    float CosTheta = 0;
    float Intensity = 1;
    bool Portal = false;
    bool AlwaysOn = false;
    float Colour[4] = {0, 0, 0, 65535};
};

inline Vector3 ToBakingFrame(const Vector3& v) { return {-v.X, -v.Z, v.Y}; }

class BakedLightSources {
public:
    // Reads the level's "Torch.ini" from its start: the count, then one block per source, the
    // first numbered count + 1 and the last 2. A count beyond the table is cut to it; the reading
    // stops at the end of the data.
    void Read(TextReader& reader);

    // Sets the sun and moon records, their states and the ambient colour for the light at a
    // time of day.
    void UpdateSunAndMoon(const SunLight& light);

    // The composed light maps must go: set by the state changes below that alter the light.
    void SetInvalidate(std::function<void()> invalidate) { m_Invalidate = std::move(invalidate); }

    void SetOn(int index, bool on);
    void Break(int index);
    bool IsBroken(int index) const {
        return InRange(index) && m_States[index] == BakedSourceState::Broken;
    }
    bool IsOn(int index) const { return InRange(index) && m_States[index] == BakedSourceState::On; }
    // Every broken source is on again; the light maps are left as they are.
    void Repair();
    bool IsAlwaysOn(int index) const { return InRange(index) && m_Sources[index].AlwaysOn; }

    // The save block: "LightSources", the indices of the broken sources, "END". Reading stops at
    // "END" or at the end of the data and skips indices outside the table.
    void WriteBroken(TextStream& stream) const;
    void ReadBroken(TextReader& reader);

    BakedSourceState State(int index) const {
        return InRange(index) ? m_States[index] : BakedSourceState::Off;
    }
    void SetState(int index, BakedSourceState state) {
        if (InRange(index)) m_States[index] = state;
    }
    const BakedLightSource& Source(int index) const { return m_Sources[index]; }
    BakedLightSource& Source(int index) { return m_Sources[index]; }
    // Red, green, blue, alpha on the 0..65535 scale.
    const std::array<float, 4>& Ambient() const { return m_Ambient; }
    void SetAmbient(const std::array<float, 4>& ambient) { m_Ambient = ambient; }

    static bool InRange(int index) { return index >= 0 && index < BakedSourceCount; }

private:
    void Invalidate() {
        if (m_Invalidate) m_Invalidate();
    }

    std::array<BakedSourceState, BakedSourceCount> m_States{};
    std::array<BakedLightSource, BakedSourceCount> m_Sources{};
    std::array<float, 4> m_Ambient{0, 0, 0, 65535};
    std::function<void()> m_Invalidate;
};

}  // namespace w9
