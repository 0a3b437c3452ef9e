// The credits: a column of centred lines and pictures scrolls up over a full-screen slide show of
// cross-fading pictures, with the credits music, and starts again from the bottom once it has
// passed. Its content is "INI\Credits.ini": the seconds each picture stays, the scroll speed,
// the pictures, then the column in the mark-up of rich_text.h. Escape leads to the main menu.
#pragma once

#include <vector>

#include "gui/gui_window.h"
#include "menus/endgame/rich_text.h"

namespace w9 {

class TextReader;

// Where the slide show stands: the picture shown and how far the next one has faded in (0..1).
struct SlideShow {
    float ShotPause = 5;  // seconds a picture stays, the last one of them fading
    float Time = 0;
    int Index = 0;
    int Count = 0;

    // Moves on by the frame time; answers the fade of the next picture.
    float Advance(float frameTime);
};

struct CreditsContent {
    static constexpr int MaxShots = 64;

    float ShotPause = 5;
    float Speed = 30;  // pixels a second
    std::vector<std::string> Shots;
    std::vector<RichTextItem> Items;

    // Keywords are passed over without looking at them.
    void Read(TextReader& reader);
};

class CreditsScreen : public GuiWindow {
public:
    CreditsScreen();
    ~CreditsScreen() override;

    bool OnKey(int code) override;
    void Draw(float frameTime) override;

    float ScrollPosition() const { return m_Scroll; }
    const SlideShow& Slides() const { return m_Slides; }
    const std::vector<RichTextItem>& Items() const { return m_Items; }
    // Items drawn in the last frame.
    int VisibleItems() const { return m_Visible; }

private:
    void DrawSlides(float fade);
    void DrawItems();

    GuiControl* m_Decoration = nullptr;
    float m_Speed = 30;
    float m_Scroll = 0;
    SlideShow m_Slides;
    std::vector<TextureResource*> m_Pictures;
    std::vector<RichTextItem> m_Items;
    int m_Visible = 0;
};

}  // namespace w9
