// The creation dialog: the questionnaire of a new hero, one question at a time over a picture
// of the hero's past, with the answers to choose from below it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_window.h"
#include "menus/questionnaire.h"

namespace w9 {

class TextList;
class TextureResource;

class CreationDialog : public GuiWindow {
public:
    static constexpr int ShotCount = 20;

    CreationDialog();
    ~CreationDialog() override;

    bool OnKey(int code) override;
    void Draw(float frameTime) override;

    Questionnaire& Questions() { return m_Questionnaire; }
    GuiControl& NextControl() const { return *m_Next; }
    TextList& AnswerList() const { return *m_Answers; }
    // The shots shown so far in this dialog, by number from 0.
    const std::vector<bool>& ShownShots() const { return m_ShotShown; }
    int CurrentShot() const { return m_Shot; }
    void PickShot();

private:
    void ShowQuestion();
    void DrawHint() const;
    std::vector<int> ChosenCodes() const;
    bool HasChoice() const;
    void Confirm();

    Questionnaire m_Questionnaire;
    std::unique_ptr<TextList> m_Question;
    std::unique_ptr<TextList> m_Answers;
    GuiControl* m_Next = nullptr;
    GuiControl* m_QuestionArea = nullptr;
    GuiControl* m_AnswerArea = nullptr;
    std::unique_ptr<GuiControl> m_Background;
    std::vector<bool> m_ShotShown;
    int m_Shot = -1;
    TextureResource* m_ShotPicture = nullptr;
    bool m_WithoutQuestions = false;
    std::array<std::string, 2> m_Hints;  // how to answer one answer, and several
};

}  // namespace w9
