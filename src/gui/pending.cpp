// Neutral bodies of the interface's operations that are not written yet.
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "gui/text_list.h"

namespace w9 {

ScrollBar::ScrollBar(int x, int y, std::string_view bar, std::string_view pressed, SlideMode slide,
                     int slideEdge, bool visibleSide)
    : GuiControl(x, y, bar, pressed, {}, slide, slideEdge, visibleSide) {}
void ScrollBar::AddArrowButtons(std::string_view, std::string_view, std::string_view,
                                std::string_view) {}
void ScrollBar::UpdateThumb(float, float) {}
bool ScrollBar::UpdateVisibility() { return Hidden; }
void ScrollBar::ClampPosition() {}
void ScrollBar::StepForward(float) {}
void ScrollBar::StepBack(float) {}
void ScrollBar::GrabThumb() {}
void ScrollBar::Draw(float frameTime) { GuiControl::Draw(frameTime); }
float ScrollBar::ThumbLength() const { return 0; }
float ScrollBar::ThumbStart() const { return 0; }

void TextList::Init(int, int, int, int, int) {}
void TextList::InitInControl(const GuiControl&, int, int, int) {}
int TextList::AddLine(std::string_view, Argb, int, int) { return 0; }
int TextList::AddPrefixedLine(std::string_view, std::string_view, Argb, int) { return 0; }
int TextList::AddPrefixedLineInFont(std::string_view, std::string_view, Argb, int, int) {
    return 0;
}
void TextList::FreeLines() {}
void TextList::DropOldestLines(int) {}
int TextList::GetContentHeight() const { return 0; }
int TextList::GetMaxLineWidth() const { return 0; }
int TextList::LineAt(int, int) const { return -1; }
void TextList::SelectLineAtCursor() {}
void TextList::SelectLine(int) {}
void TextList::SelectNext() {}
void TextList::SelectPrevious() {}
bool TextList::IsSelected(int) const { return false; }
void TextList::Draw(float) {}
void TextList::AttachScrollBar(ScrollBar&) {}
void TextList::ScrollFromBar(const ScrollBar&) {}
void TextList::SyncScrollBar(ScrollBar&) {}
void TextList::Save(TextStream&) const {}
bool TextList::Load(TextReader&) { return false; }
void TextList::RenderToTexture(TextureResource*, std::string_view, int, int, int) const {}
int TextList::LineHeightOf(int) { return 0; }

MessageBoxWindow::MessageBoxWindow(int) : GuiWindow(MessageBoxWindowId) {}
MessageBoxWindow::~MessageBoxWindow() = default;
int MessageBoxWindow::RunModal() { return BoxAnswer::None; }
void MessageBoxWindow::AnswerFromButton(GuiControl*) {}
bool MessageBoxWindow::OnKey(int) { return false; }
void MessageBoxWindow::Draw(float) {}
void MessageBoxWindow::OnMouseWheel(float) {}

int ShowMessageBox(std::string_view, int, bool) { return BoxAnswer::None; }
std::unique_ptr<MessageBoxWindow> CreateMessageBox(int buttons) {
    return std::make_unique<MessageBoxWindow>(buttons);
}
void AnswerModalBox(int) {}

}  // namespace w9
