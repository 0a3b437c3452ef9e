// Counters of what a graphics device did, for tests and benchmarks.
#pragma once

#include <cstdint>

namespace w9::gfx {

struct GfxStats {
    std::uint64_t DrawCalls = 0;       // draws that reached the back end, after merging
    std::uint64_t SubmittedDraws = 0;  // draw calls the game made
    std::uint64_t StateChanges = 0;    // setter calls that changed a value
    std::uint64_t Triangles = 0;       // triangles drawn
    std::uint64_t TextureUploads = 0;  // dirty rectangles and levels sent to the back end
    std::uint64_t Frames = 0;          // presented frames
    std::uint64_t Resets = 0;          // successful resets of the device
};

}  // namespace w9::gfx
