// A button drawn through the overlay on OpenGL, checked pixel by pixel.
#include <gtest/gtest.h>

#include <optional>

#include "gui/gui_window.h"
#include "gui_fixture.h"
#include "platform/gfx_gl_fixture.h"

namespace w9 {
namespace {

constexpr gfx::Color Black = 0xFF000000u;
constexpr gfx::Color Face = 0xFF2040C0u;
constexpr gfx::Color PressedFace = 0xFFC04020u;
constexpr Argb CaptionColour = 0xFFFFFF00u;

class ButtonPicture : public gfx::GlPicture {
protected:
    void SetUp() override {
        gfx::GlPicture::SetUp();
        m_Cache.emplace(Dev(), TextureSettings{});
        auto font = std::make_unique<TextureFont>("Test", 10, 0);
        font->SetAtlas(test::MakeTestFontRecord(), Dev());
        m_Fonts->SetFont(0, std::move(font));
        m_Context->Current = &m_Window;
        m_Window.SetHidden(false);
    }
    void TearDown() override {
        m_Window.Children.Clear();
        m_Pictures.clear();
        m_Fonts->Free();
        m_Cache.reset();
        gfx::GlPicture::TearDown();
    }

    TextureResource* Paint(int width, int height, gfx::Color colour) {
        m_Pictures.push_back((*m_Cache)->CreateBlank(width, height));
        auto texels = Dev().EditPixels((*m_Cache)->TextureOf(m_Pictures.back().get()));
        for (gfx::Color& texel : texels.Pixels) texel = colour;
        return m_Pictures.back().get();
    }

    void DrawFrame() {
        m_Window.Draw(0.016f);
        m_Overlay->Flush(Dev(), **m_Cache, *m_Fonts);
    }

    Installed<GuiContext> m_Context;
    Installed<OverlayQueue> m_Overlay;
    Installed<FontTable> m_Fonts;
    std::optional<Installed<TextureCache>> m_Cache;
    std::vector<std::unique_ptr<TextureResource>> m_Pictures;
    GuiWindow m_Window{6};
};

TEST_F(ButtonPicture, TheFaceAndTheCaptionLandOnTheirPixels) {
    // A 30 x 16 button at (12, 20) whose caption "I" (5 x 10 pixels) is centred on it.
    auto button = std::make_unique<GuiControl>();
    button->X = 12;
    button->Y = 20;
    button->SetPicture(Paint(30, 16, Face));
    button->Picture.Pressed = Paint(30, 16, PressedFace);
    GuiControl* raw = button.get();
    button->DrawCallback = [raw](float) {
        int width = GetTextWidth("I", 0);
        int height = GetTextHeight("I", 0);
        Installed<OverlayQueue>::Get().QueueText(raw->X + (raw->Width - width) / 2,
                                                 raw->Y + (raw->Height - height) / 2, "I",
                                                 CaptionColour, 0);
    };
    m_Window.AddControl(std::move(button));
    ASSERT_EQ(test::TestGlyphWidth('I'), 5);

    DrawFrame();
    // Caption: columns 12 + 12 .. 12 + 16, rows 20 + 3 .. 20 + 12.
    for (int x = 24; x <= 28; ++x) {
        EXPECT_EQ(Pixel(x, 23), CaptionColour) << x;
        EXPECT_EQ(Pixel(x, 32), CaptionColour) << x;
    }
    EXPECT_EQ(Pixel(23, 27), Face);
    EXPECT_EQ(Pixel(29, 27), Face);
    EXPECT_EQ(Pixel(26, 22), Face);
    EXPECT_EQ(Pixel(26, 33), Face);
    // The face covers exactly its 30 x 16 pixels.
    EXPECT_EQ(Pixel(12, 20), Face);
    EXPECT_EQ(Pixel(41, 35), Face);
    EXPECT_EQ(Pixel(11, 20), Black);
    EXPECT_EQ(Pixel(42, 35), Black);
    EXPECT_EQ(Pixel(12, 19), Black);
    EXPECT_EQ(Pixel(12, 36), Black);

    // Pressed, the other picture shows under the same caption.
    raw->Pressed = true;
    Dev().Clear(gfx::ClearFlags::All, Black);
    DrawFrame();
    EXPECT_EQ(Pixel(12, 20), PressedFace);
    EXPECT_EQ(Pixel(26, 27), CaptionColour);
}

}  // namespace
}  // namespace w9
