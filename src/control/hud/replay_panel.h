// The strip of controls at the bottom of the screen while a game record plays: play, pause, stop,
// the playback speed, a timeline to seek forward on, the record's camera (follow it, record a new
// one, save it), showing every character, and looping. It shows the time, the length and how far
// the playback has come. Everything it shows is read from the recorder each frame.
#pragma once

#include "gui/gui_window.h"

namespace w9 {

class ScrollBar;
class TextureResource;

// The speed of a position p (0 to 1) of the speed bar, and back: the middle is the recorded
// speed, the left end a twentieth of it, the right end twice it.
float ReplaySpeedAt(float barPosition);
float ReplayBarPositionOf(float speed);
// "1,0X": the speed to one decimal, as the label on the bar's thumb shows it.
std::string ReplaySpeedLabel(float speed);
// "01:01/02:05": the playback's time and the record's length.
std::string ReplayTimeLabel(float position, float length);
// The share of the record played, in per cent; 0 for a record without length.
int ReplayPercent(float position, float length);

class ReplayPanel : public GuiWindow {
public:
    ReplayPanel();

    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    GuiControl* HitTest(int x, int y, bool useMask, bool rectangleOnly) override;

    GuiControl& PlayButton() const { return *m_Play; }
    GuiControl& PauseButton() const { return *m_Pause; }
    GuiControl& StopButton() const { return *m_Stop; }
    GuiControl& PlayCameraButton() const { return *m_PlayCamera; }
    GuiControl& RecordCameraButton() const { return *m_RecordCamera; }
    GuiControl& ShowAllButton() const { return *m_ShowAll; }
    GuiControl& SaveCameraButton() const { return *m_SaveCamera; }
    ScrollBar& SpeedBar() const { return *m_Speed; }
    GuiControl& Timeline() const { return *m_Timeline; }
    GuiControl& Background() const { return *m_Background; }
    // The control the highlight is drawn over; null while recording.
    const GuiControl* Highlighted() const;
    // The time of the timeline under the pointer while a press there would seek to it.
    bool HoverMarkOn() const { return m_HoverMark; }
    float HoverTime() const { return m_HoverTime; }

    // The controls follow the recorder: which are usable, the speed bar, the timeline's mark.
    void UpdateControls();

private:
    GuiControl* AddButton(float x, float y, std::string_view name, bool toggle, int hint);
    void Click(GuiControl& control);
    void SeekUnderPointer();
    void DrawTexts();

    GuiControl* m_Play = nullptr;
    GuiControl* m_Pause = nullptr;
    GuiControl* m_Stop = nullptr;
    GuiControl* m_PlayCamera = nullptr;
    GuiControl* m_RecordCamera = nullptr;
    GuiControl* m_ShowAll = nullptr;
    GuiControl* m_SaveCamera = nullptr;
    ScrollBar* m_Speed = nullptr;
    GuiControl* m_Timeline = nullptr;
    std::unique_ptr<GuiControl> m_Background;
    TextureResource* m_ProgressLine = nullptr;
    TextureResource* m_Highlight = nullptr;
    bool m_HoverMark = false;
    float m_HoverTime = 0;
};

}  // namespace w9
