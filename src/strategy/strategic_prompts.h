// How the strategic world asks the player: one replaceable function that the application points
// at its message box, so that the world runs, and is tested, without a window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace w9 {

enum class PromptKind { Ok, YesNo };

struct StrategicPrompt {
    PromptKind Kind = PromptKind::Ok;
    int TextId = 0;
    std::string Text;  // the localized text with its placeholders filled
};

// Answers whether the player agreed (Yes, or OK for a notice).
using PromptHandler = std::function<bool(const StrategicPrompt&)>;
// Installs the world's handler; an empty one, or none without a world, answers No to every
// question.
void SetStrategicPromptHandler(PromptHandler handler);

// Fills the localized text's placeholder with the name through the checked formatter (a text
// that asks for anything else keeps its placeholders) and asks.
bool AskPlayer(PromptKind kind, int textId, std::string_view name = {});
// The same with a text put after the filled one.
bool AskPlayer(PromptKind kind, int textId, std::string_view name, std::string_view after);
// The same with a whole number for the placeholder.
bool AskPlayer(PromptKind kind, int textId, int number);
bool AskPlayer(PromptKind kind, int textId, float number);

}  // namespace w9
