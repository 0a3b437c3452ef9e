#include "platform/system/progress_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/system/display.h"
#include "platform/system/glyph_rasterizer.h"
#include "platform/system/text_1251.h"

namespace w9 {

namespace {

constexpr int WindowWidth = 420;
constexpr int WindowHeight = 96;
constexpr int Margin = 16;
constexpr int BarTop = 52;
constexpr int BarHeight = 18;
constexpr std::uint32_t Face = 0xFFECE9D8u;
constexpr std::uint32_t Ink = 0xFF202020u;
constexpr std::uint32_t Frame = 0xFF808080u;
constexpr std::uint32_t Fill = 0xFF2F6FC0u;
constexpr std::uint32_t Track = 0xFFFFFFFFu;

// A colour laid over another by an alpha of 0 to 255.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, std::uint8_t alpha) {
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t a = (under >> shift) & 0xFF;
        std::uint32_t b = (over >> shift) & 0xFF;
        result |= ((a * (255u - alpha) + b * alpha) / 255u) << shift;
    }
    return result;
}

}  // namespace

struct ProgressWindow::Impl {
    SDL_Window* Window = nullptr;
    std::unique_ptr<FontFace> Font;

    ~Impl() {
        if (Window) SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void FillRect(SDL_Surface& surface, int left, int top, int width, int height,
                  std::uint32_t colour) {
        SDL_Rect rect{left, top, width, height};
        SDL_FillRect(&surface, &rect, colour);
    }

    void DrawText(SDL_Surface& surface, const std::string& text, int left, int top) {
        if (!Font) return;
        auto* pixels = static_cast<std::uint32_t*>(surface.pixels);
        const int pitch = surface.pitch / 4;
        int pen = left;
        for (char c : text) {
            GlyphBitmap glyph = Font->Render(static_cast<std::uint8_t>(c));
            for (int y = 0; y < glyph.Height; ++y) {
                int py = top + glyph.Top + y;
                if (py < 0 || py >= surface.h) continue;
                for (int x = 0; x < glyph.Width; ++x) {
                    int px = pen + glyph.Left + x;
                    if (px < 0 || px >= surface.w - Margin) continue;
                    std::uint8_t alpha = glyph.Alpha[std::size_t(y) * glyph.Width + x];
                    std::uint32_t& at = pixels[std::size_t(py) * pitch + px];
                    at = Blend(at, Ink, alpha);
                }
            }
            pen += glyph.Advance;
        }
    }
};

ProgressWindow::ProgressWindow() = default;
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Show(const std::string& caption, int steps) {
    m_Steps = std::max(steps, 0);
    m_Position = 0;
    m_Text.clear();
    if (!m_Impl && DisplayIsVisible() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        auto impl = std::make_unique<Impl>();
        impl->Window = SDL_CreateWindow(Utf8From1251(caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, WindowWidth, WindowHeight, 0);
        if (impl->Window) {
            std::string error;
            impl->Font = FontFace::Open({"Arial", 14, false, false}, error);
            m_Impl = std::move(impl);
        }
    }
    if (m_Impl) SDL_SetWindowTitle(m_Impl->Window, Utf8From1251(caption).c_str());
    Redraw();
}

void ProgressWindow::SetText(const std::string& text) {
    m_Text = text;
    Redraw();
}

void ProgressWindow::Step() {
    m_Position = std::min(m_Position + 1, m_Steps);
    Redraw();
}

void ProgressWindow::Hide() { m_Impl.reset(); }

bool ProgressWindow::IsShown() const { return m_Impl != nullptr; }

void ProgressWindow::Redraw() {
    if (!m_Impl) return;
    // The window system wants its events taken, or it counts the window as hung.
    SDL_PumpEvents();
    SDL_Surface* window = SDL_GetWindowSurface(m_Impl->Window);
    if (!window) return;
    // Drawn in a picture of known layout, which the window's own takes over in its format.
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, WindowWidth, WindowHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    const int barWidth = WindowWidth - 2 * Margin;
    m_Impl->FillRect(*picture, 0, 0, picture->w, picture->h, Face);
    m_Impl->DrawText(*picture, m_Text, Margin, Margin);
    m_Impl->FillRect(*picture, Margin - 1, BarTop - 1, barWidth + 2, BarHeight + 2, Frame);
    m_Impl->FillRect(*picture, Margin, BarTop, barWidth, BarHeight, Track);
    if (m_Steps > 0) {
        int filled = static_cast<int>(static_cast<long long>(barWidth) * m_Position / m_Steps);
        m_Impl->FillRect(*picture, Margin, BarTop, filled, BarHeight, Fill);
    }
    SDL_BlitSurface(picture, nullptr, window, nullptr);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(m_Impl->Window);
}

}  // namespace w9
