#include "quest/dialogue_wait.h"

#include <string>
#include <vector>

#include "control/hud/talk_window.h"
#include "control/talk.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "quest/quest_state.h"

namespace w9 {

namespace {

// The line that invites a click when the dialogue offers no answers.
constexpr int ContinueText = 904;

// Counts the wait as one of the loops waiting on the player while it runs.
class WaitLoopScope {
public:
    explicit WaitLoopScope(GuiContext& context) : m_Context(context) { ++m_Context.WaitLoops; }
    ~WaitLoopScope() { --m_Context.WaitLoops; }
    WaitLoopScope(const WaitLoopScope&) = delete;
    WaitLoopScope& operator=(const WaitLoopScope&) = delete;

private:
    GuiContext& m_Context;
};

std::string NameOf(MonsterId id) {
    const Monster* character = FindMonsterById(id);
    return character ? character->Name() : std::string();
}

void ShowWhoSpeaks(const TalkWindow& window, bool partnerSpeaks) {
    Monster* partner = FindMonsterById(window.Partner());
    Monster* player = FindMonsterById(window.PlayerCharacter());
    if (partnerSpeaks) {
        if (partner) partner->ApplySelectionHighlight();
        if (player) player->ClearSelectionHighlight();
    } else {
        if (partner) partner->ClearSelectionHighlight();
        if (player) player->ApplySelectionHighlight();
    }
}

}  // namespace

void RunCharacterDialogue(std::string_view roomName, std::string_view speakerName) {
    QuestState& quests = Quests();
    quests.Variables().SpeakerName = speakerName;
    ScriptEngine& engine = quests.Engine();
    // A character without a room of its own must not talk with the last one's words.
    engine.EnterRoomByName(std::nullopt);
    if (!roomName.empty()) engine.EnterRoomByName(roomName);
    engine.RunDialogue();
}

std::optional<int> WaitForDialogueChoice(const ScriptDialogue& dialogue, bool withAnswer) {
    GuiContext* context = FindGuiContext();
    ModalHost* host = context ? context->Host : nullptr;
    TalkWindow* window = CurrentTalkWindow();
    if (!host || !window || !window->History() || !host->IsRunning()) return std::nullopt;

    window->ClearAnswer();
    ShowWhoSpeaks(*window, true);
    window->AddHistoryLine(NameOf(window->Partner()) + ": " + dialogue.Text,
                           TalkWindow::SpeakerColour);
    // Answers are asked for only when there are some; else the player clicks on.
    bool answering = withAnswer && !dialogue.Choices.empty();
    if (answering) {
        std::vector<std::string> texts;
        for (const ScriptChoice& choice : dialogue.Choices) texts.push_back(choice.Text);
        window->ShowChoices(texts);
    } else {
        window->ShowContinue(GetLocalString(ContinueText, "..."));
    }

    {
        WaitLoopScope scope(*context);
        // The answer under the pointer is selected as the pointer moves over the answers; the
        // arrow keys choose while it rests.
        int pointerX = PointerX(), pointerY = PointerY();
        for (;;) {
            window = CurrentTalkWindow();
            if (!window || !window->History() || !host->IsRunning()) return std::nullopt;
            if (window->AnswerGiven()) break;
            if (answering && (PointerX() != pointerX || PointerY() != pointerY)) {
                pointerX = PointerX();
                pointerY = PointerY();
                window->SelectChoiceAtPointer();
            }
            host->RunTurn();
        }
    }

    int answer = 0;
    if (answering) {
        answer = window->ChosenIndex().value_or(0);
        ShowWhoSpeaks(*window, false);
        window->AddHistoryLine(" ", TalkWindow::SpeakerColour);
        window->AddHistoryLine(NameOf(window->PlayerCharacter()) + ": " +
                                   dialogue.Choices[static_cast<std::size_t>(answer)].Text,
                               TalkWindow::ChoiceColour);
    }
    window->ShowChoices({});
    window->ClearAnswer();
    return answer;
}

}  // namespace w9
