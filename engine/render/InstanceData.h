#pragma once
// Per-shape data in the renderer's instance buffers (attribute locations 2..7 of the lit shader).

namespace sneak {

struct InstanceData {
    float model[16];
    float color[4];
    /// Pattern cell size, pattern contrast, emission, and the surface image's layer (textured
    /// surfaces) or the highlight's strength 0..1 (everything else).
    float surface[4];
};

} // namespace sneak
