// The character selection screen, where a campaign's hero is made: six candidates in a line-up,
// the chosen one's biography, five quick-start profiles, a preview of seven attributes and the
// nickname. Test leads to the questionnaire, Start straight into the game, Cancel back.
#pragma once

#include <array>
#include <memory>

#include "gui/gui_window.h"
#include "menus/character_creation.h"
#include "menus/lineup_view.h"

namespace w9 {

class EditBox;
class ScrollBar;
class TextList;
class TextReader;
class TextureResource;

class CharacterSelectionScreen : public GuiWindow {
public:
    CharacterSelectionScreen();
    ~CharacterSelectionScreen() override;

    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    // Chooses a candidate: it steps out of the line-up, and its biography and the attribute area
    // show. Nothing while the line-up loads, for the one chosen already or one still walking.
    void ChooseCandidate(int index);
    const CharacterLineupView& Lineup() const { return *m_View; }
    int Chosen() const { return m_Chosen; }
    // The profile list's last clicked line, -1 until a click.
    int Profile() const { return m_Profile; }
    void SetProfile(int profile);
    const TextList& Profiles() const { return *m_Profiles; }
    bool Interactive() const { return m_Stage == Stage::Interactive; }
    const std::array<CandidateRecord, CandidateCount>& Candidates() const { return m_Candidates; }
    EditBox& Nickname() const { return *m_Nickname; }
    GuiControl& TestButton() const { return *m_Test; }
    GuiControl& StartButton() const { return *m_Start; }
    GuiControl& CancelButton() const { return *m_Cancel; }
    // The preview of the hero as Start would make it.
    MainActorRecord Preview() const;

private:
    enum class Stage { Loading, Interactive };
    void BuildControls();
    void UpdateButtons();
    void KeepNicknameFocus();
    void DrawLoading();
    // Without the line-up's picture the hero cannot be chosen: a message, then the main menu.
    void LeaveWithoutLineup();
    void DrawLineup(float frameTime);
    // The chosen candidate's name above its head.
    void DrawChosenName(const ScreenRect& area);
    // The screen side of a choice: the biography, the attribute area.
    void ShowCandidate(int index);
    void DrawAttributes();
    bool PointerOver(const GuiControl& control) const;

    std::array<CandidateRecord, CandidateCount> m_Candidates;
    TextureResource* m_Backdrop = nullptr;
    std::unique_ptr<CharacterLineupView> m_View;
    std::unique_ptr<TextReader> m_Kits;  // the candidates' kits, open while the line-up loads
    Stage m_Stage = Stage::Loading;
    int m_Loaded = 0;
    int m_Chosen = -1;
    int m_Profile = -1;
    bool m_Left = false;
    GuiControl* m_Attributes = nullptr;
    ScrollBar* m_HistoryBar = nullptr;
    GuiControl* m_Lineup = nullptr;
    EditBox* m_Nickname = nullptr;
    GuiControl* m_ProfileArea = nullptr;
    GuiControl* m_Test = nullptr;
    GuiControl* m_Start = nullptr;
    GuiControl* m_Cancel = nullptr;
    GuiControl* m_HistoryArea = nullptr;
    std::unique_ptr<TextList> m_Profiles;
    std::unique_ptr<TextList> m_History;
};

}  // namespace w9
