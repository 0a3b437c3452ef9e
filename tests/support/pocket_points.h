// The open inventory panel's pocket views as a test reaches them, and the screen points of their
// cells, where a click picks an item up or lays the carried one down.
#pragma once

#include "items/container.h"

namespace w9 {

class PocketView;

// The view of a pocket of the open inventory panel; null when the panel is closed or has none.
PocketView* InventoryPocketView(PocketKind kind);

// The screen point at the middle of a cell of a grid pocket, or of a single place.
void PocketCellPoint(const PocketView& view, int cellX, int cellY, int& x, int& y);

}  // namespace w9
