// A speech balloon: the speaker's face at the left of a bubble with what it says, and a caption
// under the face. Balloons stand in the top right corner of the current screen (the top left on
// the strategic map) and queue up: a new one waits until those on show have run out. A click
// closes one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/gui_control.h"
#include "gui/text_list.h"

namespace w9 {

class GuiWindow;

// Texts up to this many characters take the small bubble.
inline constexpr std::size_t SmallBalloonLength = 50;

class PhraseBalloon : public GuiControl {
public:
    PhraseBalloon(const TextureResource* face, std::string_view text, bool strategicMap);
    void Draw(float frameTime) override;

    // The picture the balloon's text takes.
    static std::string_view BackgroundFor(std::string_view text);

    TextList Text;
    const TextureResource* Face = nullptr;
    float FaceOffsetX = 0;
    float FaceOffsetY = 0;
    int CaptionX = 0;
    int CaptionY = 0;
    std::optional<std::string> Caption;
    float WaitTime = 1000000.0f;  // seconds before it shows
    float ShowTime = 1000000.0f;  // seconds it shows
};

// The time a new balloon waits: the longest time left of the balloons on show in the window.
float BalloonQueueTime(const GuiWindow& window);

// Shows what a character says on the current screen: face (may be none), text, seconds, the
// text's colour (-1 white) and a caption under the face or none.
void ShowPhraseBalloon(const TextureResource* face, std::string_view text, float seconds,
                       Argb colour, std::optional<std::string_view> caption = std::nullopt);

}  // namespace w9
