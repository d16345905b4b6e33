#include "game/house/RoomKinds.h"

namespace sneak::house {

Look textured(const char* texture, Color tint, float repeat) {
    return {tint, SurfacePattern::Texture, repeat, 1.0f, texture};
}
// Plaster is a plain colour: on the largest surfaces of every room (ceilings, hall walls) a
// texture's fetch is a software renderer's dearest work, and smooth plaster shows none.
Look plaster(Color color) { return {color, SurfacePattern::None, 1.0f, 0.0f}; }

const Look kGrass = textured("lawn", {1, 1, 1, 1}, 3.0f);
const Look kDrive = textured("gravel", {1, 1, 1, 1}, 1.5f);
const Look kBrick = textured("brick", {1, 1, 1, 1}, 1.0f);
const Look kBareWall = plaster({0.9f, 0.87f, 0.8f, 1});
const Look kFence{{0.5f, 0.36f, 0.2f, 1}, SurfacePattern::Stripes, 0.2f, 0.3f};
// Painted wood: skirting boards and door frames.
const Look kTrim{{0.93f, 0.91f, 0.86f, 1}, SurfacePattern::None, 1.0f, 0.0f};
const Look kDarkTrim{{0.42f, 0.3f, 0.2f, 1}, SurfacePattern::None, 1.0f, 0.0f};
const Look kReveal = plaster({0.95f, 0.94f, 0.9f, 1});
// The renderer draws everything opaque: glass is a thin light-blue pane.
const Look kGlass{{0.72f, 0.86f, 0.95f, 1}, SurfacePattern::None, 1.0f, 0.0f};

namespace {

/// Share of a ceiling's colour it shows whatever lights it: the room's own floor and walls throw
/// the lamps' light back up, which the lighting here does not follow.
constexpr float kCeilingBounce = 0.22f;

Look ceilingOf(Look look) {
    look.emission = kCeilingBounce;
    return look;
}
const Look kWhiteCeiling = ceilingOf(plaster({0.97f, 0.97f, 0.95f, 1}));

} // namespace

const RoomKind kRooms[] = {
    {'.', FloorSurface::Wood, textured("floorboards", {1, 1, 1, 1}, 2.4f), plaster({0.95f, 0.9f, 0.8f, 1}),
     kWhiteCeiling, true, true},
    {'l', FloorSurface::Wood, textured("parquet", {1, 1, 1, 1}, 2.0f),
     textured("wallpaper_stripes", {0.78f, 0.86f, 0.72f, 1}, 1.6f), kWhiteCeiling, true, true},
    {'k', FloorSurface::Tile, textured("floor_tiles", {0.86f, 0.62f, 0.48f, 1}, 1.2f),
     textured("wall_tiles", {0.96f, 0.97f, 0.93f, 1}, 1.2f), kWhiteCeiling, true, true},
    {'b', FloorSurface::Tile, textured("floor_tiles", {0.55f, 0.66f, 0.74f, 1}, 0.8f),
     textured("wall_tiles", {0.78f, 0.9f, 0.95f, 1}, 0.9f), kWhiteCeiling, true, false},
    {'s', FloorSurface::Carpet, textured("carpet", {0.62f, 0.5f, 0.62f, 1}, 1.0f),
     textured("wallpaper_sprig", {0.98f, 0.88f, 0.84f, 1}, 1.0f), kWhiteCeiling, true, true},
    {'o', FloorSurface::Wood, textured("parquet", {0.8f, 0.72f, 0.66f, 1}, 2.0f), plaster({0.7f, 0.8f, 0.7f, 1}),
     kWhiteCeiling, true, true},
    {'p', FloorSurface::Concrete, textured("concrete", {0.9f, 0.9f, 0.9f, 1}, 2.5f),
     textured("concrete", {0.95f, 0.95f, 0.95f, 1}, 2.5f),
     ceilingOf(textured("concrete", {0.98f, 0.98f, 0.98f, 1}, 2.5f)), true, false},
    {'a', FloorSurface::Wood, textured("floorboards", {0.85f, 0.8f, 0.72f, 1}, 2.4f),
     textured("floorboards", {0.8f, 0.72f, 0.62f, 1}, 2.4f),
     ceilingOf(textured("floorboards", {0.8f, 0.72f, 0.62f, 1}, 2.4f)), false, true},
};

const RoomKind* roomKind(char c) {
    for (const RoomKind& k : kRooms)
        if (k.symbol == c) return &k;
    return nullptr;
}

} // namespace sneak::house
