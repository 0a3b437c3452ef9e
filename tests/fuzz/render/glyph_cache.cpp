// A font file: the cached glyph records of the font table's slots, read as the font table reads
// them, each record's atlas then unpacked as a font's texture is.
#include "core/files/byte_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "render/overlay/font_table.h"
#include "render/overlay/glyph_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    ByteReader reader(fuzz::Bytes(data, size), "fuzz.font");
    for (int slot = 0; slot < FontSlotCount; ++slot) {
        std::optional<GlyphCacheRecord> record = ReadGlyphCacheRecord(reader);
        if (!record) break;
        DecodeAtlasTexels(*record);
    }
    return 0;
}
