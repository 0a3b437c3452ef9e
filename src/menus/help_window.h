// The help window: a text with an OK button in a frame that floats over the current screen,
// centred on the layout, and that the player may drag aside. The frame is a top piece, up to two
// middle pieces and a bottom piece, as many as the text needs; a text longer than that scrolls.
// OK takes the window away, then runs what its caller asked for.
#pragma once

#include <functional>
#include <string_view>

#include "gui/popup_control.h"
#include "gui/text_list.h"

namespace w9 {

class ScrollBar;

class HelpWindow : public PopupControl {
public:
    static constexpr int MaxMiddlePieces = 2;

    // Hidden, holding the text, its frame as tall as the text needs.
    explicit HelpWindow(std::string_view text);

    // What OK runs once the window is gone.
    void SetOnOk(std::function<void()> onOk) { m_OnOk = std::move(onOk); }
    // Where the window stands centred on the layout, in layout units.
    float CentredX() const;
    float CentredY() const;
    // Shows a window that its caller keeps centred again, with what OK is to run.
    void ShowCentred(std::function<void()> onOk);

    void Draw(float frameTime) override;

    int MiddlePieces() const { return m_Middle; }
    const TextList& Text() const { return m_Text; }
    ScrollBar& Bar() const { return *m_Bar; }
    GuiControl& OkButton() const { return *m_Ok; }

private:
    void LayOut(int middle);
    void Fit(std::string_view text);
    void Close();

    TextureResource* m_Pieces[4] = {};  // top, the two middle pieces, bottom
    GuiControl* m_Ok = nullptr;
    GuiControl* m_TextArea = nullptr;
    ScrollBar* m_Bar = nullptr;
    TextList m_Text;
    int m_Middle = 0;
    std::function<void()> m_OnOk;
};

// Shows a text in a new help window over the current screen; OK closes it and runs onOk.
void ShowHelpText(std::string_view text, std::function<void()> onOk = {});
// The help window that shows on the current screen, or null.
HelpWindow* ShownHelpWindow();

}  // namespace w9
