/*
 * Stores the radius as given, then calls shapeChanged; shapeSize reports its absolute value.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace sneak {

void SphereCollider::setRadius(float radius) {
    m_radius = radius;
    shapeChanged();
}

Collider::ShapeSize SphereCollider::shapeSize() const {
    ShapeSize s;
    s.radius = std::fabs(m_radius);
    return s;
}

} // namespace sneak
