#pragma once
// A light of the scene: the one directional light (the sun, with shadows) or a point light.
// Pure data: it loads and runs headless; only the GL renderer uses it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace sneak {

class RenderWorld;

enum class LightKind : int { Directional = 0, Point = 1 };

/// Limits and units are given once, in the registration (`sneak --settings` lists them).
struct LightSettings {
    /// Directional lights shine along the object's +z; point lights shine from its position.
    LightKind kind = LightKind::Point;
    /// Colour of the light.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Brightness multiplier.
    float intensity = 1.0f;
    /// Distance at which a point light has faded to nothing.
    float range = 8.0f;
    /// A directional light throws shadows from the shadow map (point lights never do).
    bool castShadows = true;
};

/// One light. The first live directional light lights the scene; the renderer picks the point
/// lights nearest the view each frame (at most RenderLimits::kMaxPointLights).
class Light : public Component {
public:
    LightSettings settings;

    /// Direction the light travels (directional lights), world space, unit length.
    Vec3 direction() const;

    /// Slot in the render world's list, kept by the RenderWorld; -1 while not listed.
    int32_t renderSlot = -1;

    static void registerType(class TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    RenderWorld* m_world = nullptr;
};

} // namespace sneak
