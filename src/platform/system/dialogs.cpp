#include "platform/system/dialogs.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/system/display.h"
#include "platform/system/service.h"
#include "platform/system/text_1251.h"

namespace w9 {

namespace {

const DialogButton* FindButton(const DialogRequest& request, int id) {
    for (const DialogButton& button : request.Buttons) {
        if (button.Id == id) return &button;
    }
    return nullptr;
}

// Nobody to ask: the question goes to standard error with the answer taken.
int AnswerOnStandardError(const DialogRequest& request) {
    const DialogButton* safe = FindButton(request, request.SafeId);
    std::fprintf(stderr, "%s: %s\n", Utf8From1251(request.Caption).c_str(),
                 Utf8From1251(request.Text).c_str());
    if (request.Buttons.size() > 1 && safe) {
        std::fprintf(stderr, "(answered \"%s\")\n", Utf8From1251(safe->Text).c_str());
    }
    std::fflush(stderr);
    return request.SafeId;
}

Uint32 IconFlag(DialogIcon icon) {
    switch (icon) {
        case DialogIcon::Error: return SDL_MESSAGEBOX_ERROR;
        case DialogIcon::Warning:
        case DialogIcon::Question: return SDL_MESSAGEBOX_WARNING;
        case DialogIcon::Information: break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

class SystemDialogs : public Dialogs {
public:
    int Ask(const DialogRequest& request) override {
        if (request.Buttons.empty() || !DisplayIsVisible()) return AnswerOnStandardError(request);
        std::string caption = Utf8From1251(request.Caption);
        std::string text = Utf8From1251(request.Text);
        std::vector<std::string> texts;
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (const DialogButton& button : request.Buttons)
            texts.push_back(Utf8From1251(button.Text));
        for (std::size_t i = 0; i < request.Buttons.size(); ++i) {
            const DialogButton& button = request.Buttons[i];
            Uint32 flags = 0;
            if (button.Id == request.DefaultId) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (button.Id == request.SafeId) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back({flags, button.Id, texts[i].c_str()});
        }
        SDL_MessageBoxData data{};
        data.flags = IconFlag(request.Icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        data.window = SDL_GetKeyboardFocus();
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        data.buttons = buttons.data();
        int chosen = request.SafeId;
        if (SDL_ShowMessageBox(&data, &chosen) != 0) return AnswerOnStandardError(request);
        // Closing the box without a button answers like Escape.
        return FindButton(request, chosen) ? chosen : request.SafeId;
    }
};

}  // namespace

Dialogs& CurrentDialogs() {
    static SystemDialogs system;
    if (Dialogs* replacement = FindReplacement<Dialogs>()) return *replacement;
    return system;
}

void ShowMessage(const std::string& caption, const std::string& text, DialogIcon icon) {
    CurrentDialogs().Ask({caption, text, icon, {{"OK", 1}}, 1, 1});
}

bool AskYesNo(const std::string& caption, const std::string& text, DialogIcon icon) {
    constexpr int Yes = 1;
    constexpr int No = 0;
    return CurrentDialogs().Ask({caption, text, icon, {{"Yes", Yes}, {"No", No}}, Yes, No}) == Yes;
}

}  // namespace w9
