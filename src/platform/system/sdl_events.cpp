// The window system's events, unpacked for the event translator.
#include <SDL2/SDL.h>

#include "platform/system/event_translator.h"
#include "platform/system/service.h"

namespace w9 {

namespace {

class SystemEvents : public EventSource {
public:
    std::optional<Event> Next(EventWait wait) override {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return std::nullopt;
        while (m_Translator.Empty()) {
            SDL_Event event;
            bool got = false;
            switch (wait) {
                case EventWait::Block: got = SDL_WaitEvent(&event) != 0; break;
                case EventWait::Briefly:
                    got = SDL_WaitEventTimeout(&event, BriefEventWaitMs) != 0;
                    break;
                case EventWait::Poll: got = SDL_PollEvent(&event) != 0; break;
            }
            if (!got) return std::nullopt;
            Unpack(event);
        }
        return m_Translator.Take();
    }

private:
    void Unpack(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: UnpackKey(event.key); break;
            case SDL_TEXTINPUT: m_Translator.Text(event.text.text); break;
            case SDL_MOUSEMOTION:
                m_Translator.Motion(event.motion.x, event.motion.y, event.motion.xrel,
                                    event.motion.yrel);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: UnpackButton(event.button); break;
            case SDL_MOUSEWHEEL: UnpackWheel(event.wheel); break;
            case SDL_WINDOWEVENT: UnpackWindow(event.window); break;
            case SDL_QUIT: m_Translator.QuitAsked(); break;
            default: break;
        }
    }

    void UnpackKey(const SDL_KeyboardEvent& key) {
        SDL_Keycode code = key.keysym.sym;
        RawKey raw;
        raw.Down = key.type == SDL_KEYDOWN;
        raw.HidUsage = key.keysym.scancode;  // the window system numbers keys by their usage
        raw.LayoutCharacter = (code & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(code);
        raw.Repeat = key.repeat != 0;
        raw.AltHeld = (key.keysym.mod & KMOD_ALT) != 0;
        // The text a key types is queued right behind the key's own event.
        SDL_Event next;
        if (raw.Down &&
            SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_TEXTINPUT) {
            raw.TextTyped = next.text.text;
        }
        m_Translator.Key(raw);
    }

    void UnpackButton(const SDL_MouseButtonEvent& button) {
        MouseButton which;
        switch (button.button) {
            case SDL_BUTTON_LEFT: which = MouseButton::Left; break;
            case SDL_BUTTON_RIGHT: which = MouseButton::Right; break;
            case SDL_BUTTON_MIDDLE: which = MouseButton::Middle; break;
            default: return;
        }
        m_Translator.Button(which, button.type == SDL_MOUSEBUTTONDOWN, button.timestamp, button.x,
                            button.y);
    }

    void UnpackWheel(const SDL_MouseWheelEvent& wheel) {
        float notches = wheel.preciseY;
        if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        m_Translator.Wheel(notches, x, y);
    }

    void UnpackWindow(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: m_Translator.Focus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: m_Translator.Focus(false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                m_Translator.Resized(window.data1, window.data2);
                break;
            case SDL_WINDOWEVENT_CLOSE: m_Translator.WindowClosed(); break;
            default: break;
        }
    }

    EventTranslator m_Translator;
};

}  // namespace

EventSource& CurrentEventSource() {
    static SystemEvents system;
    if (EventSource* replacement = FindReplacement<EventSource>()) return *replacement;
    return system;
}

}  // namespace w9
