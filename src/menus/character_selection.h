// The character selection screen, where a campaign's hero is made: six candidates in a line-up,
// the chosen one's biography, five quick-start profiles, a preview of seven attributes and the
// nickname. Test leads to the questionnaire, Start straight into the game, Cancel back.
#pragma once

#include <array>
#include <memory>

#include "gui/gui_window.h"
#include "menus/character_creation.h"
#include "menus/lineup_stage.h"
#include "platform/gfx/handles.h"

namespace w9 {

class ActorEntity;
class EditBox;
class ScrollBar;
class TextList;
class TextureResource;

class CharacterSelectionScreen : public GuiWindow {
public:
    CharacterSelectionScreen();
    ~CharacterSelectionScreen() override;

    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    // The screen side of choosing a candidate: its biography, the attribute area.
    void ChooseCandidate(int index);
    int Chosen() const { return m_Chosen; }
    // The profile list's last clicked line, -1 until a click.
    int Profile() const { return m_Profile; }
    void SetProfile(int profile);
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
    void DrawLoading();
    void DrawLineup(float frameTime);
    // A candidate's easel with its portrait, and the glow and name of the chosen one, cut off
    // at the bottom of the line-up.
    void DrawCandidate(int index, const ScreenRect& easel, float bottom);
    // The room behind the candidates, drawn into its own picture from the line-up's camera.
    void DrawRoom();
    void DrawAttributes();
    bool PointerOver(const GuiControl& control) const;

    std::array<CandidateRecord, CandidateCount> m_Candidates;
    std::array<TextureResource*, CandidateCount> m_Faces{};
    TextureResource* m_Backdrop = nullptr;
    TextureResource* m_Easel = nullptr;
    LineupStage m_Places;  // where the candidates stand
    std::unique_ptr<ActorEntity> m_Room;
    gfx::TextureId m_RoomTarget;
    std::unique_ptr<TextureResource> m_RoomPicture;
    Stage m_Stage = Stage::Loading;
    int m_Loaded = 0;
    int m_Chosen = -1;
    int m_Profile = -1;
    float m_Distance = 5;  // the camera's distance from the line-up, 1 to 6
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
