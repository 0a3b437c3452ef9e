#include "core/math/colour.h"

#include <algorithm>
#include <cmath>

namespace w9 {
namespace {

std::uint8_t ToByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

ColourF ToColourF(Argb c) {
    constexpr float Scale = 1.0f / 255.0f;
    return {RedOf(c) * Scale, GreenOf(c) * Scale, BlueOf(c) * Scale, AlphaOf(c) * Scale};
}

Argb ToArgb(const ColourF& c) {
    return MakeArgb(ToByte(c.A), ToByte(c.R), ToByte(c.G), ToByte(c.B));
}

Argb LerpArgb(Argb a, Argb b, float t) {
    ColourF p = ToColourF(a), q = ToColourF(b);
    return ToArgb({p.R + (q.R - p.R) * t, p.G + (q.G - p.G) * t, p.B + (q.B - p.B) * t,
                   p.A + (q.A - p.A) * t});
}

ColorHSV::ColorHSV(From from, float first, float second, float third, float alpha) {
    if (from == From::Rgb) {
        SetRgba(first, second, third, alpha);
    } else {
        SetHsva(first, second, third, alpha);
    }
}

void ColorHSV::SetRgba(float r, float g, float b, float a) {
    m_R = r, m_G = g, m_B = b, m_A = a;
    UpdateHsv();
}

void ColorHSV::SetHsva(float hue, float saturation, float value, float a) {
    m_Hue = hue, m_Saturation = saturation, m_Value = value, m_A = a;
    UpdateRgb();
}

void ColorHSV::SetHue(float hue) {
    m_Hue = hue;
    UpdateRgb();
}

void ColorHSV::SetSaturation(float saturation) {
    m_Saturation = saturation;
    UpdateRgb();
}

void ColorHSV::SetValue(float value) {
    m_Value = value;
    UpdateRgb();
}

Argb ColorHSV::ToArgb() const {
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
    };
    return MakeArgb(channel(m_A), channel(m_R), channel(m_G), channel(m_B));
}

void ColorHSV::UpdateHsv() {
    float r = m_R / 255, g = m_G / 255, b = m_B / 255;
    float largest = std::max({r, g, b});
    float smallest = std::min({r, g, b});
    float range = largest - smallest;
    m_Value = largest;
    m_Saturation = largest > 0 ? range / largest : 0;
    if (m_Saturation == 0) {
        m_Hue = -1;
        return;
    }
    float hue;
    if (r == largest) {
        hue = (g - b) / range;
    } else if (g == largest) {
        hue = 2 + (b - r) / range;
    } else {
        hue = 4 + (r - g) / range;
    }
    hue *= 60;
    m_Hue = hue < 0 ? hue + 360 : hue;
}

void ColorHSV::UpdateRgb() {
    float v = m_Value, s = m_Saturation;
    if (s == 0) {
        m_R = m_G = m_B = v * 255;
        return;
    }
    float hue = m_Hue >= 360 || m_Hue < 0 ? 0 : m_Hue;  // a grey given a saturation is red
    float h = hue / 60;
    float i = std::floor(h);
    float f = h - i;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (static_cast<int>(i)) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    m_R = r * 255, m_G = g * 255, m_B = b * 255;
}

}  // namespace w9
