#include "gui/control_shade.h"

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/gui_control.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view ShadePicture = "HUD\\NewDoll\\PocketShader.w9b";

}  // namespace

void ControlShade::Draw() {
    if (Control) {
        Left = Control->X + MarginX;
        Right = Control->X + Control->Width - MarginX;
        Top = Control->Y + MarginY;
        Bottom = Control->Y + Control->Height - MarginY;
    }
    int width = Right - Left;
    int height = Bottom - Top;
    TextureCache* cache = Installed<TextureCache>::Find();
    if (width <= 0 || height <= 0 || !cache) return;
    TextureResource* shade = cache->GetBmpTexture(ShadePicture);
    if (!shade || shade->Width <= 0 || shade->Height <= 0) return;
    // The cached picture is shared: the stretch goes into the queued scale instead.
    Installed<OverlayQueue>::Get().QueueSpriteScaled(
        shade, static_cast<float>(Left), static_cast<float>(Top),
        static_cast<float>(width) / shade->Width, static_cast<float>(height) / shade->Height);
}

void ModifierSnapshot::Capture() {
    Shift = IsKeyHeld(VirtualKey::Shift);
    Ctrl = IsKeyHeld(VirtualKey::Control);
    Alt = IsKeyHeld(VirtualKey::Alt);
}

bool ModifierSnapshot::IsUnchanged() const {
    return Shift == IsKeyHeld(VirtualKey::Shift) && Ctrl == IsKeyHeld(VirtualKey::Control) &&
           Alt == IsKeyHeld(VirtualKey::Alt);
}

}  // namespace w9
