#pragma once
// A storey of a house written as rows of characters, expanded into floors, walls, door frames,
// windows, fences and each room's own finishes when the scene is made. Ten levels stay readable
// this way.
//
//   {"type": "FloorPlan", "cell": 1, "rows": [
//      "BBBBBWWBBBB",
//      "Bllll#kkkkB",
//      "BllllDkkkkB",
//      "BBBDBBBBBBB",
//      "ggggggggggg"]}
//
// The first row is the far (+z) edge, as on a map seen from above; columns run along +x. Cell
// (row r, column c) covers x in [c, c+1)·cell and z in [R-1-r, R-r)·cell from the object's
// position, R being the number of rows. Legend:
//   '#' inner wall     'B' outer wall     'W' glazed window in an outer wall    '=' garden fence
//   'D' doorway (an opening with a lintel and a door frame; the door itself is a scene object)
//   'g' grass          'r' driveway or path (gravel)                           ' ' nothing
// and one character for each kind of room, which chooses its floor, walls and ceiling:
//   '.' hall, landing or stairs   floorboards, cream plaster
//   'l' living room               parquet, striped wallpaper
//   'k' kitchen                   terracotta floor tiles, white wall tiles
//   'b' bathroom                  blue-grey floor tiles, pale blue wall tiles
//   's' bedroom                   carpet, sprigged wallpaper
//   'o' study                     parquet, green plaster
//   'p' garage, shed or workshop  concrete floor and walls
//   'a' attic                     boards on floor and walls; a pitched ceiling instead of a flat one
// Each face of a wall takes the finish of the room it looks into (an inner wall has one on each
// side; the inside of an outer wall is the room's, its outside brick), with skirting boards
// (not in bathrooms and garages); every room but an attic has its own ceiling just under the
// wall tops, so the floor of the storey above never shows. The finishes are drawn only: the
// walls' colliders make the paths, cover and sight lines.
// Neighbouring cells of one kind are merged into single boxes, so a storey is a few dozen
// colliders, and its finishes share one texture array, so they cost a few draw calls.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace sneak {

/// What a foot meets on a plan's cell (footstep sounds choose by it).
enum class FloorSurface { None, Wood, Tile, Carpet, Concrete, Grass, Gravel };

/// The member of `owner` named after `surface` (`Wood`, `Tile`, … `Gravel`): the settings a
/// behaviour keeps per floor, one field each. Null for None.
template <class Owner> auto bySurface(Owner& owner, FloorSurface surface) -> decltype(&owner.Wood) {
    switch (surface) {
    case FloorSurface::Wood: return &owner.Wood;
    case FloorSurface::Tile: return &owner.Tile;
    case FloorSurface::Carpet: return &owner.Carpet;
    case FloorSurface::Concrete: return &owner.Concrete;
    case FloorSurface::Grass: return &owner.Grass;
    case FloorSurface::Gravel: return &owner.Gravel;
    case FloorSurface::None: break;
    }
    return nullptr;
}

class TypeRegistry;
class Validation;

// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class FloorPlan : public Behaviour {
public:
    /// The plan, one string per row, in the legend's characters.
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
    /// Height of the doors hung in the doorways: the door frame's head closes the opening above
    /// them, so no light shows over a shut door.
    float doorLeafHeight = 2.1f;
    /// Height of a garden fence.
    float fenceHeight = 1.2f;
    /// Lay a colliding slab over the indoor cells at wall height (a storey with nothing above).
    bool ceiling = false;

    /// The surface of the cell under `worldPosition` on this plan's storey (from just below its
    /// floor slab up to wall height); None outside the plan, on walls and on empty cells.
    FloorSurface surfaceAt(const Vec3& worldPosition) const;

    /// Number of colliding boxes the plan was expanded into (after merging).
    int pieceCount() const { return m_pieces; }

    /// Checks the plan's characters and sizes; problems name the row and column.
    static void check(const FloorPlan& plan, Validation& v);
    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    int m_pieces = 0;
};

} // namespace sneak
