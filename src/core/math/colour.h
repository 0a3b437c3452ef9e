// Colours: the 32-bit A8R8G8B8 words that data files, vertices and the overlay use, and a colour
// kept in RGB and HSV at once for fading and tinting.
#pragma once

#include <cstdint>

namespace w9 {

// Alpha in the top byte, then red, green and blue.
using Argb = std::uint32_t;

constexpr Argb MakeArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}
constexpr std::uint8_t AlphaOf(Argb c) { return static_cast<std::uint8_t>(c >> 24); }
constexpr std::uint8_t RedOf(Argb c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t GreenOf(Argb c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(Argb c) { return static_cast<std::uint8_t>(c); }
constexpr Argb WithAlpha(Argb c, std::uint8_t a) { return (c & 0x00FFFFFFu) | (Argb{a} << 24); }

// A colour as floats in [0, 1] (red, green, blue, alpha), as shaders take it.
struct ColourF {
    float R = 0, G = 0, B = 0, A = 1;
};
ColourF ToColourF(Argb c);
// Each channel clamped to [0, 1] and rounded to the nearest step.
Argb ToArgb(const ColourF& c);
// The channels of a and b mixed by t in [0, 1] (0 gives a).
Argb LerpArgb(Argb a, Argb b, float t);

// Red, green, blue and alpha in 0 to 255; hue in degrees [0, 360), or -1 for a grey; saturation
// and value in [0, 1]. Changing one side recomputes the other.
class ColorHSV {
public:
    enum class From { Rgb, Hsv };

    ColorHSV() = default;
    // With From::Rgb the three values are red, green and blue; with From::Hsv hue, saturation
    // and value.
    ColorHSV(From from, float first, float second, float third, float alpha);

    void SetRgba(float r, float g, float b, float a);
    void SetHsva(float hue, float saturation, float value, float a);
    void SetHue(float hue);
    void SetSaturation(float saturation);
    void SetValue(float value);

    float R() const { return m_R; }
    float G() const { return m_G; }
    float B() const { return m_B; }
    float A() const { return m_A; }
    float Hue() const { return m_Hue; }
    float Saturation() const { return m_Saturation; }
    float Value() const { return m_Value; }
    // Each channel rounded to the nearest whole value.
    Argb ToArgb() const;

private:
    void UpdateHsv();
    void UpdateRgb();

    float m_R = 0, m_G = 0, m_B = 0, m_A = 255;
    float m_Hue = -1, m_Saturation = 0, m_Value = 0;
};

}  // namespace w9
