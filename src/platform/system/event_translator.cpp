#include "platform/system/event_translator.h"

#include <utility>

#include "platform/system/text_1251.h"

namespace w9 {

namespace {

// Keys that also type a control character, which edit boxes and the console expect.
bool TypesControlCharacter(int key) {
    return key == VirtualKey::Back || key == VirtualKey::Tab || key == VirtualKey::Return ||
           key == VirtualKey::Escape;
}

// The one character a text holds in Windows-1251; 0 for none, several or one the code page lacks.
std::uint8_t SingleCharacter(std::string_view utf8) {
    std::u32string characters = Utf8Characters(utf8);
    if (characters.size() != 1) return 0;
    return To1251(characters[0]).value_or(0);
}

}  // namespace

void EventTranslator::Key(const RawKey& key) {
    int exact = VirtualKeyOf(key.HidUsage, key.LayoutCharacter);
    if (exact == 0) return;
    int generic = GenericKeyOf(exact);
    if (!key.Down) {
        m_Ready.push_back(KeyUp{generic, exact, key.AltHeld});
        return;
    }
    std::uint8_t character = 0;
    if (TypesControlCharacter(generic)) {
        if (!key.AltHeld) character = static_cast<std::uint8_t>(generic);
    } else if (key.TextTyped) {
        character = SingleCharacter(*key.TextTyped);
    }
    m_Ready.push_back(KeyDown{generic, exact, key.Repeat, key.AltHeld, character});
    // The window system reports no text for these; other characters follow as text.
    if (TypesControlCharacter(generic) && character != 0) m_Ready.push_back(CharTyped{character});
}

void EventTranslator::Text(std::string_view utf8) {
    for (char32_t character : Utf8Characters(utf8)) {
        if (std::optional<std::uint8_t> code = To1251(character))
            m_Ready.push_back(CharTyped{*code});
    }
}

void EventTranslator::Motion(int x, int y, int deltaX, int deltaY) {
    m_Ready.push_back(MouseEvent{MouseMessage::Move, x, y, deltaX, deltaY, 0});
}

void EventTranslator::Button(MouseButton button, bool down, std::int64_t milliseconds, int x,
                             int y) {
    MouseMessage message = MouseMessage::LeftUp;
    switch (button) {
        case MouseButton::Left:
            if (down) {
                message = m_DoubleClick.Press(milliseconds, x, y) ? MouseMessage::LeftDouble
                                                                  : MouseMessage::LeftDown;
            }
            break;
        case MouseButton::Right:
            if (down) m_DoubleClick.Interrupt();
            message = down ? MouseMessage::RightDown : MouseMessage::RightUp;
            break;
        case MouseButton::Middle:
            if (down) m_DoubleClick.Interrupt();
            message = down ? MouseMessage::MiddleDown : MouseMessage::MiddleUp;
            break;
    }
    m_Ready.push_back(MouseEvent{message, x, y, 0, 0, 0});
}

void EventTranslator::Wheel(float notches, int x, int y) {
    if (int delta = m_Wheel.Add(notches))
        m_Ready.push_back(MouseEvent{MouseMessage::Wheel, x, y, 0, 0, delta});
}

void EventTranslator::Focus(bool gained) { m_Ready.push_back(Activation{gained}); }

void EventTranslator::Resized(int width, int height) {
    m_Ready.push_back(WindowResized{width, height});
}

void EventTranslator::WindowClosed() {
    m_Ready.push_back(CloseRequested{});
    m_CloseReported = true;
}

void EventTranslator::QuitAsked() {
    if (!std::exchange(m_CloseReported, false)) m_Ready.push_back(CloseRequested{});
}

std::optional<Event> EventTranslator::Take() {
    if (m_Ready.empty()) return std::nullopt;
    Event next = std::move(m_Ready.front());
    m_Ready.pop_front();
    return next;
}

}  // namespace w9
