// The small boxes of the window system: messages and questions, also before the game's window
// exists. Without a display the text goes to standard error and the safe choice is the answer.
// Tests replace them through Replacement<Dialogs>. Texts are Windows-1251.
#pragma once

#include <string>
#include <vector>

namespace w9 {

enum class DialogIcon { Information, Warning, Error, Question };

struct DialogButton {
    std::string Text;
    int Id = 0;
};

struct DialogRequest {
    std::string Caption;
    std::string Text;
    DialogIcon Icon = DialogIcon::Information;
    std::vector<DialogButton> Buttons;  // at least one, left to right
    int DefaultId = 0;                  // chosen by Enter
    int SafeId = 0;                     // the answer when nobody can be asked, and on Escape
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Waits for the answer: the id of the button chosen.
    virtual int Ask(const DialogRequest& request) = 0;
};

// The replacement when a test installed one, else the window system's boxes.
Dialogs& CurrentDialogs();

// A box with one OK button.
void ShowMessage(const std::string& caption, const std::string& text,
                 DialogIcon icon = DialogIcon::Information);
// Yes or No; No is the safe choice.
bool AskYesNo(const std::string& caption, const std::string& text,
              DialogIcon icon = DialogIcon::Question);

// Answers every question with its safe choice and keeps what was asked; for tests.
class RecordingDialogs : public Dialogs {
public:
    int Ask(const DialogRequest& request) override {
        Asked.push_back(request);
        return Answers.empty() ? request.SafeId : TakeAnswer();
    }

    std::vector<DialogRequest> Asked;
    std::vector<int> Answers;  // given in order instead of the safe choice while any are left

private:
    int TakeAnswer() {
        int answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
};

}  // namespace w9
