/*
 * Keeps local poses and derives world poses lazily. Setters, the world ones included, change local
 * values and end in markWorldDirty(), which flags the whole subtree; the next read of a world
 * position, rotation or matrix goes through updateWorld(), which climbs the parents until it meets
 * one that is up to date.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace sneak {

void Transform::markWorldDirty() {
    m_worldDirty = true;
    ++m_changeStamp;
    if (m_watcher && !m_watchTold) {
        // Set before the call, so that a rewatch() made inside poseChanged() holds.
        m_watchTold = true;
        m_watcher->poseChanged(*this);
    }
    // Children already dirty are visited too: their stamps must still change and a re-armed
    // watcher must hear of it.
    for (Transform* c : m_children) c->markWorldDirty();
}

void Transform::updateWorld() const {
    if (!m_worldDirty) return;
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    if (m_parent) {
        m_localToWorld = m_parent->localToWorld() * local;
        // Composed from the rotations, as the matrix also holds scale and possibly shear;
        // normalizing keeps rounding errors from building up.
        m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
        m_worldPosition = Vec3(m_localToWorld[3]);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
        m_worldPosition = m_localPosition;
    }
    m_worldDirty = false;
}

void Transform::setLocalPosition(Vec3 p) {
    m_localPosition = p;
    markWorldDirty();
}
void Transform::setLocalRotation(Quat q) {
    m_localRotation = q;
    markWorldDirty();
}
void Transform::setLocalScale(Vec3 s) {
    m_localScale = s;
    markWorldDirty();
}

Vec3 Transform::position() const {
    updateWorld();
    return m_worldPosition;
}
Quat Transform::rotation() const {
    updateWorld();
    return m_worldRotation;
}
Vec3 Transform::lossyScale() const {
    Vec3 s = m_localScale;
    for (Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}
const Mat4& Transform::localToWorld() const {
    updateWorld();
    return m_localToWorld;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }
Vec3 Transform::transformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }

void Transform::setPosition(Vec3 p) {
    if (m_parent)
        setLocalPosition(m_parent->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(Quat q) {
    // Takes the parent's turn off: parent 90 and target 120 degrees about the same axis leave 30
    // locally.
    if (m_parent)
        setLocalRotation(glm::normalize(glm::inverse(m_parent->rotation()) * q));
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = angleAxis(degrees, axis);
    Vec3 pos = position();
    // Turns the offset from the point and adds it back: around the origin, 180 degrees about y
    // takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + r * (pos - point));
    setRotation(glm::normalize(r * rotation()));
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

Transform* Transform::findChild(std::string_view name) const {
    // Among children of the same name the earliest in the list wins.
    for (Transform* c : m_children)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

// Does not mark the world pose dirty; setParent() does so after relinking.
void Transform::detachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::removeDeadChildren() {
    m_hasDeadChildren = false;
    std::erase_if(m_children, [](Transform* c) {
        if (c->gameObject().isAlive()) return false;
        // With the link cleared, a later detachFromParent() on the child returns at once.
        c->m_parent = nullptr;
        return true;
    });
}

bool Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) return true;
    // isChildOf() counts the transform itself, so this refuses it as its own parent as well as any
    // descendant; either would close a loop.
    if (parent && parent->isChildOf(*this)) return false;
    // Read before relinking, since a dirty pose would otherwise be computed under the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    detachFromParent();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (keepWorldPose) {
        if (parent) {
            m_localPosition = parent->inverseTransformPoint(worldPos);
            m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            Vec3 ps = parent->lossyScale();
            // World scale 6 under a parent of scale 2 becomes 3; an axis where the parent has 0
            // gets 0 instead of a division by zero.
            m_localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    markWorldDirty();
    GameObject& obj = gameObject();
    // A root counts as having an active parent.
    obj.refreshActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
    return true;
}

} // namespace sneak
