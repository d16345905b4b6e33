#pragma once
// A sphere-shaped collider.

#include "engine/physics/Collider.h"

namespace sneak {

/// A sphere around `center`; its radius grows with the largest axis of the transform's scale.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class SphereCollider : public Collider {
public:
    /// Its scene settings and their checks.
    static void registerType(TypeRegistry& registry);

    SphereCollider() : Collider(Kind::Sphere) {}

    float radius() const { return m_radius; }
    void setRadius(float radius);

    ShapeSize shapeSize() const override;

private:
    float m_radius = 0.5f;
};

} // namespace sneak
