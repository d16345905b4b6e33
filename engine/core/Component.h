#pragma once
// A component: one piece of behaviour or data attached to a GameObject.

#include "engine/core/Ref.h"

#include <string>

namespace sneak {

class Engine;
class GameObject;
class Scene;
class Transform;
struct TypeDesc;

/// Base of everything attached to a GameObject: engine components (colliders, widgets, audio
/// sources, cameras) and the game's behaviours.
///
/// Life cycle, called by the engine on the main thread:
/// awake() once, at the creation step of the frame after the component was made (or inside
/// Engine::instantiate) and only once its object is active; then onEnable(). onDisable() when the
/// component is disabled, its object hidden, or before it is destroyed; onDestroy() last.
class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    /// The component's own enabled flag.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True once destroy of this component (or its object) has begun.
    bool isBeingDestroyed() const { return m_destroying; }

    /// Registered scene-file type name ("DoorControl"), or "" for an unregistered type.
    const std::string& typeName() const;
    const TypeDesc* typeDesc() const { return m_type; }

    template <class T> T* getComponent() const;

protected:
    /// Creation step; runs once, before the first onEnable.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    /// Just before the component is freed (scene unload, destroy of it or its object).
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneLoader;
    friend class SceneLoaderImpl;
    friend class TypeRegistry;

    GameObject* m_gameObject = nullptr;
    const TypeDesc* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    /// onEnable has been called without a matching onDisable.
    bool m_live = false;
    bool m_destroying = false;
    /// Waiting for the next creation step.
    bool m_queued = false;
};

} // namespace sneak
