#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/events.h"
#include "platform/system/input_state.h"
#include "platform/system/window.h"

namespace w9 {
namespace {

class VideoDriver {
public:
    explicit VideoDriver(const char* name) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) m_Old = old;
        if (name) {
            setenv("SDL_VIDEODRIVER", name, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        if (const char* display = std::getenv("DISPLAY")) m_Display = display;
    }
    ~VideoDriver() {
        if (m_Old) {
            setenv("SDL_VIDEODRIVER", m_Old->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        if (m_Display) setenv("DISPLAY", m_Display->c_str(), 1);
    }

private:
    std::optional<std::string> m_Old;
    std::optional<std::string> m_Display;
};

TEST(Window, OpensOffscreenWithTheAskedSize) {
    VideoDriver offscreen("offscreen");
    std::string error;
    std::unique_ptr<Window> window = Window::Open({"Vestrel W9", 640, 480}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_NE(window->NativeHandle(), nullptr);
    EXPECT_EQ(window->Size(), (std::array<int, 2>{640, 480}));
    EXPECT_EQ(window->Mode(), WindowMode::Windowed);
    window->SetTitle("\xC2\xE5\xF1\xF2\xF0\xE5\xEB");  // Cyrillic, from the game's code page
    std::vector<std::uint32_t> icon(16 * 16, 0xFF336699);
    EXPECT_TRUE(window->SetIcon(icon, 16, 16));
    EXPECT_FALSE(window->SetIcon(icon, 16, 15));
    window->SetSize(800, 600);
    EXPECT_EQ(window->Size(), (std::array<int, 2>{800, 600}));
    InputState input;
    ConnectInput(*window, input, 400, 300);
    input.Cursor().Set(399, 10);
    EXPECT_EQ(input.Cursor().X(), 399);
    EXPECT_EQ(input.GetCaptureMode(), CaptureMode::WhileTurning);
    // A window nobody sees counts as focused, so that the game runs in it; the window system's
    // queue drains without blocking.
    bool activated = false;
    while (std::optional<Event> event = CurrentEventSource().Next(EventWait::Poll)) {
        if (auto* activation = std::get_if<Activation>(&*event)) activated = activation->Active;
    }
    EXPECT_TRUE(activated);
    EXPECT_TRUE(window->IsActive());
}

TEST(Window, WithoutADisplayOpeningFailsWithOneClearSentence) {
    VideoDriver none(nullptr);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) GTEST_SKIP() << "a desktop session is running";
    unsetenv("DISPLAY");
    std::string error;
    EXPECT_FALSE(Window::Open({"Vestrel W9"}, error));
    EXPECT_NE(error.find("No display was found"), std::string::npos) << error;
}

}  // namespace
}  // namespace w9
