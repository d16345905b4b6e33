#pragma once
// Per-shape data in the renderer's instance buffers (attribute locations 2..7 of the lit shader).

namespace sneak {

struct InstanceData {
    float model[16];
    float color[4];
    /// Pattern cell size, pattern contrast, emission, surface texture layer.
    float surface[4];
};

} // namespace sneak
