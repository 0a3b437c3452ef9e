#include "platform/gfx/resources.h"

#include <algorithm>

namespace w9::gfx {

void Unite(std::optional<Rect>& into, const Rect& rect) {
    if (rect.Empty()) return;
    if (!into) {
        into = rect;
        return;
    }
    into->Left = std::min(into->Left, rect.Left);
    into->Top = std::min(into->Top, rect.Top);
    into->Right = std::max(into->Right, rect.Right);
    into->Bottom = std::max(into->Bottom, rect.Bottom);
}

void BufferData::MarkDirty(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (DirtyBegin >= DirtyEnd) {
        DirtyBegin = begin;
        DirtyEnd = end;
        return;
    }
    DirtyBegin = std::min(DirtyBegin, begin);
    DirtyEnd = std::max(DirtyEnd, end);
}

int LevelCountFor(int width, int height) {
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

}  // namespace w9::gfx
