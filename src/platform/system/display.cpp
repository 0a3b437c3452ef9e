#include "platform/system/display.h"

#include <cstdlib>
#include <string_view>

namespace w9 {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool VideoDriverIsHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver) return false;
    std::string_view name = driver;
    return name == "offscreen" || name == "dummy";
}

bool VideoDriverIsChosen() { return Set("SDL_VIDEODRIVER"); }

bool DisplayIsVisible() {
    if (VideoDriverIsHeadless()) return false;
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace w9
