/*
 * Picks the pixel size the 3D view is drawn at, from the screen size, a scale per side and a pixel
 * cap.
 */
#include "engine/render/SceneResolution.h"

#include <algorithm>
#include <cmath>

namespace sneak {

SceneResolution sceneResolution(Vec2 screen, float renderScale, int maxPixels) {
    float scale = std::min(renderScale, 1.0f);
    const float pixels = std::max(screen.x, 0.0f) * std::max(screen.y, 0.0f);
    // 1920 by 1080 capped at 1000000 pixels gives a scale of sqrt(0.482) = 0.694, so 1333 by 750.
    if (maxPixels > 0 && pixels * scale * scale > static_cast<float>(maxPixels))
        scale = std::sqrt(static_cast<float>(maxPixels) / pixels);
    scale = std::max(scale, 0.25f);
    if (scale >= 1.0f) {
        return {std::max(1, static_cast<int>(std::lround(screen.x))),
                std::max(1, static_cast<int>(std::lround(screen.y))), false};
    }
    return {std::max(1, static_cast<int>(std::lround(screen.x * scale))),
            std::max(1, static_cast<int>(std::lround(screen.y * scale))), true};
}

} // namespace sneak
