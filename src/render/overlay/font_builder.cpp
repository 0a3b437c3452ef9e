#include "render/overlay/font_builder.h"

#include <cmath>

#include <fmt/format.h>

#include "core/files/byte_writer.h"
#include "core/files/package_writer.h"
#include "core/files/text_reader.h"
#include "platform/system/glyph_rasterizer.h"

namespace w9 {

namespace {

constexpr int PixelsPerInch = 96;
constexpr int FirstAtlasSide = 256;
constexpr int MaxAtlasSide = 8192;

// A flags word: numbers and the named constants, joined by '+'.
std::uint32_t ParseFlags(const TextReader& reader, std::string_view word) {
    std::uint32_t flags = 0;
    while (!word.empty()) {
        std::size_t plus = word.find('+');
        std::string_view part = word.substr(0, plus);
        word = plus == std::string_view::npos ? std::string_view() : word.substr(plus + 1);
        if (const NamedConstant* named = reader.FindConstant(part)) {
            if (const int* value = std::get_if<int>(named)) flags |= std::uint32_t(*value);
        } else if (!part.empty()) {
            flags |= std::uint32_t(std::strtoul(std::string(part).c_str(), nullptr, 10));
        }
    }
    return flags;
}

// Draws a glyph's coverage into a plane, keeping the stronger value, cut to the cell.
void Stamp(std::vector<std::uint8_t>& plane, int planeWidth, const GlyphBitmap& glyph, int x, int y,
           int cellLeft, int cellTop, int cellRight, int cellBottom) {
    for (int row = 0; row < glyph.Height; ++row) {
        int py = y + glyph.Top + row;
        if (py < cellTop || py >= cellBottom) continue;
        for (int column = 0; column < glyph.Width; ++column) {
            int px = x + glyph.Left + column;
            if (px < cellLeft || px >= cellRight) continue;
            std::uint8_t& value = plane[std::size_t(py) * planeWidth + px];
            value = std::max(value, glyph.Alpha[std::size_t(row) * glyph.Width + column]);
        }
    }
}

}  // namespace

std::optional<std::vector<FontPackBlock>> ReadFontPackDescription(std::string_view text,
                                                                  std::string_view name,
                                                                  std::string& error) {
    TextReader reader = TextReader::OverMemory(text, std::string(name));
    reader.DefineInt("BOLD", FontBold);
    reader.DefineInt("ITALIC", FontItalic);
    reader.DefineInt("FRAMED", FontFramed);
    std::vector<FontPackBlock> blocks;
    while (reader.HasMoreData() && !reader.TestKeyword("END")) {
        if (!reader.TestKeyword("RESOLUTION")) {
            error = reader.ErrorHere("RESOLUTION or END expected").Text();
            return std::nullopt;
        }
        FontPackBlock& block = blocks.emplace_back();
        block.Resolution = reader.GetInt();
        for (FontLine& font : block.Fonts) {
            if (!reader.TestKeyword("Font")) {
                error = reader.ErrorHere("a block needs eleven Font lines").Text();
                return std::nullopt;
            }
            font.Face = reader.ReadDelimited('"');
            font.PointSize = reader.GetInt();
            font.Flags = ParseFlags(reader, reader.ReadWord());
            if (font.Face.empty() || font.PointSize <= 0) {
                error = reader.ErrorHere("a Font line needs a face and a size").Text();
                return std::nullopt;
            }
        }
    }
    return blocks;
}

std::optional<GlyphCacheRecord> BuildGlyphCacheRecord(const FontLine& font, std::string& error) {
    FontRequest request;
    request.Family = font.Face;
    request.PixelHeight = int(std::lround(double(font.PointSize) * PixelsPerInch / 72.0));
    request.Bold = (font.Flags & FontBold) != 0;
    request.Italic = (font.Flags & FontItalic) != 0;
    std::unique_ptr<FontFace> face = FontFace::Open(request, error);
    if (!face) return std::nullopt;

    GlyphCacheRecord record;
    record.Flags = font.Flags;
    for (int i = 0; i < GlyphCount; ++i) {
        char code = char(i + FirstGlyphCode);
        TextExtent extent = face->Measure(std::string_view(&code, 1));
        record.Cells[i] = {extent.Width + 2, extent.Height + 2};
    }
    record.Width = record.Height = FirstAtlasSide;
    CellLayout layout = LayOutCells(record.Cells, record.Width);
    while (layout.Bottom > record.Height) {
        (record.Width < record.Height ? record.Width : record.Height) *= 2;
        if (record.Width > MaxAtlasSide || record.Height > MaxAtlasSide) {
            error = fmt::format("Font \"{}\" {}: the characters do not fit an atlas", font.Face,
                                font.PointSize);
            return std::nullopt;
        }
        layout = LayOutCells(record.Cells, record.Width);
    }

    // Green holds the glyphs, red their outlines one pixel around.
    std::size_t area = std::size_t(record.Width) * record.Height;
    std::vector<std::uint8_t> green(area, 0), red(area, 0);
    bool framed = (font.Flags & FontFramed) != 0;
    for (int i = 0; i < GlyphCount; ++i) {
        GlyphBitmap glyph = face->Render(std::uint8_t(i + FirstGlyphCode));
        const CellPosition& at = layout.Positions[i];
        int x = at.X + 1, y = at.Y + 1;
        int right = std::min(at.X + record.Cells[i].Width, record.Width);
        int bottom = std::min(at.Y + record.Cells[i].Height, record.Height);
        if (framed) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx || dy) {
                        Stamp(red, record.Width, glyph, x + dx, y + dy, at.X, at.Y, right, bottom);
                    }
                }
            }
        }
        Stamp(green, record.Width, glyph, x, y, at.X, at.Y, right, bottom);
    }

    record.Pixels.resize(area);
    for (std::size_t i = 0; i < area; ++i) {
        if (green[i]) {
            record.Pixels[i] = {AtlasCode::Glyph, green[i]};
        } else if (red[i]) {
            record.Pixels[i] = {AtlasCode::Outline, 0};
        } else {
            record.Pixels[i] = {AtlasCode::Empty, 0};
        }
    }
    return record;
}

bool BuildFontPacks(std::string_view description, std::string_view descriptionName,
                    const std::filesystem::path& dataFile, std::string& error) {
    std::optional<std::vector<FontPackBlock>> blocks =
        ReadFontPackDescription(description, descriptionName, error);
    if (!blocks) return false;
    PackageWriter package;
    for (const FontPackBlock& block : *blocks) {
        ByteWriter file;
        for (const FontLine& font : block.Fonts) {
            std::optional<GlyphCacheRecord> record = BuildGlyphCacheRecord(font, error);
            if (!record) return false;
            WriteGlyphCacheRecord(*record, file);
        }
        if (!package.Add(fmt::format("Fonts_{}.fnt", block.Resolution), file.Data())) {
            error = fmt::format("Fonts_{}.fnt cannot be packed", block.Resolution);
            return false;
        }
    }
    if (std::optional<FileError> failed = package.Write(dataFile)) {
        error = failed->Text();
        return false;
    }
    return true;
}

}  // namespace w9
