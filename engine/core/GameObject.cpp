/*
 * Ties an object's components, place in the hierarchy and active state to the scene's engine. The
 * transform holds the parent and child links; the engine is told when a component is added or its
 * object's effective activation changes. That activation is cached per object and recomputed down
 * the tree.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() { markDestroyed(); }

Engine& GameObject::engine() const { return m_scene->engine(); }

GameObject* GameObject::parent() const { return m_transform.parent() ? &m_transform.parent()->gameObject() : nullptr; }

std::string GameObject::path() const {
    std::string p = m_name;
    // Prepends each ancestor, so Lamp in Room in House gives "House/Room/Lamp".
    for (GameObject* o = parent(); o; o = o->parent()) p = o->name() + "/" + p;
    return p;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.m_gameObject = this;
    // typeid sees the derived class here, and a type set beforehand is kept.
    if (!ref.m_type) ref.m_type = engine().registry().find(std::type_index(typeid(ref)));
    m_components.push_back(std::move(component));
    // Comes last, once owner, type and list entry are in place.
    engine().componentAdded(ref);
    return ref;
}

Component* GameObject::getComponentByTypeName(std::string_view typeName) const {
    for (auto& c : m_components)
        if (!c->m_destroying && c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    GameObject* p = parent();
    refreshActiveInHierarchy(p ? p->activeInHierarchy() : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    // An object switched on under an inactive parent stays inactive until that parent is switched
    // on.
    bool now = parentActive && m_activeSelf;
    if (now != m_activeInHierarchy) {
        // Stored before the engine is told, so code it calls reads the new state.
        m_activeInHierarchy = now;
        // Index loop: a component's onEnable may add components to this object.
        for (size_t i = 0; i < m_components.size(); ++i) engine().componentActivationChanged(*m_components[i]);
    }
    for (size_t i = 0; i < m_transform.children().size(); ++i)
        m_transform.children()[i]->gameObject().refreshActiveInHierarchy(m_activeInHierarchy);
}

} // namespace sneak
