/*
 * Keeps the capsule's settings as given and drops signs only in shapeSize; the setters call
 * shapeChanged after storing, so it sees the new value.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

namespace sneak {

void CapsuleCollider::setRadius(float radius) {
    m_radius = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    m_height = height;
    shapeChanged();
}

Collider::ShapeSize CapsuleCollider::shapeSize() const {
    ShapeSize s;
    s.radius = std::fabs(m_radius);
    s.height = std::fabs(m_height);
    s.axis = m_direction;
    return s;
}

} // namespace sneak
