// The last pass of a frame: the back buffer through the gamma ramp into the window, scaled to
// fit with its shape kept, then the swap.
#include <SDL.h>

#include <vector>

#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/present_layout.h"

namespace w9::gfx::gl {

void GlBackend::Present(const GammaRamp& ramp) {
    if (!m_UploadedRamp || m_UploadedRamp->Red != ramp.Red || m_UploadedRamp->Green != ramp.Green ||
        m_UploadedRamp->Blue != ramp.Blue) {
        std::vector<std::uint16_t> texels(256 * 3);
        for (int i = 0; i < 256; ++i) {
            texels[i * 3] = ramp.Red[i];
            texels[i * 3 + 1] = ramp.Green[i];
            texels[i * 3 + 2] = ramp.Blue[i];
        }
        glBindTexture(GL_TEXTURE_2D, m_GammaTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT,
                     texels.data());
        m_UploadedRamp = ramp;
    }
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(m_Window, &windowWidth, &windowHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Rect place = FitKeepingAspect(windowWidth, windowHeight, m_Width, m_Height);
    if (!place.Empty()) {
        glViewport(place.Left, windowHeight - place.Bottom, place.Width(), place.Height());
        glUseProgram(m_PresentProgram);
        glUniform4f(glGetUniformLocation(m_PresentProgram, "Placement"), -1, -1, 2, 2);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_BackColor);
        GLint filter =
            place.Width() == m_Width && place.Height() == m_Height ? GL_NEAREST : GL_LINEAR;
        glBindSampler(0, 0);
        glBindSampler(1, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_GammaTexture);
        glBindVertexArray(m_PresentVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindSampler(0, m_Samplers[0]);
        glBindSampler(1, m_Samplers[1]);
    }
    SDL_GL_SwapWindow(m_Window);
    Forget();
    BindTarget();
}

}  // namespace w9::gfx::gl
