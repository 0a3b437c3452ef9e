#include "menus/settings/gamma.h"

#include "core/base/installed.h"
#include "core/settings/config.h"
#include "menus/console.h"
#include "model/animation/dense_matrix.h"
#include "world/game_display.h"

namespace w9 {

namespace {

constexpr float OutOfRangeGamma = 0.5f;

}  // namespace

GammaCurve GammaCurveFor(float g) {
    int c = static_cast<int>((g + 1) * 127.5f);
    auto dark = static_cast<float>(static_cast<int>(63 + 96 * g));
    auto middle = static_cast<float>(
        static_cast<int>(static_cast<float>(c) + (g / 2) * static_cast<float>(255 - c)));
    return {63, dark, 127, middle};
}

gfx::GammaRamp GammaRampFor(float gammaValue) {
    GammaCurve curve = GammaCurveFor(gammaValue);
    gfx::GammaRamp ramp;
    ramp.Red = GammaRamp(curve.X1, curve.Y1, curve.X2, curve.Y2);
    ramp.Green = ramp.Red;
    ramp.Blue = ramp.Red;
    return ramp;
}

void ApplyGammaFromConfig() {
    Config* config = Installed<Config>::Find();
    if (!config) return;
    if (config->GammaValue > 1) config->GammaValue = OutOfRangeGamma;
    if (GameDisplay* display = FindDisplay()) {
        display->Device().SetGammaRamp(GammaRampFor(config->GammaValue));
    }
}

void ApplyGammaFromSettings() { ApplyGammaFromConfig(); }

}  // namespace w9
