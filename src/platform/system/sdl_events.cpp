// The window system's events, translated into the game's event records.
#include <SDL2/SDL.h>

#include <deque>

#include "platform/system/events.h"
#include "platform/system/input_translation.h"
#include "platform/system/service.h"
#include "platform/system/text_1251.h"

namespace w9 {

namespace {

// Keys that also type a control character, which edit boxes and the console expect.
bool TypesControlCharacter(int key) {
    return key == VirtualKey::Back || key == VirtualKey::Tab || key == VirtualKey::Return ||
           key == VirtualKey::Escape;
}

class SystemEvents : public EventSource {
public:
    std::optional<Event> Next(EventWait wait) override {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return std::nullopt;
        while (m_Ready.empty()) {
            SDL_Event event;
            bool got =
                wait == EventWait::Block ? SDL_WaitEvent(&event) != 0 : SDL_PollEvent(&event) != 0;
            if (!got) return std::nullopt;
            Translate(event);
        }
        Event next = std::move(m_Ready.front());
        m_Ready.pop_front();
        return next;
    }

private:
    void Translate(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: TranslateKey(event.key); break;
            case SDL_TEXTINPUT: TranslateText(event.text.text); break;
            case SDL_MOUSEMOTION:
                m_Ready.push_back(MouseEvent{MouseMessage::Move, event.motion.x, event.motion.y,
                                             event.motion.xrel, event.motion.yrel, 0});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
            case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
            case SDL_WINDOWEVENT: TranslateWindow(event.window); break;
            case SDL_QUIT:
                // Also sent after the last window was closed, which was reported already; alone
                // it means the program was asked to end.
                if (!std::exchange(m_CloseReported, false)) m_Ready.push_back(CloseRequested{});
                break;
            default: break;
        }
    }

    void TranslateKey(const SDL_KeyboardEvent& key) {
        SDL_Keycode code = key.keysym.sym;
        char32_t layoutCharacter = (code & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(code);
        int exact = VirtualKeyOf(key.keysym.scancode, layoutCharacter);
        if (exact == 0) return;
        int generic = GenericKeyOf(exact);
        bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (key.type == SDL_KEYUP) {
            m_Ready.push_back(KeyUp{generic, exact, alt});
            return;
        }
        std::uint8_t character = 0;
        if (TypesControlCharacter(generic)) {
            if (!alt) character = static_cast<std::uint8_t>(generic);
        } else {
            character = CharacterTypedNext();
        }
        m_Ready.push_back(KeyDown{generic, exact, key.repeat != 0, alt, character});
        if (TypesControlCharacter(generic) && character != 0)
            m_Ready.push_back(CharTyped{character});
    }

    // The window system queues the text a key types right behind the key's own event.
    static std::uint8_t CharacterTypedNext() {
        SDL_Event next;
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
            next.type != SDL_TEXTINPUT)
            return 0;
        std::u32string characters = Utf8Characters(next.text.text);
        if (characters.size() != 1) return 0;
        return To1251(characters[0]).value_or(0);
    }

    void TranslateText(const char* utf8) {
        for (char32_t character : Utf8Characters(utf8)) {
            if (std::optional<std::uint8_t> code = To1251(character))
                m_Ready.push_back(CharTyped{*code});
        }
    }

    void TranslateButton(const SDL_MouseButtonEvent& button) {
        bool down = button.type == SDL_MOUSEBUTTONDOWN;
        MouseMessage message;
        switch (button.button) {
            case SDL_BUTTON_LEFT:
                message = !down ? MouseMessage::LeftUp
                          : m_DoubleClick.Press(button.timestamp, button.x, button.y)
                              ? MouseMessage::LeftDouble
                              : MouseMessage::LeftDown;
                break;
            case SDL_BUTTON_RIGHT:
                if (down) m_DoubleClick.Interrupt();
                message = down ? MouseMessage::RightDown : MouseMessage::RightUp;
                break;
            case SDL_BUTTON_MIDDLE:
                if (down) m_DoubleClick.Interrupt();
                message = down ? MouseMessage::MiddleDown : MouseMessage::MiddleUp;
                break;
            default: return;
        }
        m_Ready.push_back(MouseEvent{message, button.x, button.y, 0, 0, 0});
    }

    void TranslateWheel(const SDL_MouseWheelEvent& wheel) {
        float notches = wheel.preciseY;
        if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        int delta = m_Wheel.Add(notches);
        if (delta == 0) return;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        m_Ready.push_back(MouseEvent{MouseMessage::Wheel, x, y, 0, 0, delta});
    }

    void TranslateWindow(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: m_Ready.push_back(Activation{true}); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: m_Ready.push_back(Activation{false}); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                m_Ready.push_back(WindowResized{window.data1, window.data2});
                break;
            case SDL_WINDOWEVENT_CLOSE:
                m_Ready.push_back(CloseRequested{});
                m_CloseReported = true;
                break;
            default: break;
        }
    }

    std::deque<Event> m_Ready;
    DoubleClickDetector m_DoubleClick;
    WheelSteps m_Wheel;
    bool m_CloseReported = false;
};

}  // namespace

EventSource& CurrentEventSource() {
    static SystemEvents system;
    if (EventSource* replacement = FindReplacement<EventSource>()) return *replacement;
    return system;
}

}  // namespace w9
