#include "render/overlay/texture_font.h"

#include <cmath>

#include "core/files/byte_reader.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"

namespace w9 {

namespace {

// Atlases wider than this are shrunk; every device of OpenGL 3.3 takes textures this wide.
constexpr int MaxAtlasTextureWidth = 8192;

// Text quads lie in front of the overlay's pictures.
constexpr float TextDepth = 0.9f;

}  // namespace

TextureFont::TextureFont(std::string faceName, int pointSize, std::uint32_t flags)
    : m_FaceName(std::move(faceName)), m_PointSize(pointSize), m_Flags(flags) {}

TextureFont::~TextureFont() { ReleaseTexture(); }

bool TextureFont::ReadCache(ByteReader& reader, gfx::Device& device) {
    std::optional<GlyphCacheRecord> record = ReadGlyphCacheRecord(reader);
    if (!record) return false;
    SetAtlas(*record, device);
    return true;
}

void TextureFont::SetAtlas(const GlyphCacheRecord& record, gfx::Device& device) {
    ReleaseTexture();
    m_Flags = record.Flags;
    m_Scale = 1;
    m_AtlasWidth = record.Width;
    m_AtlasHeight = record.Height;

    bool framed = (record.Flags & FontFramed) != 0;
    CellLayout layout = LayOutCells(record.Cells, record.Width);
    for (int i = 0; i < GlyphCount; ++i) {
        GlyphRect& glyph = m_Glyphs[i];
        glyph.Texels = GlyphTexelRect(layout.Positions[i], record.Cells[i], framed);
        glyph.Left = float(glyph.Texels.Left) / float(record.Width);
        glyph.Top = float(glyph.Texels.Top) / float(record.Height);
        glyph.Right = float(glyph.Texels.Right) / float(record.Width);
        glyph.Bottom = float(glyph.Texels.Bottom) / float(record.Height);
    }

    gfx::Image atlas(record.Width, record.Height);
    atlas.Pixels = DecodeAtlasTexels(record);
    if (record.Width > MaxAtlasTextureWidth) {
        m_Scale = float(MaxAtlasTextureWidth) / float(record.Width);
        int height = std::max(1, int(std::lround(record.Height * m_Scale)));
        atlas = gfx::ResizeImage(atlas, MaxAtlasTextureWidth, height);
        m_AtlasWidth = atlas.Width;
        m_AtlasHeight = atlas.Height;
    }
    for (GlyphRect& glyph : m_Glyphs) {
        glyph.Width = (glyph.Right - glyph.Left) * float(m_AtlasWidth) / m_Scale;
        glyph.Height = (glyph.Bottom - glyph.Top) * float(m_AtlasHeight) / m_Scale;
    }

    gfx::TextureDesc desc;
    desc.Width = atlas.Width;
    desc.Height = atlas.Height;
    desc.Levels = 1;
    m_Texture = device.CreateTexture(desc, atlas.Pixels);
    m_Device = &device;
}

void TextureFont::ReleaseTexture() {
    if (m_Device && m_Texture) m_Device->Destroy(m_Texture);
    m_Texture = {};
    m_Device = nullptr;
}

void TextureFont::AppendText(std::vector<TextVertex>& out, float x, float y, Argb colour,
                             std::string_view text) const {
    float penX = x;
    float penY = y;
    for (char c : text) {
        auto code = static_cast<std::uint8_t>(c);
        if (code == '\n') {
            penX = x;
            penY += LineHeight();
            continue;
        }
        if (code < FirstGlyphCode) continue;
        const GlyphRect& glyph = Glyph(code);
        if (code != ' ') {
            float x0 = penX - 0.5f, y0 = penY - 0.5f;
            float x1 = x0 + glyph.Width, y1 = y0 + glyph.Height;
            TextVertex topLeft{x0, y0, TextDepth, 1, colour, glyph.Left, glyph.Top};
            TextVertex topRight{x1, y0, TextDepth, 1, colour, glyph.Right, glyph.Top};
            TextVertex bottomLeft{x0, y1, TextDepth, 1, colour, glyph.Left, glyph.Bottom};
            TextVertex bottomRight{x1, y1, TextDepth, 1, colour, glyph.Right, glyph.Bottom};
            out.insert(out.end(),
                       {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
        }
        penX = std::trunc(penX + glyph.Width);
    }
}

}  // namespace w9
