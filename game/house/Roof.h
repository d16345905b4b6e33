#pragma once
// A pitched roof over a rectangular house, built when the scene is made. The object stands at
// the middle of the footprint at the height of the wall tops; the ridge runs along the longer
// side of the footprint (along x when they are equal). A hipped roof slopes down to every eave
// from one ridge (two sloped sides and two sloped ends); a gabled one has two sloping slabs
// meeting at the ridge and a triangular brick gable closing each end.
//
//   {"type": "Roof", "size": [23, 10]}
//   {"type": "Roof", "size": [6, 4], "hipped": false}
//
// The roof is only seen: it has no colliders (nobody reaches it), so it changes no navigation
// and no sight line. Its tiles are the "roof_tiles" surface texture, laid level with the eaves.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace sneak {

class TypeRegistry;

class Roof : public Behaviour {
public:
    /// Length of the footprint along x and its width along z (to the walls' outer faces).
    Vec2 size{10.0f, 8.0f};
    /// Slope of the roof's faces.
    float pitch = 30.0f;
    /// How far the roof reaches past the walls, at the eaves and at the ends.
    float overhang = 0.9f;
    /// Sloped ends (a hipped roof) or upright gable walls.
    bool hipped = true;
    /// Thickness of a gabled roof's slabs.
    float thickness = 0.18f;
    /// Thickness of a gable wall along the ridge.
    float gableDepth = 0.8f;
    /// Tints of the roof tiles and of the gables' brick.
    Color roofColor{1.0f, 0.92f, 0.9f, 1.0f};
    Color gableColor{1.0f, 1.0f, 1.0f, 1.0f};

    /// Number of shapes the roof was built from.
    int pieceCount() const { return m_pieces; }

    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    void buildHipped(GameObject& frame, float length, float width);
    void buildGabled(GameObject& frame, float length, float width);
    int m_pieces = 0;
};

} // namespace sneak
