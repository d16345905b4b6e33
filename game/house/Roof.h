#pragma once
// A pitched roof over a rectangular house: two sloping slabs meeting at a ridge above the middle,
// and a stepped gable wall closing each end, built when the scene is made. The object stands at
// the middle of the footprint at the height of the wall tops; the ridge runs along its x axis
// (turn the object to run it another way).
//
//   {"type": "Roof", "size": [23, 10]}
//
// The roof is only seen: it has no colliders (nobody reaches it), so it changes no navigation
// and no sight line.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace sneak {

class TypeRegistry;

class Roof : public Behaviour {
public:
    /// Length of the footprint along the ridge (gable to gable) and its width across.
    Vec2 size{10.0f, 8.0f};
    /// Slope of the slabs.
    float pitch = 30.0f;
    /// How far the slabs reach past the walls, at the eaves and at the gables.
    float overhang = 0.9f;
    /// Thickness of the slabs.
    float thickness = 0.18f;
    /// Steps of each gable wall, bottom to ridge.
    int gableSteps = 7;
    /// Thickness of a gable wall along the ridge.
    float gableDepth = 0.8f;
    Color roofColor{0.45f, 0.2f, 0.16f, 1.0f};
    Color gableColor{0.62f, 0.32f, 0.24f, 1.0f};

    /// Number of boxes the roof was built from.
    int pieceCount() const { return m_pieces; }

    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    int m_pieces = 0;
};

} // namespace sneak
