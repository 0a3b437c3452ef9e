// The full-screen video screen: one video over black, fitted to the screen when asked, with up to
// ten centred caption lines at the bottom. When the video ends or a key is pressed, its return
// function runs once and opens the next screen. The hero's death, the logo videos, the intro of
// a new hero and the main menu's replay all play through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/gui_window.h"

namespace w9 {

class VideoTexture;

class HeroDeathScreen : public GuiWindow {
public:
    static constexpr int MaxCaptionLines = 10;
    static constexpr std::size_t MaxCaptionLength = 255;
    static constexpr std::string_view DeathVideo = "Media\\Video\\herodeath.bik";

    HeroDeathScreen();
    ~HeroDeathScreen() override;

    // Plays a video of the game folder. With the settings' ShowVideo off, or when the file
    // cannot be played, the return function runs at once. Answers whether the video plays.
    bool PlayVideo(std::string_view file, std::function<void()> onEnd, bool fitToScreen);
    // Replaces the return function of the video that plays.
    void SetReturn(std::function<void()> onEnd) { m_OnEnd = std::move(onEnd); }
    // Ends the video without the return function.
    void Stop();
    // Lines separated by '^'; an empty text clears the caption.
    void SetCaption(std::string_view text);

    // Any key or click ends the video.
    bool OnKey(int code) override;
    void Draw(float frameTime) override;

    bool Playing() const { return m_Video != nullptr; }
    float Scale() const { return m_Scale; }
    const std::vector<std::string>& Caption() const { return m_Caption; }

private:
    void CloseVideo();
    // Closes the video and runs the return function, only the first time.
    void Finish();
    void DrawCaption();

    std::unique_ptr<VideoTexture> m_Video;
    std::function<void()> m_OnEnd;
    bool m_Returned = false;
    float m_Scale = 1.0f;
    std::vector<std::string> m_Caption;
};

}  // namespace w9
