#include "render/textures/texture_resource.h"

#include "platform/gfx/device.h"

namespace w9 {

TextureResource::~TextureResource() { Release(); }

void TextureResource::Own(gfx::Device& device, gfx::TextureId texture) {
    Release();
    Texture = texture;
    m_Device = &device;
}

void TextureResource::ShowFrame(const TextureResource& frame) {
    Sprite = frame.Sprite;
    Master = frame.Master;
    Rect = frame.Rect;
    Width = frame.Width;
    Height = frame.Height;
    SourceWidth = frame.SourceWidth;
    SourceHeight = frame.SourceHeight;
    ScaleX = frame.ScaleX;
    ScaleY = frame.ScaleY;
}

void TextureResource::Release() {
    if (m_Device && Texture) m_Device->Destroy(Texture);
    m_Device = nullptr;
    Texture = {};
    Frames.clear();
}

}  // namespace w9
