// Distance fog whose colour and range follow the hour: a designer's table of up to 24 samples
// ("Ini\\Fog.ini"), blended between the current hour and the next by the minute. The scene pass
// sets the fog of the moment for every frame, so that it follows the clock; switching it on is
// the business of each pass.
#pragma once

#include <array>
#include <optional>

#include "core/math/colour.h"

namespace w9 {

class TextReader;
namespace gfx {
class Device;
}

struct FogSample {
    int MinRange = 10000;  // world units where the fog begins
    int MaxRange = 10000;  // and where it is full
    Argb Colour = MakeArgb(255, 179, 164, 110);
};

// The fog as the device takes it.
struct FogSetting {
    Argb Colour = 0;
    float Start = 0;
    float End = 0;
};

class FogByHour {
public:
    // Reads the table: blocks of "FogSample", then four named values (whatever their names say)
    // hour, colour (three numbers, each modulo 256), MinRange and MaxRange. Hours outside 0..23
    // are dropped; a later block of an hour replaces an earlier one.
    void Load(TextReader& reader);
    // The file of the game folder; a missing file leaves the table empty.
    void LoadFile();

    // The fog at a time of day, or none when the hour has no sample. Without a sample for the
    // next hour the current one stands alone.
    std::optional<FogSetting> At(int hour, int minute) const;
    // Sets the device's fog for the time (linear, by true distance) and answers whether there is
    // one; nothing is set when there is none.
    bool Apply(gfx::Device& device, int hour, int minute) const;

    const std::optional<FogSample>& Sample(int hour) const { return m_Samples[hour]; }

private:
    std::array<std::optional<FogSample>, 24> m_Samples;
};

}  // namespace w9
