/*
 * Reports half the edge lengths with signs dropped: a size of (2, -4, 1) gives (1, 2, 0.5).
 */
#include "engine/physics/BoxCollider.h"

namespace sneak {

void BoxCollider::setSize(Vec3 size) {
    m_size = size;
    shapeChanged();
}

Collider::ShapeSize BoxCollider::shapeSize() const {
    ShapeSize s;
    s.halfExtents = glm::abs(m_size) * 0.5f;
    return s;
}

} // namespace sneak
