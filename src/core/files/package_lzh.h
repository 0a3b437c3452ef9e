// The decoder of the old packages' static-Huffman LZ entries (methods 1 to 3): blocks of
// Huffman-coded literals and match lengths with coded distances into a 26624-byte window.
#pragma once

#include "core/files/package_codec.h"

namespace w9 {

// Decodes until the window holds the entry's unpacked size. False when the stream is damaged
// (a code table that is not a complete prefix code, a count beyond its table, a distance before
// the first byte, more bits needed than the entry holds) or when the sink refused a piece.
bool DecodeLzh(PackedBits& input, DecodeWindow& output);

}  // namespace w9
