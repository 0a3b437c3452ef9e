// The display gamma of the settings: GammaValue (0 to 1) bends a smooth curve through four points
// into the ramp that the last pass of each frame puts the picture through. 0 leaves the picture
// as it is; higher values brighten the dark and middle tones while black and white stay.
#pragma once

#include <array>

#include "platform/gfx/device.h"

namespace w9 {

struct GammaCurve {
    float X1, Y1, X2, Y2;  // the inner points; the curve also passes (0, 0) and (255, 255)
};

GammaCurve GammaCurveFor(float gammaValue);
gfx::GammaRamp GammaRampFor(float gammaValue);

// A GammaValue above 1 is first replaced by 0.5 (in the settings, not the file); then the ramp
// is set on the display's device.
void ApplyGammaFromConfig();

}  // namespace w9
