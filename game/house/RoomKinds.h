#pragma once
// What the characters of a floor plan are made of: the finishes a storey is drawn with and the
// kinds of room, each with its floor, walls and ceiling (the legend is in FloorPlan.h). Shared by
// the plan, which reads a cell's surface, and the builder, which lays the finishes.

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "game/house/FloorPlan.h"

namespace sneak::house {

/// How a surface looks: a procedural pattern, or a texture of data/textures/ tinted by `color`.
struct Look {
    Color color;
    SurfacePattern pattern;
    float patternScale;
    float contrast;
    const char* texture = nullptr;
    /// Light of its own: a ceiling stands in for the light the room throws back up at it.
    float emission = 0.0f;
};

/// A textured finish: a picture of data/textures/ tinted by `tint`, `repeat` metres a tile.
Look textured(const char* texture, Color tint, float repeat);
/// A plain colour.
Look plaster(Color color);

/// Finishes that belong to no room.
extern const Look kGrass, kDrive, kBrick, kBareWall, kFence, kTrim, kDarkTrim, kReveal, kGlass;

/// A kind of room: what its floor, its walls and its ceiling are made of. Written in the plan as
/// one character per cell (see the legend in FloorPlan.h).
struct RoomKind {
    char symbol;
    FloorSurface surface;
    Look floor;
    Look walls;
    Look ceiling;
    /// Attics have none: a pitched ceiling under the roof instead.
    bool flatCeiling;
    /// Skirting boards along the walls (not in garages).
    bool skirting;
};

/// Every kind of room of the legend; the hall ('.') comes first.
extern const RoomKind kRooms[8];
/// The kind of room written `c`, or null when `c` is no room.
const RoomKind* roomKind(char c);

} // namespace sneak::house
