#include "scene/light_maps/baked_light_sources.h"

#include <algorithm>
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "scene/sky/sky_clock.h"

namespace w9 {
namespace {

constexpr float DefaultPhi = 1.4279966695092663f;
constexpr float DefaultTheta = 0.7853981852531433f;
constexpr float DefaultColour[3] = {53083.35f, 53083.35f, 47775.01f};
// The moon's colour, and the floors it gives the ambient light.
constexpr float MoonColour[3] = {7680, 10240, 15360};
constexpr float MoonAmbientRed = 5120, MoonAmbientGreen = 7680, MoonAmbientBlue = 12800;
constexpr float NightAmbientBlueGain = 5120;

}  // namespace

void BakedLightSources::Read(TextReader& reader) {
    reader.SkipWord();  // "Count"
    int count = std::clamp(reader.GetInt(), 0, BakedSourceCount - FirstLampSource);
    reader.DefineInt("Torch", 2);
    reader.DefineInt("Haze", 2);
    reader.DefineInt("Direct", 0);
    reader.DefineInt("Omni", 1);
    reader.DefineInt("Portal", 2);
    for (int index = count + 1; index >= FirstLampSource; --index) {
        bool atEnd = reader.ScanWord().empty();
        reader.Rewind();
        if (atEnd) break;
        BakedLightSource source;
        m_States[index] = BakedSourceState::On;
        if (reader.TestKeyword("Portal")) {
            source.Portal = true;
            source.Kind = BakedSourceKind::Torch;
        } else {
            source.Kind = static_cast<BakedSourceKind>(reader.GetInt());
        }
        source.Position = ToBakingFrame(reader.GetVector3());
        source.Direction = ToBakingFrame(reader.TestKeyword("Direction") ? reader.GetVector3()
                                                                         : Vector3{0, -1, 0});
        source.CosPhi = std::cos(reader.TestKeyword("Phi") ? reader.GetFloat() : DefaultPhi);
        source.CosTheta = std::cos(reader.TestKeyword("Theta") ? reader.GetFloat() : DefaultTheta);
        if (reader.TestKeyword("Range")) source.Range = reader.GetFloat();
        if (reader.TestKeyword("Color")) {
            for (int c = 0; c < 3; ++c) source.Colour[c] = reader.GetFloat();
        } else {
            std::copy(std::begin(DefaultColour), std::end(DefaultColour), source.Colour);
        }
        if (reader.TestKeyword("Intensity")) source.Intensity = reader.GetFloat();
        if (reader.TestKeyword("Group")) reader.GetInt();
        if (reader.TestKeyword("AlwaysOn")) source.AlwaysOn = true;
        m_Sources[index] = source;
    }
}

void BakedLightSources::UpdateSunAndMoon(const SunLight& light) {
    m_States[SunSource] = light.SunOn ? BakedSourceState::On : BakedSourceState::Off;
    m_States[MoonSource] = light.MoonOn ? BakedSourceState::On : BakedSourceState::Off;

    BakedLightSource& sun = m_Sources[SunSource];
    sun.Kind = BakedSourceKind::Directional;
    Vector3 d = light.SunDirection;
    Vector3 baked{-d.X, -d.Z, d.Y};
    sun.Direction = baked / Length(baked);
    float level = light.AmbientLevel * 255 * 256;
    m_Ambient = {level, level, level, 65535};

    BakedLightSource& moon = m_Sources[MoonSource];
    moon.Kind = BakedSourceKind::Directional;

    float sunColour[3] = {light.SunColour.X, light.SunColour.Y, light.SunColour.Z};
    if (light.SunOn) {
        for (int c = 0; c < 3; ++c) {
            sun.Colour[c] = sunColour[c] * 255 * 256;
            m_Ambient[c] += sunColour[c] * 25.5f * 256;
        }
    } else {
        std::fill(sun.Colour, sun.Colour + 3, 0.0f);
        m_Ambient[2] += NightAmbientBlueGain;
    }
    sun.Colour[3] = 65535;

    if (light.MoonOn) {
        std::copy(std::begin(MoonColour), std::end(MoonColour), moon.Colour);
        m_Ambient[0] = std::max(m_Ambient[0], MoonAmbientRed);
        m_Ambient[1] = std::max(m_Ambient[1], MoonAmbientGreen);
        m_Ambient[2] = MoonAmbientBlue;
    } else {
        std::fill(moon.Colour, moon.Colour + 3, 0.0f);
    }
    moon.Colour[3] = 65535;
}

void BakedLightSources::SetOn(int index, bool on) {
    if (!InRange(index) || m_States[index] == BakedSourceState::Broken) return;
    BakedSourceState wanted = on ? BakedSourceState::On : BakedSourceState::Off;
    if (m_States[index] == wanted) return;
    m_States[index] = wanted;
    Invalidate();
}

void BakedLightSources::Break(int index) {
    if (!InRange(index) || m_States[index] == BakedSourceState::Broken) return;
    if (m_States[index] == BakedSourceState::On) {
        m_States[index] = BakedSourceState::Off;
        Invalidate();
    }
    m_States[index] = BakedSourceState::Broken;
}

void BakedLightSources::Repair() {
    for (BakedSourceState& state : m_States)
        if (state == BakedSourceState::Broken) state = BakedSourceState::On;
}

void BakedLightSources::WriteBroken(TextStream& stream) const {
    stream.WriteKeyword("LightSources");
    for (int i = 0; i < BakedSourceCount; ++i)
        if (m_States[i] == BakedSourceState::Broken) stream.WriteInt(i);
    stream.WriteKeyword("END");
}

void BakedLightSources::ReadBroken(TextReader& reader) {
    if (!reader.TestKeyword("LightSources")) return;
    while (!reader.TestKeyword("END")) {
        bool atEnd = reader.ScanWord().empty();
        reader.Rewind();
        if (atEnd) break;
        int index = reader.GetInt();
        if (InRange(index)) m_States[index] = BakedSourceState::Broken;
    }
}

}  // namespace w9
