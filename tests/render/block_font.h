// A small font for tests, made by hand: every character is a solid block, as wide as its code
// modulo 5 plus 2 pixels and 6 pixels high, in an atlas of 128 x 256.
#pragma once

#include <gtest/gtest.h>

#include "render/overlay/glyph_atlas.h"

namespace w9::test {

constexpr int BlockGlyphHeight = 6;

inline int BlockGlyphWidth(int code) { return code % 5 + 2; }

inline GlyphCacheRecord MakeBlockFontRecord(std::uint32_t flags = 0) {
    GlyphCacheRecord record;
    record.Flags = flags;
    record.Width = 128;
    record.Height = 256;
    for (int i = 0; i < GlyphCount; ++i) {
        record.Cells[i] = {BlockGlyphWidth(i + FirstGlyphCode) + 2, BlockGlyphHeight + 2};
    }
    record.Pixels.assign(std::size_t(record.Width) * record.Height, {AtlasCode::Empty, 0});
    CellLayout layout = LayOutCells(record.Cells, record.Width);
    EXPECT_LE(layout.Bottom, record.Height);
    for (int i = 0; i < GlyphCount; ++i) {
        if (i + FirstGlyphCode == ' ') continue;
        const CellPosition& at = layout.Positions[i];
        for (int y = 1; y < record.Cells[i].Height - 1; ++y) {
            for (int x = 1; x < record.Cells[i].Width - 1; ++x) {
                record.Pixels[std::size_t(at.Y + y) * record.Width + at.X + x] = {AtlasCode::Glyph,
                                                                                  255};
            }
        }
    }
    return record;
}

}  // namespace w9::test
