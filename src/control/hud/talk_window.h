// The talk screen: the conversation between a character of the player's team and someone else.
// The history of what was said scrolls on the left beside the other's face; the answers to choose
// lie below it beside the face and name of the player's character. The window only shows and
// selects: the quest program writes the lines and answers and waits until the window reports an
// answer (a numbered key, Enter, or a click on the answers).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/gui_window.h"
#include "gui/text_list.h"
#include "render/textures/texture_resource.h"
#include "world/game_mode.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class ScrollBar;

class TalkWindow : public GuiWindow {
public:
    // Lines kept in the history: fewer than this.
    static constexpr int HistoryLimit = 70;
    static constexpr Argb SpeakerColour = 0xFFFFFFFFu;
    static constexpr Argb ChoiceColour = 0xFF8C8C8Cu;

    TalkWindow();
    ~TalkWindow() override;

    // The talk between the other character and the player's one begins: the two lists are made.
    void Open(MonsterId partner, MonsterId playerCharacter);
    // The talk is over: the lists go.
    void CloseLists();

    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    // A line of the talk into the history, the oldest dropped, scrolled so that it shows.
    void AddHistoryLine(std::string_view text, Argb colour);
    // The answers offered: "1) ", "2) " ... before each text, none selected.
    void ShowChoices(const std::vector<std::string>& texts);
    // One line that invites a click to go on, in place of answers.
    void ShowContinue(std::string_view text);
    // The range of the history's scroll bar follows its text; hidden when all of it shows.
    void SyncScroller();
    // The answer under the pointer is selected while the pointer lies over the answers.
    void SelectChoiceAtPointer();

    // Whether the player answered (or clicked on) since the flag was last cleared.
    bool AnswerGiven() const { return m_AnswerGiven; }
    void ClearAnswer() { m_AnswerGiven = false; }
    // The selected answer, from 0; none when no line is selected.
    std::optional<int> ChosenIndex() const;
    // Selects the answer of that index, from 0.
    void SelectChoice(int index);
    int ChoiceCount() const { return m_ChoiceCount; }
    bool ChoicesShown() const { return m_ChoicesShown; }

    MonsterId Partner() const { return m_Partner; }
    MonsterId PlayerCharacter() const { return m_PlayerCharacter; }
    void SetPartner(MonsterId partner) { m_Partner = partner; }

    // The screen that opens when the talk ends: the main HUD, or the shop opened during it.
    ScreenId ReturnScreen = ScreenId::MainHud;

    // Where the face of the player's character (or of the other) is drawn on the screen; none
    // without a face.
    std::optional<SpriteRect> FaceRectOf(bool player) const;

    GuiControl& ChoicePanel() const { return *m_ChoicePanel; }
    GuiControl& HistoryPanel() const { return *m_HistoryPanel; }
    ScrollBar& Scroller() const { return *m_Scroller; }
    TextList* History() const { return m_History.get(); }
    TextList* Choices() const { return m_Choices.get(); }

private:
    void DrawPlayerSide(float frameTime);
    void DrawPartnerSide(float frameTime);
    void ScrollHistoryToBar();

    ScrollBar* m_Scroller = nullptr;
    GuiControl* m_NamePlate = nullptr;
    GuiControl* m_HistoryPanel = nullptr;
    GuiControl* m_ChoicePanel = nullptr;
    std::unique_ptr<GuiControl> m_Blank;
    std::unique_ptr<TextList> m_Choices;
    std::unique_ptr<TextList> m_History;
    MonsterId m_Partner;
    MonsterId m_PlayerCharacter;
    int m_ChoiceCount = 0;
    bool m_ChoicesShown = true;
    bool m_AnswerGiven = false;
};

// The talk screen while it is the current screen, else null.
TalkWindow* CurrentTalkWindow();

}  // namespace w9
