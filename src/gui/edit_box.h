// The one-line text input of the interface: save names, player and server names, chat, console
// input. It holds at most 200 characters of Windows-1251 text (Latin and Cyrillic letters), with
// a caret and horizontal scrolling when the text is wider than its box. The owning screen hands
// it typed characters and editing keys while it has the focus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/math/colour.h"
#include "gui/gui_control.h"

namespace w9 {

class EditBox : public GuiControl {
public:
    static constexpr int DefaultMaxLength = 200;

    // The background picture under "bmp\HUD\", the caret under "bmp\hud\"; the text stands at
    // the offsets inside the box and shows visibleWidth pixels.
    EditBox(int x, int y, int textOffsetX, int textOffsetY, int visibleWidth,
            std::string_view background, std::string_view caret, int fontSlot, Argb textColour,
            SlideMode slide = SlideMode::None, int slideEdge = 0, bool visibleSide = false);

    void Draw(float frameTime) override;
    void SetFocus(bool focused) override { Focused = focused; }

    // Copies at most the maximum length of the text and puts the caret at 0; answers the length
    // kept + 1.
    int SetText(std::string_view text);
    const std::string& Text() const { return m_Text; }
    void SetFont(int slot) { FontSlot = slot; }

    // A typed character: inserted at the caret when the box takes it; true when used.
    bool HandleCharacter(std::uint8_t code);
    // An editing key (Backspace, Delete, Home, End, Left, Right; with Ctrl a word at a time);
    // true when used.
    bool HandleKey(int virtualKey);
    // Whether the box takes the character, by its digits-only and no-punctuation rules.
    bool Accepts(std::uint8_t code) const;
    // The caret goes to the character boundary under the pointer.
    void SetCaretFromPointer();

    int Caret() const { return m_Caret; }
    void SetCaret(int caret);
    int Scroll() const { return m_Scroll; }

    TextureResource* CaretPicture = nullptr;
    int TextOffsetX = 0;
    int TextOffsetY = 0;
    int VisibleWidth = 0;
    bool Focused = false;
    int FontSlot = 0;
    Argb TextColour = 0xFFFFFFFFu;
    Argb DisabledTextColour = 0xFF8C8C8Cu;
    int MaxLength = DefaultMaxLength;
    bool Password = false;  // every character shows as '*'
    bool DigitsOnly = false;
    bool NoPunctuation = false;
    bool ReadOnly = false;

private:
    // The text as drawn.
    std::string Shown() const;
    int WidthOf(int count) const;
    void UpdateScroll();

    std::string m_Text;
    int m_Caret = 0;
    int m_Scroll = 0;  // pixels of text hidden at the left
};

}  // namespace w9
