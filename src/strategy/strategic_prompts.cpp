#include "strategy/strategic_prompts.h"

#include "core/base/data_format.h"
#include "core/base/log.h"
#include "core/settings/local_strings.h"

namespace w9 {

namespace {

PromptHandler& Handler() {
    static PromptHandler handler;
    return handler;
}

}  // namespace

void SetStrategicPromptHandler(PromptHandler handler) { Handler() = std::move(handler); }

bool AskPlayer(PromptKind kind, int textId, std::string_view name) {
    StrategicPrompt prompt;
    prompt.Kind = kind;
    prompt.TextId = textId;
    std::string_view text = GetLocalString(textId);
    if (name.empty()) {
        prompt.Text = std::string(text);
    } else {
        DataFormatResult filled = FormatDataText(text, name);
        if (!filled.Ok()) {
            LogMessage(LogLevel::Note, "Local text {} does not take a name: {}", textId,
                       filled.Error);
        }
        prompt.Text = std::move(filled.Text);
    }
    if (!Handler()) return false;
    return Handler()(prompt);
}

}  // namespace w9
