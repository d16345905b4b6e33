#pragma once
// Position, rotation and scale of a GameObject, local to its parent, with the world pose derived.

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sneak {

class GameObject;
class Transform;

/// Hears that a watched transform's world pose changed: once, until it re-arms the transform with
/// Transform::rewatch(). Lets a service keep a list of what moved instead of looking at everything.
class PoseWatcher {
public:
    virtual void poseChanged(Transform& transform) = 0;

protected:
    ~PoseWatcher() = default;
};

/// The pose of one GameObject. Owned by the object; parent and children are other objects' transforms.
/// World values are cached and recomputed after a change of this or any parent transform.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return toEuler(m_localRotation); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(fromEuler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    /// World scale, ignoring any shear that rotated non-uniform parents make.
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(fromEuler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 right() const { return rotation() * vec3::right; }
    Vec3 up() const { return rotation() * vec3::up; }
    Vec3 forward() const { return rotation() * vec3::forward; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;

    /// Moves by `delta` in world space.
    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// Rotates about the world `point` and world `axis` by `degrees`, turning the object too.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);

    Transform* parent() const { return m_parent; }
    /// Re-parents. With `keepWorldPose` the world position, rotation and scale stay as they were.
    /// A null parent makes the object a root of its scene. Parenting under a descendant is refused.
    bool setParent(Transform* parent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* child(int i) const { return m_children.at(static_cast<size_t>(i)); }
    /// Direct child by object name, or nullptr.
    Transform* findChild(std::string_view name) const;
    /// True when `other` is this transform or one of its ancestors.
    bool isChildOf(const Transform& other) const;
    Transform& root();

    /// Changes whenever the world pose of this transform changes (also through a parent).
    uint64_t changeStamp() const { return m_changeStamp; }
    /// One watcher per transform (the physics world watches the transforms that carry colliders);
    /// null stops watching. The watcher must unset itself before it goes away.
    void setPoseWatcher(PoseWatcher* watcher) {
        m_watcher = watcher;
        m_watchTold = false;
    }
    PoseWatcher* poseWatcher() const { return m_watcher; }
    /// The watcher handled the last change: tell it of the next one.
    void rewatch() { m_watchTold = false; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    void markWorldDirty();
    void updateWorld() const;
    void detachFromParent();
    /// Unlinks every child whose object is dead (one pass for a batch of destroys).
    void removeDeadChildren();

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    /// Set while a scene's compaction lists this transform for removeDeadChildren.
    bool m_hasDeadChildren = false;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = identityQuat();
    Vec3 m_localScale{1.0f};

    mutable bool m_worldDirty = true;
    mutable Mat4 m_localToWorld{1.0f};
    mutable Vec3 m_worldPosition{0.0f};
    mutable Quat m_worldRotation = identityQuat();
    uint64_t m_changeStamp = 1;
    PoseWatcher* m_watcher = nullptr;
    bool m_watchTold = false;
};

} // namespace sneak
