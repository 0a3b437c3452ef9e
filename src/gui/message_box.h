// The modal message box: while it runs, it runs the game's frames itself, and the screen switch
// and the command queue wait for it to close.
#pragma once

namespace w9 {

// Answers of a box, as its buttons give them.
namespace BoxAnswer {
inline constexpr int Yes = 1;
inline constexpr int No = 2;
inline constexpr int Ok = 4;
}  // namespace BoxAnswer

bool IsModalLoopRunning();
// Ends the running box as if the answer had been chosen.
void AnswerModalBox(int answer);

}  // namespace w9
