#include "menus/menu_pictures.h"

#include <string>

#include "core/base/installed.h"
#include "render/textures/texture_cache.h"

namespace w9 {

TextureResource* InterfacePicture(std::string_view folder, std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(std::string(folder) + std::string(name), "HUD\\") : nullptr;
}

void UsePicture(GuiControl& control, TextureResource* normal, TextureResource* pressed) {
    control.Picture.Normal = normal;
    control.Picture.Pressed = pressed;
    control.Width = normal ? static_cast<int>(normal->Width) : 0;
    control.Height = normal ? static_cast<int>(normal->Height) : 0;
}

}  // namespace w9
