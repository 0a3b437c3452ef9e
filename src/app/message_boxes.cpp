#include "app/message_boxes.h"

#include "gui/message_box.h"

namespace w9 {

namespace {
constexpr Argb Black = 0xFF000000;
constexpr int TitleFont = 3;
constexpr int PathFont = 2;
}  // namespace

void ShowMissingSaveFile(std::string_view path) {
    std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(BoxAnswer::Ok);
    box->Text().AddPrefixedLineInFont("Could not find save file",
                                      "<bmp\\HUD\\MessageBox\\ErrorSign.w9b>", Black, TitleFont);
    box->Text().AddLine(path, Black, PathFont);
    box->RunModal();
}

}  // namespace w9
