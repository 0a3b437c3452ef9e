// The game's one window, made for OpenGL: windowed, or borderless full screen at the desktop's
// mode. The graphics back end creates its context on it (NativeHandle); the events of the window
// system reach the game through CurrentEventSource.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct SDL_Window;

namespace w9 {

class InputState;

enum class WindowMode { Windowed, FullScreen };

struct WindowOptions {
    std::string Title;  // Windows-1251, like all game text
    int Width = 800;    // of the client area, in window coordinates, when windowed
    int Height = 600;
    WindowMode Mode = WindowMode::Windowed;
};

class Window {
public:
    // Opens the window, or answers null with one clear sentence in `error` (no display, no
    // OpenGL). Without a display the offscreen video driver (SDL_VIDEODRIVER=offscreen) still
    // opens one.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(const std::string& title);
    // The picture the desktop shows for the window: rows from the top of A8R8G8B8 words. False
    // when the size does not match the pixels or the window system refused it.
    bool SetIcon(std::span<const std::uint32_t> pixels, int width, int height);
    void SetMode(WindowMode mode);
    WindowMode Mode() const { return m_Mode; }
    // Client size when windowed; ignored in full screen, where the desktop's mode is used.
    void SetSize(int width, int height);

    // In window coordinates (what mouse positions are given in).
    std::array<int, 2> Size() const;
    // In pixels of the drawing surface: larger than Size on high-density screens.
    std::array<int, 2> DrawableSize() const;

    // Whether the window has the keyboard focus; always, for a window nobody sees.
    bool IsActive() const;

    // Puts the pointer at a point in window coordinates; some window systems ignore this.
    void WarpPointer(int x, int y);
    // Captured: the pointer is hidden and held, and motion arrives as relative moves.
    void SetPointerCaptured(bool captured);
    // The system pointer picture; the game draws its own cursor.
    void ShowPointer(bool shown);

    // For the graphics back end only.
    SDL_Window* NativeHandle() const { return m_Window; }

private:
    Window(SDL_Window* window, WindowMode mode) : m_Window(window), m_Mode(mode) {}

    SDL_Window* m_Window;
    WindowMode m_Mode;
};

// Lets the input state move and hold this window's pointer, maps window coordinates to the game's
// screen of the given size, and captures the pointer as the window's mode asks (always in full
// screen, while turning in a window). Called again after the mode or the game's size changed;
// the window must outlive the connection or be connected anew.
void ConnectInput(Window& window, InputState& input, int gameWidth, int gameHeight);

}  // namespace w9
