#include "scene/sky/fog_by_hour.h"

#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "platform/gfx/device.h"

namespace w9 {

void FogByHour::Load(TextReader& reader) {
    m_Samples = {};
    while (reader.HasMoreData() && reader.TestKeyword("FogSample")) {
        reader.SkipWord();
        int hour = reader.GetInt();
        reader.SkipWord();
        int red = reader.GetInt() & 0xFF;
        int green = reader.GetInt() & 0xFF;
        int blue = reader.GetInt() & 0xFF;
        FogSample sample;
        sample.Colour = MakeArgb(255, std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
        reader.SkipWord();
        sample.MinRange = reader.GetInt();
        reader.SkipWord();
        sample.MaxRange = reader.GetInt();
        if (hour >= 0 && hour < 24) m_Samples[hour] = sample;
    }
}

void FogByHour::LoadFile() {
    TextReader reader(GamePath("Ini\\Fog.ini"), true);
    if (!reader.HasSource()) {
        m_Samples = {};
        return;
    }
    Load(reader);
}

std::optional<FogSetting> FogByHour::At(int hour, int minute) const {
    if (hour < 0 || hour > 23 || !m_Samples[hour]) return std::nullopt;
    const FogSample& cur = *m_Samples[hour];
    const FogSample& next = m_Samples[(hour + 1) % 24] ? *m_Samples[(hour + 1) % 24] : cur;
    int m = minute;
    auto blend = [m](int a, int b) { return ((60 - m) * a + m * b) / 60; };
    FogSetting fog;
    fog.Colour = MakeArgb(255, std::uint8_t(blend(RedOf(cur.Colour), RedOf(next.Colour))),
                          std::uint8_t(blend(GreenOf(cur.Colour), GreenOf(next.Colour))),
                          std::uint8_t(blend(BlueOf(cur.Colour), BlueOf(next.Colour))));
    fog.Start = float((60 - m) * cur.MinRange + m * next.MinRange) / 60;
    fog.End = float((60 - m) * cur.MaxRange + m * next.MaxRange) / 60;
    return fog;
}

bool FogByHour::Apply(gfx::Device& device, int hour, int minute) const {
    device.Enable(gfx::State::RangeFog, true);
    std::optional<FogSetting> fog = At(hour, minute);
    if (!fog) return false;
    device.SetState(gfx::State::FogColor, fog->Colour);
    device.SetStateFloat(gfx::State::FogStart, fog->Start);
    device.SetStateFloat(gfx::State::FogEnd, fog->End);
    return true;
}

}  // namespace w9
