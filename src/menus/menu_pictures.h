// The pictures of the menus' dialogs: a picture of a folder of the interface, and a control that
// takes its pictures and the size of the first.
#pragma once

#include <string_view>

#include "gui/gui_control.h"

namespace w9 {

// "<folder><name>" among the interface's pictures; null while no texture cache runs.
TextureResource* InterfacePicture(std::string_view folder, std::string_view name);
// The control shows the picture, and the pressed one while pressed, and is as large as the
// picture (nothing without one).
void UsePicture(GuiControl& control, TextureResource* normal, TextureResource* pressed);

}  // namespace w9
