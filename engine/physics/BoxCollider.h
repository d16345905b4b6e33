#pragma once
// A box-shaped collider.

#include "engine/physics/Collider.h"

namespace sneak {

/// An oriented box around `center`, `size` long on each local axis, scaled by the transform.
class BoxCollider : public Collider {
public:
    /// Its scene settings and their checks.
    static void registerType(TypeRegistry& registry);

    BoxCollider() : Collider(Kind::Box) {}

    /// Edge lengths on the local axes. [Limit: each > 0] [Units: m, local]
    Vec3 size() const { return m_size; }
    void setSize(Vec3 size);

    ShapeSize shapeSize() const override;

private:
    Vec3 m_size{1.0f};
};

} // namespace sneak
