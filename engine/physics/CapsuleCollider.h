#pragma once
// A capsule-shaped collider.

#include "engine/physics/Collider.h"

namespace sneak {

/// A capsule around `center` along one local axis: `height` is the full length, caps included;
/// a height below twice the radius gives a sphere.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class CapsuleCollider : public Collider {
public:
    /// Its scene settings and their checks.
    static void registerType(TypeRegistry& registry);

    CapsuleCollider() : Collider(Kind::Capsule) {}

    float radius() const { return m_radius; }
    void setRadius(float radius);
    /// Full length along the axis, caps included.
    float height() const { return m_height; }
    void setHeight(float height);
    /// Local axis of the capsule: 0 x, 1 y, 2 z.
    int direction() const { return m_direction; }

    ShapeSize shapeSize() const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

} // namespace sneak
