#pragma once
// Lays a UI object's children out in rows of equal cells, with fewer columns on a narrow screen.

#include "engine/ui/UIElement.h"

namespace sneak {

class TypeRegistry;

/// The shown children of its object fill cells of `cellSize` left to right, then top to bottom,
/// `columns` to a row (`portraitColumns` while the canvas is taller than wide), the whole block
/// centred in the object's rectangle; a last row that is not full is centred too. A child's own
/// RectLayout plays no part while it sits in the grid.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class GridLayout : public UIElement {
public:
    Vec2 cellSize{100.0f, 100.0f};
    /// Gap between cells.
    Vec2 spacing{16.0f, 16.0f};
    int columns = 5;
    /// Columns in portrait; 0 keeps `columns`.
    int portraitColumns = 0;

    /// The rectangle of cell `index` of `count` inside `area` (all in reference pixels).
    Rect cell(const Rect& area, int index, int count, bool upright) const;

    static void registerType(TypeRegistry& registry);

private:
    GridLayout* asGridLayout() override { return this; }
};

} // namespace sneak
