#pragma once
// Trees and bushes around a plot, scattered from a seed when the scene is made. The object
// stands at the middle of the plot; the plants fill a ring of `ring` metres around its
// footprint, never inside it.
//
//   {"type": "Garden", "size": [40, 30], "seed": 3}
//
// The plants are only seen: they have no colliders, so they change no navigation, no cover and
// no sight line. The same seed gives the same garden.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace sneak {

class TypeRegistry;
class Validation;

/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Garden : public Behaviour {
public:
    /// The plot's footprint along x and z, centred on the object; nothing grows inside it.
    Vec2 size{20.0f, 20.0f};
    /// Width of the ring around the footprint the plants are scattered over.
    float ring = 12.0f;
    /// Number of trees and of bushes.
    int trees = 24;
    int bushes = 30;
    /// Picks the places, kinds, turns and sizes.
    int seed = 1;
    /// Tint of the lawn texture laid under the ring.
    Color groundColor{0.92f, 1.0f, 0.92f, 1.0f};

    /// Number of plants the garden was built from.
    int plantCount() const { return m_plants; }

    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    int m_plants = 0;
};

} // namespace sneak
