#pragma once
// A storey of a house written as rows of characters, expanded into floors, walls, door frames,
// windows and fences when the scene is made. Ten levels stay readable this way.
//
//   {"type": "FloorPlan", "cell": 1, "rows": [
//      "BBBBBWWBBBB",
//      "B....#,,,,B",
//      "B....D,,,,B",
//      "BBBDBBBBBBB",
//      "ggggggggggg"]}
//
// The first row is the far (+z) edge, as on a map seen from above; columns run along +x. Cell
// (row r, column c) covers x in [c, c+1)·cell and z in [R-1-r, R-r)·cell from the object's
// position, R being the number of rows. Legend:
//   '#' inner wall     'B' outer wall     'W' glazed window in an outer wall    '=' garden fence
//   'D' doorway (an opening with a lintel; the door itself is a scene object)
//   '.' wooden floor   ',' tiled floor    'c' carpet    'g' grass    'r' driveway
//   ' ' nothing (no floor)
// Neighbouring cells of one kind are merged into single boxes, so a storey is a few dozen
// colliders and draw calls, not hundreds.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace sneak {

/// What a foot meets on a plan's cell (footstep sounds choose by it).
enum class FloorSurface { None, Wood, Tile, Carpet, Concrete, Grass, Gravel };

class TypeRegistry;
class Validation;

// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class FloorPlan : public Behaviour {
public:
    /// The plan, one string per row. [Limit: non-empty; characters from the legend]
    std::vector<std::string> rows;
    /// Width and depth of one cell.
    float cell = 1.0f;
    /// Height of walls above the floor, above doorHeight.
    float wallHeight = 3.0f;
    /// Height of the opening of a doorway: 0 < doorHeight < wallHeight.
    float doorHeight = 2.3f;
    /// Thickness of floor slabs (they lie below the plan's height).
    float floorThickness = 0.2f;
    /// Bottom and top of a window opening: 0 <= sill < top <= wallHeight.
    float windowSill = 1.0f;
    float windowTop = 2.2f;
    /// Height of a garden fence.
    float fenceHeight = 1.2f;
    /// Lay a ceiling over the indoor cells at wall height.
    bool ceiling = false;

    /// The surface of the cell under `worldPosition` on this plan's storey (from just below its
    /// floor slab up to wall height); None outside the plan, on walls and on empty cells.
    FloorSurface surfaceAt(const Vec3& worldPosition) const;

    /// Number of boxes the plan was expanded into (after merging).
    int pieceCount() const { return m_pieces; }

    /// Checks the plan's characters and sizes; problems name the row and column.
    static void check(const FloorPlan& plan, Validation& v);
    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    void build();
    int m_pieces = 0;
};

} // namespace sneak
