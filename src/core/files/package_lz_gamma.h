// The decoder of the old packages' LZ-gamma entries (method 4): literals and matches whose
// lengths and distances are sent as a run of one-bits followed by that many more bits.
#pragma once

#include "core/files/package_codec.h"

namespace w9 {

// Decodes until the window holds the entry's unpacked size. False when a distance reaches before
// the first byte, more bits are needed than the entry holds, or the sink refused a piece.
bool DecodeLzGamma(PackedBits& input, DecodeWindow& output);

}  // namespace w9
