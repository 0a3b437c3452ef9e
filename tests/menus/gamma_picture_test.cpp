// The brightness of the settings on real OpenGL: the ramp bends the picture as it goes to the
// window, while the back buffer keeps the colours drawn.
#include <epoxy/gl.h>

#include "core/base/installed.h"
#include "core/settings/config.h"
#include "menus/settings/gamma.h"
#include "platform/gfx_gl_fixture.h"

namespace w9::gfx {
namespace {

using GammaPicture = GlPicture;

// The window's pixel at the middle, from the picture that the last present put there.
Color PresentedPixel() {
    GLint target = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    Color color = 0;
    glReadPixels(PictureSize / 2, PictureSize / 2, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &color);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
    return color;
}

// Grey levels through the curve's points, worked out by hand: 63 goes to 63 + 96 g, 127 to
// c + g / 2 (255 - c) with c = (g + 1) 127.5 (both cut to whole numbers), white stays white. A
// brightness above 1 in the settings counts as 0.5.
TEST_F(GammaPicture, GreyLevelsComeOutAsTheRampOfTheBrightnessSays) {
    struct Case {
        float Setting;
        int Grey, Shown;
    } cases[] = {{0.5f, 63, 111}, {0.5f, 127, 207}, {0.5f, 255, 255}, {1, 63, 159}, {1, 127, 255},
                 {1, 255, 255},   {2, 63, 111},     {2, 127, 207},    {2, 255, 255}};
    Installed<Config> settings;
    for (const Case& c : cases) {
        settings->GammaValue = c.Setting;
        ApplyGammaFromConfig();
        Dev().SetGammaRamp(GammaRampFor(settings->GammaValue));
        Dev().Clear(ClearFlags::All, MakeColor(255, c.Grey, c.Grey, c.Grey));
        Dev().EndScene();
        Dev().Present();
        EXPECT_TRUE(Near(PresentedPixel(), MakeColor(255, c.Shown, c.Shown, c.Shown), 3))
            << c.Setting << " " << c.Grey;
        ASSERT_TRUE(Dev().BeginScene());
    }
}

}  // namespace
}  // namespace w9::gfx
