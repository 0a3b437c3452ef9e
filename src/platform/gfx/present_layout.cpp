#include "platform/gfx/present_layout.h"

#include <algorithm>
#include <cmath>

namespace w9::gfx {

Rect FitKeepingAspect(int windowWidth, int windowHeight, int width, int height) {
    if (windowWidth <= 0 || windowHeight <= 0 || width <= 0 || height <= 0) return {};
    double scale = std::min(double(windowWidth) / width, double(windowHeight) / height);
    int fitWidth = std::min(windowWidth, int(std::lround(width * scale)));
    int fitHeight = std::min(windowHeight, int(std::lround(height * scale)));
    int left = (windowWidth - fitWidth) / 2, top = (windowHeight - fitHeight) / 2;
    return {left, top, left + fitWidth, top + fitHeight};
}

}  // namespace w9::gfx
