// The 2D overlay of a frame: GUI pictures, texts, screen lines and custom drawing are queued
// while the frame runs and drawn at its end, after the 3D scene, in exactly the order in which
// they were queued. Consecutive pictures of one texture and consecutive texts of one font reach
// the device as one draw each.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/math/colour.h"
#include "render/textures/texture_resource.h"

namespace w9 {

class FontTable;
class TextureCache;

namespace gfx {
class Device;
}

// Mirroring of a queued picture.
enum SpriteFlip : std::uint32_t {
    FlipLeftRight = 1,
    FlipTopBottom = 2,
};

// A corner of an overlay picture: pre-transformed position and texture coordinates.
struct OverlayVertex {
    float X, Y, Z, Rhw;
    float U, V;
};

// A corner of a screen line: pre-transformed position and colour.
struct ScreenLineVertex {
    float X, Y, Z, Rhw;
    Argb Colour;
};

// Custom drawing run in the overlay's order, with the device state of before the overlay.
using OverlayCallback = std::function<void(gfx::Device&)>;

class OverlayQueue {
public:
    // Pictures. A rectangle is in the picture's pixels; angles are radians about the centre of
    // the drawn rectangle; flags are SpriteFlip bits.
    void QueueSprite(TextureResource* resource, float x, float y);
    void QueueSpriteScaled(TextureResource* resource, float x, float y, float scaleX, float scaleY);
    void QueueSpriteRegion(TextureResource* resource, const SpriteRect& rect, float x, float y);
    void QueueSpriteRegionScaled(TextureResource* resource, const SpriteRect& rect, float x,
                                 float y, float scaleX, float scaleY);
    void QueueSpriteFlipped(TextureResource* resource, float x, float y, float scaleX, float scaleY,
                            std::uint32_t flags);
    void QueueSpriteRegionFlipped(TextureResource* resource, const SpriteRect& rect, float x,
                                  float y, float scaleX, float scaleY, std::uint32_t flags);
    void QueueSpriteRotated(TextureResource* resource, float x, float y, float scaleX, float scaleY,
                            float angle);
    void QueueSpriteRotatedUnscaled(TextureResource* resource, float x, float y, float angle);
    void QueueSpriteRegionRotated(TextureResource* resource, const SpriteRect& rect, float x,
                                  float y, float angle);
    void QueueSpriteRegionScaledRotated(TextureResource* resource, const SpriteRect& rect, float x,
                                        float y, float scaleX, float scaleY, float angle);

    // A copy of the text at (x, y) in a font slot; answers the copy, which stays valid until
    // the next flush.
    const std::string& QueueText(int x, int y, std::string_view text, Argb colour, int slot);

    void QueueDrawCallback(OverlayCallback callback);

    // A line in screen pixels, coloured from one end to the other. Lines queued one after the
    // other form one run, drawn as one entry.
    void QueueScreenLine(float x0, float y0, float x1, float y1, Argb colour0, Argb colour1);
    // Closes the open run of screen lines, so that what comes next is drawn after it.
    void FlushScreenLines();

    // Draws everything queued in order and empties the queue. Draws nothing and touches no
    // device state when nothing was queued.
    void Flush(gfx::Device& device, TextureCache& textures, const FontTable& fonts);
    // Forgets everything queued without drawing it.
    void Clear();

    // Entries waiting: picture batches, texts, callbacks and line runs.
    std::size_t EntryCount() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty() && !m_LineRunOpen; }

    struct Batch {
        TextureResource* Resource = nullptr;
        std::vector<OverlayVertex> Vertices;  // six a picture: two triangles
    };
    struct Text {
        int X = 0, Y = 0;
        Argb Colour = 0;
        int Slot = 0;
        const std::string* Copy = nullptr;  // in m_Texts
    };
    struct Callback {
        OverlayCallback Function;
    };
    struct LineRun {
        std::size_t First = 0;  // vertex range of m_Lines
        std::size_t End = 0;
    };
    using Entry = std::variant<Batch, Text, Callback, LineRun>;

    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    void AddQuad(TextureResource* resource, const SpriteRect& rect, float x, float y, float scaleX,
                 float scaleY, std::uint32_t flips, float angle, bool rotated);

    std::vector<Entry> m_Entries;
    std::deque<std::string> m_Texts;  // stable copies of the queued texts
    std::vector<ScreenLineVertex> m_Lines;
    bool m_LineRunOpen = false;
    std::size_t m_LineRunStart = 0;
};

// The overlay services handed to a modification library.
void ModDrawText(std::string_view text, int x, int y, Argb colour, int slot);
void ModDrawPicture(std::string_view fileName, float x, float y, float scaleX, float scaleY);

}  // namespace w9
