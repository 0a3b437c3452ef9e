// Neutral bodies of the interface's operations that are not written yet.
#include "gui/gui_window.h"
#include "gui/message_box.h"

namespace w9 {

void GuiWindow::Draw(float) {}
void GuiWindow::OnMouseWheel(float) {}

bool IsModalLoopRunning() { return false; }
void AnswerModalBox(int) {}

}  // namespace w9
