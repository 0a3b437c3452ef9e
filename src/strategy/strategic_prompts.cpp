#include "strategy/strategic_prompts.h"

#include "core/base/data_format.h"
#include "core/base/log.h"
#include "core/settings/local_strings.h"
#include "strategy/strategic_game.h"

namespace w9 {

namespace {

// The filled text; one whose placeholders do not fit keeps them, and the log says so.
std::string Filled(int textId, DataFormatResult filled, std::string_view what) {
    if (!filled.Ok()) {
        LogMessage(LogLevel::Note, "Local text {} does not take {}: {}", textId, what,
                   filled.Error);
    }
    return std::move(filled.Text);
}

bool Ask(PromptKind kind, int textId, std::string text) {
    StrategicPrompt prompt;
    prompt.Kind = kind;
    prompt.TextId = textId;
    prompt.Text = std::move(text);
    StrategicGame* game = FindStrategicGame();
    if (!game || !game->Prompts) return false;
    return game->Prompts(prompt);
}

}  // namespace

void SetStrategicPromptHandler(PromptHandler handler) {
    if (StrategicGame* game = FindStrategicGame()) game->Prompts = std::move(handler);
}

bool AskPlayer(PromptKind kind, int textId, std::string_view name) {
    if (name.empty()) return Ask(kind, textId, std::string(GetLocalString(textId)));
    return Ask(kind, textId,
               Filled(textId, FormatDataText(GetLocalString(textId), name), "a name"));
}

bool AskPlayer(PromptKind kind, int textId, std::string_view name, std::string_view after) {
    std::string text = Filled(textId, FormatDataText(GetLocalString(textId), name), "a name");
    return Ask(kind, textId, text + std::string(after));
}

bool AskPlayer(PromptKind kind, int textId, float number) {
    return Ask(kind, textId,
               Filled(textId, FormatDataText(GetLocalString(textId), number), "a number"));
}

bool AskPlayer(PromptKind kind, int textId, int number) {
    return Ask(kind, textId,
               Filled(textId, FormatDataText(GetLocalString(textId), number), "a number"));
}

}  // namespace w9
