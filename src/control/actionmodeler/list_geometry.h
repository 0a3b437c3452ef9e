// The geometry every list of the action-graph editor shares: the rectangle it shows its links
// in, the pictures cut to that rectangle, and the scroll offsets that bring the laid-out content
// into it from the positions of the list's scroll bars. Screen pixels throughout.
#pragma once

#include <climits>
#include <optional>

#include "render/textures/texture_resource.h"

namespace w9 {

// The rectangle a list shows its links in.
using ListRect = SpriteRect;

// Whether the point lies in the rectangle, edges included.
inline bool InRect(const ListRect& view, float x, float y) {
    return x >= view.Left && x <= view.Right && y >= view.Top && y <= view.Bottom;
}

// The smallest and largest places of the laid-out boxes, relative to the list's drawing origin;
// the largest include one box. An empty layout keeps the extreme values.
struct ContentBounds {
    int Left = INT_MAX;
    int Right = INT_MIN;
    int Top = INT_MAX;
    int Bottom = INT_MIN;

    void Include(int x, int y) {
        if (x < Left) Left = x;
        if (x > Right) Right = x;
        if (y < Top) Top = y;
        if (y > Bottom) Bottom = y;
    }
    bool Empty() const { return Left > Right; }
    // The largest places grown by one box.
    ContentBounds WithBox(int width, int height) const {
        if (Empty()) return *this;
        return {Left, Right + width, Top, Bottom + height};
    }
    int Width() const { return Empty() ? 0 : Right - Left; }
    int Height() const { return Empty() ? 0 : Bottom - Top; }
};

// The part of a width x height picture placed at (x, y) that lies inside the view, in picture
// pixels; none when nothing of it shows.
std::optional<SpriteRect> ClipToView(const ListRect& view, float x, float y, float width,
                                     float height);

// The line from (x0, y0) to (x1, y1) cut to the view: none when both ends lie outside it;
// with one end outside, that end moves to where the line leaves the view.
struct ClippedLine {
    float X0, Y0, X1, Y1;
};
std::optional<ClippedLine> ClipLineToView(const ListRect& view, float x0, float y0, float x1,
                                          float y1);

// Where along its range a bar stands, 0 at the minimum and 1 at the maximum; 0 for an empty
// range.
float BarFraction(float position, float minimum, float maximum);

// The horizontal offset of the content for a bar fraction: at 0 the content's left edge is in
// view, at 1 its right edge.
int ScrollOffsetX(const ListRect& view, int originX, const ContentBounds& content, float fraction);
// The vertical offset: 0 while the content fits; otherwise the bar's maximum (at the top) shows
// the content's top and its minimum the content's bottom.
int ScrollOffsetY(const ListRect& view, const ContentBounds& content, float position, float minimum,
                  float maximum);

}  // namespace w9
