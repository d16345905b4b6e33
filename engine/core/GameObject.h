#pragma once
// A scene object: name, tag, layer, shown/hidden, a transform and its components.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sneak {

class Scene;

/// One object of a scene. Owned by its Scene; owns its components. Children are objects whose
/// transforms have this object's transform as parent; they belong to the same scene.
class GameObject : public Trackable {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    /// Physics layer index 0..31 (names are kept by the physics layer table).
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    /// The object's own shown flag.
    bool activeSelf() const { return m_activeSelf; }
    /// Shown, and every parent shown.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Shows or hides the object and so its children; components get onEnable/onDisable.
    void setActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }
    Engine& engine() const;
    /// The parent object, or nullptr for a root.
    GameObject* parent() const;
    /// "Root/Child/This", for messages.
    std::string path() const;

    /// Adds a component made by the caller. Its awake runs at the next creation step.
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T, class... Args> T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// First component of type T (or derived) on this object, or nullptr.
    template <class T> T* getComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First T on this object or a descendant, depth first; by default only active objects count.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || m_activeInHierarchy)
            if (T* t = getComponent<T>()) return t;
        for (Transform* child : m_transform.children())
            if (T* t = child->gameObject().template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || m_activeInHierarchy)
            for (auto& c : m_components)
                if (!c->m_destroying)
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : m_transform.children())
            child->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    /// First T on this object or a parent.
    template <class T> T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    /// Component by registered type name, or nullptr.
    Component* getComponentByTypeName(std::string_view typeName) const;

    /// True while destroy of this object is pending or done.
    bool isDestroying() const { return m_destroying; }

private:
    friend class Scene;
    friend class Engine;
    friend class SceneLoader;
    friend class SceneLoaderImpl;
    friend class Component;
    friend class Transform;
    void refreshActiveInHierarchy(bool parentActive);

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T> T* Component::getComponent() const { return m_gameObject->getComponent<T>(); }

} // namespace sneak
