#include "platform/system/window.h"

#include <SDL2/SDL.h>

#include "platform/system/display.h"
#include "platform/system/input_state.h"
#include "platform/system/text_1251.h"

namespace w9 {

namespace {

Uint32 ModeFlags(WindowMode mode) {
    return mode == WindowMode::FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
}

// The screen saver may start over a window, never over the full-screen game.
void AllowScreenSaver(WindowMode mode) {
    if (mode == WindowMode::FullScreen) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

// A window that nobody sees never gains the focus, yet the game should run in it as in a
// focused one.
void ReportFocus(SDL_Window* window) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(window);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    focus.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&focus);
}

// What the graphics back end needs of the surface; set before the window exists, because the
// window system chooses the window's pixel format from them.
void AskForOpenGl() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// The video system starts with the first window and stays for the rest of the run, and so does
// the OpenGL driver: unloading a driver while the program runs gains nothing and leaves what it
// allocated unaccounted for.
bool StartVideo(std::string& error) {
    static bool started = false;
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("The display cannot be opened: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_GL_LoadLibrary(nullptr);  // held once more than the windows hold it
    started = true;
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!DisplayIsVisible() && !VideoDriverIsChosen()) {
        error =
            "No display was found: the game needs a graphical desktop (DISPLAY or "
            "WAYLAND_DISPLAY is not set).";
        return nullptr;
    }
    if (!StartVideo(error)) return nullptr;
    AskForOpenGl();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | ModeFlags(options.Mode);
    SDL_Window* window =
        SDL_CreateWindow(Utf8From1251(options.Title).c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, options.Width, options.Height, flags);
    if (!window) {
        error = std::string("The game window cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    AllowScreenSaver(options.Mode);
    if (VideoDriverIsHeadless()) ReportFocus(window);
    return std::unique_ptr<Window>(new Window(window, options.Mode));
}

Window::~Window() { SDL_DestroyWindow(m_Window); }

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(m_Window, Utf8From1251(title).c_str());
}

bool Window::SetIcon(std::span<const std::uint32_t> pixels, int width, int height) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    // The surface only borrows the pixels; the window system copies them.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceFrom(const_cast<std::uint32_t*>(pixels.data()), width, height, 32,
                                 width * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (!icon) return false;
    SDL_SetWindowIcon(m_Window, icon);
    SDL_FreeSurface(icon);
    return true;
}

void Window::SetMode(WindowMode mode) {
    if (mode == m_Mode) return;
    if (SDL_SetWindowFullscreen(m_Window, ModeFlags(mode)) == 0) m_Mode = mode;
    AllowScreenSaver(m_Mode);
}

void Window::SetSize(int width, int height) {
    if (m_Mode == WindowMode::Windowed) SDL_SetWindowSize(m_Window, width, height);
}

std::array<int, 2> Window::Size() const {
    std::array<int, 2> size{};
    SDL_GetWindowSize(m_Window, &size[0], &size[1]);
    return size;
}

std::array<int, 2> Window::DrawableSize() const {
    std::array<int, 2> size{};
    SDL_GL_GetDrawableSize(m_Window, &size[0], &size[1]);
    if (size[0] == 0 || size[1] == 0) return Size();
    return size;
}

bool Window::IsActive() const {
    if (VideoDriverIsHeadless()) return true;
    return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::WarpPointer(int x, int y) { SDL_WarpMouseInWindow(m_Window, x, y); }

void Window::SetPointerCaptured(bool captured) {
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void ConnectInput(Window& window, InputState& input, int gameWidth, int gameHeight) {
    auto [width, height] = window.Size();
    VirtualCursor& cursor = input.Cursor();
    cursor.SetMapping({width, height, gameWidth, gameHeight});
    cursor.SetWarp([&window](int x, int y) { window.WarpPointer(x, y); });
    cursor.SetCaptureHook([&window](bool captured) { window.SetPointerCaptured(captured); });
    input.SetCaptureMode(window.Mode() == WindowMode::FullScreen ? CaptureMode::Always
                                                                 : CaptureMode::WhileTurning);
}

void Window::ShowPointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace w9
