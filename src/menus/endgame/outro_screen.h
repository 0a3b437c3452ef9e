// The outro: a slide show of full-screen pictures, each with a comment, an optional looping
// sound and a time in seconds, chosen by number from the outros of "INI\Outro". The world stays
// frozen while it plays. At its end a won campaign goes on to the final video and the hall of
// fame; an outro shown while the game goes on returns to the game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "gui/gui_window.h"
#include "gui/text_list.h"
#include "menus/endgame/held_pauses.h"

namespace w9 {

class ScrollBar;
class TextReader;

struct OutroFrame {
    static constexpr std::size_t MaxNameLength = 259;
    static constexpr std::size_t MaxCommentLength = 1999;

    std::string Picture;  // under "bmp\HUD\Outro\"
    std::string Wav;      // under "Sounds\Outro\"; empty for none
    bool HasMp3 = false;  // the music goes on; without it the music stops
    std::string Mp3;
    std::string Comment;
    int Delay = 0;  // whole seconds
};

using OutroSequence = std::vector<OutroFrame>;

// The blocks "outro" ... "end_outro" in file order.
std::vector<OutroSequence> ReadOutros(TextReader& reader);

class OutroScreen : public GuiWindow {
public:
    static constexpr std::string_view FinalVideo = "Media\\Video\\Outro.bik";

    OutroScreen();
    ~OutroScreen() override;

    // Escape and Space skip to the next frame.
    bool OnKey(int code) override;
    void Draw(float frameTime) override;

    // The frame shown, or null when the outro has none.
    const OutroFrame* CurrentFrame() const;
    int FrameIndex() const { return m_Frame; }
    const TextList& Comment() const { return m_Comment; }
    bool Ended() const { return m_Ended; }

private:
    void StartFrame();
    void NextFrame();
    void StopFrameSound();
    void End();

    HeldPauses m_Pauses;
    ScrollBar* m_Bar = nullptr;
    TextList m_Comment;
    std::vector<OutroSequence> m_Outros;
    const OutroSequence* m_Sequence = nullptr;
    int m_Frame = 0;
    float m_FrameTime = 0;
    SoundHandle m_Sound;
    bool m_Ended = false;
};

}  // namespace w9
