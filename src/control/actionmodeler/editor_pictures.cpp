#include "control/actionmodeler/editor_pictures.h"

#include <cmath>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

// The baked sizes, in the 800 x 600 layout.
constexpr float BoxWidth = 76, BoxHeight = 34;
constexpr float ButtonSize = 12;

BoxSize SizeOf(const TextureResource* picture, float width, float height) {
    if (picture && picture->Width > 0 && picture->Height > 0)
        return {static_cast<int>(picture->Width), static_cast<int>(picture->Height)};
    return {static_cast<int>(std::lround(width * ScreenScaleX())),
            static_cast<int>(std::lround(height * ScreenScaleY()))};
}

}  // namespace

EditorPictures EditorPictures::Load() {
    EditorPictures pictures;
    if (Installed<TextureCache>::Find()) {
        auto part = [](const char* name) { return GetBmpTexture(name, "HUD\\ActionModeler\\"); };
        pictures.LinkBox = part("LinkBox.w9b");
        pictures.NodeFace = part("NodeFace.w9b");
        pictures.EventBox = part("EventBox.w9b");
        pictures.Folded = part("Folded.w9b");
        pictures.Selection = part("Selection.w9b");
        pictures.NotConfigured = part("NotConfigured.w9b");
        pictures.FoldButton = GetBmpTexture("MinBranch.bmp", "HUD\\");
        pictures.ExpandButton = GetBmpTexture("MaxBranch.bmp", "HUD\\");
    }
    pictures.Box = SizeOf(pictures.LinkBox, BoxWidth, BoxHeight);
    pictures.Face = SizeOf(pictures.NodeFace, BoxWidth, BoxHeight);
    pictures.Button = SizeOf(pictures.FoldButton, ButtonSize, ButtonSize);
    return pictures;
}

}  // namespace w9
