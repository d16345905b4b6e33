#pragma once
// The size the screen cameras draw the 3D view at. The UI is drawn over it at the screen's own
// size, so text and buttons stay sharp when the view is drawn smaller and scaled up. GL-free.

#include "engine/core/Math.h"

namespace sneak {

struct SceneResolution {
    int width = 0;
    int height = 0;
    /// True when the view is drawn smaller than the screen (and scaled up to it).
    bool reduced = false;
};

/// `renderScale` of each side of `screen`, lowered further while the view would have more than
/// `maxPixels` pixels (0: no such cap). A phone's screen can have three times the pixels of a
/// laptop's; shading them all costs more than a player sees. Never under a quarter of a side.
SceneResolution sceneResolution(Vec2 screen, float renderScale, int maxPixels);

} // namespace sneak
