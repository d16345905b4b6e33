#pragma once
// A box-shaped collider.

#include "engine/physics/Collider.h"

namespace sneak {

/// An oriented box around `center`, `size` long on each local axis, scaled by the transform.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class BoxCollider : public Collider {
public:
    /// Its scene settings and their checks.
    static void registerType(TypeRegistry& registry);

    BoxCollider() : Collider(Kind::Box) {}

    /// Edge lengths on the local axes.
    Vec3 size() const { return m_size; }
    void setSize(Vec3 size);

    ShapeSize shapeSize() const override;

private:
    Vec3 m_size{1.0f};
};

} // namespace sneak
