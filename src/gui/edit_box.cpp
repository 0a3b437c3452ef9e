#include "gui/edit_box.h"

#include <algorithm>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view CaretFolder = "hud\\";
constexpr std::string_view PointerPicture = "EditorCursor.tga";

bool IsPunctuation(std::uint8_t c) {
    static constexpr std::string_view Marks = "\"#$%*/:>@&<?[\\]^~|";
    return Marks.find(static_cast<char>(c)) != std::string_view::npos || c == 168 || c == 184 ||
           c == 185;
}

bool IsAlwaysAccepted(std::uint8_t c) {
    static constexpr std::string_view Marks = " '()+,.;_`{}!-=";
    return Marks.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

EditBox::EditBox(int x, int y, int textOffsetX, int textOffsetY, int visibleWidth,
                 std::string_view background, std::string_view caret, int fontSlot, Argb textColour,
                 SlideMode slide, int slideEdge, bool visibleSide)
    : GuiControl(x, y, background, {}, {}, slide, slideEdge, visibleSide),
      TextOffsetX(textOffsetX),
      TextOffsetY(textOffsetY),
      VisibleWidth(visibleWidth),
      FontSlot(fontSlot),
      TextColour(textColour) {
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        if (!caret.empty()) CaretPicture = cache->GetBmpTexture(caret, CaretFolder);
        Cursor = {cache->GetBmpTexture(PointerPicture, CaretFolder), 0, 0};
    }
    OnLeftPress = [this](GuiControl&) {
        SetFocus(true);
        SetCaretFromPointer();
    };
    OnLeftRelease = [](GuiControl&) {};
}

int EditBox::SetText(std::string_view text) {
    m_Text = std::string(text.substr(0, static_cast<std::size_t>(std::max(0, MaxLength))));
    m_Caret = 0;
    m_Scroll = 0;
    return static_cast<int>(m_Text.size()) + 1;
}

void EditBox::SetCaret(int caret) {
    m_Caret = std::clamp(caret, 0, static_cast<int>(m_Text.size()));
    UpdateScroll();
}

std::string EditBox::Shown() const { return Password ? std::string(m_Text.size(), '*') : m_Text; }

int EditBox::WidthOf(int count) const {
    std::string shown = Shown();
    return GetTextWidth(std::string_view(shown).substr(0, static_cast<std::size_t>(count)),
                        FontSlot);
}

bool EditBox::Accepts(std::uint8_t c) const {
    if (c >= '0' && c <= '9') return true;
    if (DigitsOnly) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192) return true;
    if (!NoPunctuation && IsPunctuation(c)) return true;
    return IsAlwaysAccepted(c);
}

bool EditBox::HandleCharacter(std::uint8_t code) {
    if (!Focused || ReadOnly || !Accepts(code)) return false;
    if (static_cast<int>(m_Text.size()) >= MaxLength) return false;
    m_Text.insert(m_Text.begin() + m_Caret, static_cast<char>(code));
    ++m_Caret;
    UpdateScroll();
    return true;
}

bool EditBox::HandleKey(int key) {
    if (!Focused || ReadOnly) return false;
    int length = static_cast<int>(m_Text.size());
    bool ctrl = IsKeyHeld(VirtualKey::Control);
    auto blankAt = [this](int i) { return m_Text[static_cast<std::size_t>(i)] == ' '; };
    switch (key) {
        case VirtualKey::Back:
            if (m_Caret > 0) {
                m_Text.erase(static_cast<std::size_t>(m_Caret - 1), 1);
                --m_Caret;
            }
            break;
        case VirtualKey::End: m_Caret = length; break;
        case VirtualKey::Home: m_Caret = 0; break;
        case VirtualKey::Left:
            if (!ctrl) {
                m_Caret = std::max(0, m_Caret - 1);
                break;
            }
            while (m_Caret > 0 && blankAt(m_Caret - 1)) --m_Caret;
            while (m_Caret > 0 && !blankAt(m_Caret - 1)) --m_Caret;
            break;
        case VirtualKey::Right:
            if (!ctrl) {
                m_Caret = std::min(length, m_Caret + 1);
                break;
            }
            while (m_Caret < length && !blankAt(m_Caret)) ++m_Caret;
            while (m_Caret < length && blankAt(m_Caret)) ++m_Caret;
            break;
        case VirtualKey::Delete:
            if (m_Caret < length) m_Text.erase(static_cast<std::size_t>(m_Caret), 1);
            return true;
        default: return false;
    }
    UpdateScroll();
    return true;
}

void EditBox::UpdateScroll() {
    int w = WidthOf(m_Caret);
    if (w < m_Scroll) {
        // The character before the caret stays in view.
        int before = m_Caret > 0 ? w - WidthOf(m_Caret - 1) : 0;
        m_Scroll = std::max(0, w - before);
    } else if (w > m_Scroll + VisibleWidth) {
        m_Scroll = w - VisibleWidth;
    }
}

void EditBox::SetCaretFromPointer() {
    if (ReadOnly) return;
    int distance = PointerX() + m_Scroll - TextOffsetX - X;
    int length = static_cast<int>(m_Text.size());
    m_Caret = length;
    for (int count = 0; count <= length; ++count) {
        if (WidthOf(count) >= distance) {
            m_Caret = count;
            break;
        }
    }
}

void EditBox::Draw(float frameTime) {
    if (Hidden) return;
    if (Disabled) Focused = false;
    GuiControl::Draw(frameTime);

    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    Argb colour = Disabled ? DisabledTextColour : TextColour;
    std::string shown = Shown();
    int pen = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string_view glyph(shown.data() + i, 1);
        int width = GetTextWidth(glyph, FontSlot);
        int left = pen - m_Scroll;
        int right = left + width;
        if (right > 0 && right <= VisibleWidth) {
            overlay.QueueText(X + TextOffsetX + left, Y + TextOffsetY, glyph, colour, FontSlot);
        }
        pen += width;
    }

    if (Focused && CaretPicture) {
        float caretX = static_cast<float>(X + TextOffsetX + WidthOf(m_Caret) - m_Scroll) -
                       CaretPicture->Width / 2;
        float caretY =
            static_cast<float>(Y + TextOffsetY) +
            (static_cast<float>(GetTextHeight("H", FontSlot)) - CaretPicture->Height) / 2;
        overlay.QueueSprite(CaretPicture, caretX, caretY);
    }
}

}  // namespace w9
