#include "render/overlay/glyph_atlas.h"

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"

namespace w9 {

namespace {

// Larger atlases than this are not made by the font tool; a record claiming one is damaged.
constexpr int MaxAtlasSide = 16384;
constexpr int MaxCellSide = 4096;

}  // namespace

CellLayout LayOutCells(const std::array<GlyphCell, GlyphCount>& cells, int atlasWidth) {
    CellLayout layout;
    int penX = 0;
    int rowTop = 0;
    int rowHeight = 0;
    for (int i = 0; i < GlyphCount; ++i) {
        const GlyphCell& cell = cells[i];
        rowHeight = std::max(rowHeight, cell.Height);
        if (cell.Width + penX + 1 >= atlasWidth) {
            rowTop += rowHeight + 1;
            penX = 0;
            rowHeight = 0;
        }
        layout.Positions[i] = {penX, rowTop};
        penX += cell.Width + 3;
    }
    layout.Bottom = rowTop + rowHeight;
    return layout;
}

std::optional<GlyphCacheRecord> ReadGlyphCacheRecord(ByteReader& reader) {
    GlyphCacheRecord record;
    record.Flags = reader.U32();
    std::uint32_t width = reader.U32();
    std::uint32_t height = reader.U32();
    if (!reader.Ok()) return std::nullopt;
    if (width == 0 || height == 0 || width > MaxAtlasSide || height > MaxAtlasSide) {
        reader.FailAt(reader.Offset() - 8, "impossible glyph atlas size");
        return std::nullopt;
    }
    record.Width = int(width);
    record.Height = int(height);
    for (GlyphCell& cell : record.Cells) {
        cell.Width = reader.I32();
        cell.Height = reader.I32();
        if (reader.Ok() && (cell.Width < 0 || cell.Height < 0 || cell.Width > MaxCellSide ||
                            cell.Height > MaxCellSide)) {
            reader.FailAt(reader.Offset() - 8, "impossible glyph cell size");
        }
    }
    // Every pixel takes at least one byte.
    if (!reader.Ok() || !reader.Fits(std::uint64_t(width) * height, 1)) return std::nullopt;

    record.Pixels.resize(std::size_t(width) * height);
    for (AtlasPixel& pixel : record.Pixels) {
        std::uint8_t code = reader.U8();
        if (!reader.Ok()) return std::nullopt;
        switch (AtlasCode(code)) {
            case AtlasCode::Glyph: pixel = {AtlasCode::Glyph, reader.U8()}; break;
            case AtlasCode::Outline: pixel = {AtlasCode::Outline, 0}; break;
            case AtlasCode::Empty: pixel = {AtlasCode::Empty, 0}; break;
            default: reader.FailAt(reader.Offset() - 1, "unknown glyph atlas pixel code");
        }
        if (!reader.Ok()) return std::nullopt;
    }
    return record;
}

void WriteGlyphCacheRecord(const GlyphCacheRecord& record, ByteWriter& writer) {
    writer.U32(record.Flags);
    writer.U32(std::uint32_t(record.Width));
    writer.U32(std::uint32_t(record.Height));
    for (const GlyphCell& cell : record.Cells) {
        writer.I32(cell.Width);
        writer.I32(cell.Height);
    }
    for (const AtlasPixel& pixel : record.Pixels) {
        writer.U8(std::uint8_t(pixel.Code));
        if (pixel.Code == AtlasCode::Glyph) writer.U8(pixel.Intensity);
    }
}

std::vector<Argb> DecodeAtlasTexels(const GlyphCacheRecord& record) {
    bool framed = (record.Flags & FontFramed) != 0;
    std::vector<Argb> texels(record.Pixels.size(), 0);
    for (std::size_t i = 0; i < record.Pixels.size(); ++i) {
        const AtlasPixel& pixel = record.Pixels[i];
        switch (pixel.Code) {
            case AtlasCode::Glyph: texels[i] = MakeArgb(pixel.Intensity, 0xFF, 0xFF, 0xFF); break;
            case AtlasCode::Outline: texels[i] = framed ? 0xFF000000u : 0; break;
            case AtlasCode::Empty: break;
        }
    }
    return texels;
}

GlyphTexels GlyphTexelRect(const CellPosition& position, const GlyphCell& cell, bool framed) {
    int f = framed ? 1 : 0;
    return {position.X + 1 - f, position.Y + 1 - f, position.X + cell.Width - 1 + f,
            position.Y + cell.Height - 1 + f};
}

}  // namespace w9
