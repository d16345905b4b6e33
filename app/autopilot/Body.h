#pragma once
// The player as the autopilot's parts steer him: where his feet are, and a walk or a stand for the
// coming frame. The Autopilot provides it over its PlayerDriver (with the fair player's aim error
// and the step aside when stuck); the parts that plan ways, pass doors and hide only ask for it.
// Reads: the player's transform (through the implementation).

#include "engine/core/Math.h"

#include <optional>

namespace sneak::autopilot {

class Body {
public:
    /// The player's feet: his pivot lowered to the navigation mesh.
    virtual Vec3 feet() const = 0;
    /// The pivot of a player standing with his feet at `feet`: what the neighbour's eyes look for.
    virtual Vec3 pivotAt(Vec3 feet) const = 0;
    /// Walks towards `towards` (on the ground) this frame, looking along it or at `face`.
    virtual void move(Vec3 towards, bool run, std::optional<Vec3> face = std::nullopt) = 0;
    /// Stands this frame, looking at `face` if given.
    virtual void standStill(std::optional<Vec3> face = std::nullopt) = 0;

protected:
    ~Body() = default;
};

} // namespace sneak::autopilot
