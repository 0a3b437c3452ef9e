#include "control/actionmodeler/list_geometry.h"

#include <algorithm>

namespace w9 {

std::optional<SpriteRect> ClipToView(const ListRect& view, float x, float y, float width,
                                     float height) {
    SpriteRect part{std::max(0.0f, view.Left - x), std::min(width, view.Right - x),
                    std::max(0.0f, view.Top - y), std::min(height, view.Bottom - y)};
    if (part.Left >= part.Right || part.Top >= part.Bottom) return std::nullopt;
    return part;
}

std::optional<ClippedLine> ClipLineToView(const ListRect& view, float x0, float y0, float x1,
                                          float y1) {
    bool in0 = InRect(view, x0, y0), in1 = InRect(view, x1, y1);
    if (!in0 && !in1) return std::nullopt;
    if (in0 && in1) return ClippedLine{x0, y0, x1, y1};
    // Walk from the inside end toward the outside one and stop at the view's edge.
    float ix = in0 ? x0 : x1, iy = in0 ? y0 : y1;
    float ox = in0 ? x1 : x0, oy = in0 ? y1 : y0;
    float dx = ox - ix, dy = oy - iy;
    float t = 1;
    if (dx > 0) t = std::min(t, (view.Right - ix) / dx);
    if (dx < 0) t = std::min(t, (view.Left - ix) / dx);
    if (dy > 0) t = std::min(t, (view.Bottom - iy) / dy);
    if (dy < 0) t = std::min(t, (view.Top - iy) / dy);
    float ex = ix + dx * t, ey = iy + dy * t;
    if (in0) return ClippedLine{x0, y0, ex, ey};
    return ClippedLine{ex, ey, x1, y1};
}

float BarFraction(float position, float minimum, float maximum) {
    if (maximum <= minimum) return 0;
    return (position - minimum) / (maximum - minimum);
}

int ScrollOffsetX(const ListRect& view, int originX, const ContentBounds& content, float fraction) {
    if (content.Empty()) return 0;
    float left = static_cast<float>(originX + content.Left);
    float right = static_cast<float>(originX + content.Right);
    float toLeftEdge = std::max(0.0f, view.Left - left);
    float toRightEdge = std::min(0.0f, view.Right - right);
    return static_cast<int>(fraction * (toRightEdge - toLeftEdge) + toLeftEdge);
}

int ScrollOffsetY(const ListRect& view, const ContentBounds& content, float position, float minimum,
                  float maximum) {
    float height = static_cast<float>(content.Height());
    if (height <= view.Height() || maximum <= minimum) return 0;
    return static_cast<int>((maximum - position) / (maximum - minimum) * (view.Height() - height));
}

}  // namespace w9
