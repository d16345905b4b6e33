/*
 * Computes where one cell of a centred grid lies from its index and the cell count, and registers
 * the settings this reads.
 */
#include "engine/ui/GridLayout.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace sneak {

Rect GridLayout::cell(const Rect& area, int index, int count, bool upright) const {
    // At least 1, because perRow is a divisor below.
    int perRow = std::max(1, upright && portraitColumns > 0 ? portraitColumns : columns);
    int rows = (count + perRow - 1) / perRow;
    int row = index / perRow;
    // The last row may be short: 7 cells at 5 a row make 2 rows, and index 5 falls in row 1 with
    // inRow 2.
    int inRow = std::min(perRow, count - row * perRow);
    Vec2 step = cellSize + spacing;
    // A run of n cells has n - 1 gaps, so one spacing comes off.
    float blockHeight = rows * step.y - spacing.y;
    float rowWidth = inRow * step.x - spacing.x;
    float left = area.x + (area.width - rowWidth) * 0.5f;
    float top = area.y + (area.height - blockHeight) * 0.5f;
    return {left + (index % perRow) * step.x, top + row * step.y, cellSize.x, cellSize.y};
}

void GridLayout::registerType(TypeRegistry& registry) {
    registry.add<GridLayout>("GridLayout")
        .field("cellSize", &GridLayout::cellSize, Limit::unitOnly("reference px"))
        .field("spacing", &GridLayout::spacing, Limit::unitOnly("reference px"))
        .field("columns", &GridLayout::columns, Limit::atLeast(1))
        .field("portraitColumns", &GridLayout::portraitColumns, Limit::atLeast(0));
}

} // namespace sneak
