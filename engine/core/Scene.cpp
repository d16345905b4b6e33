/*
 * Stores a scene's objects in one flat owning list, while the hierarchy lives in their transforms.
 * Lookups scan that list in order and return the first match, skipping objects whose destruction
 * has begun. Those objects stay in the list until removeDestroyed frees the dead ones, and
 * adoptTree hands a whole subtree to another scene.
 */
#include "engine/core/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sneak {

Scene::Scene(Engine& engine, std::string name, int listIndex)
    : m_engine(&engine), m_name(std::move(name)), m_listIndex(listIndex),
      m_settings(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    // Each object has its own allocation, so this reference survives later growth of the list.
    GameObject& obj = *m_objects.back();
    if (parent) {
        obj.transform().setParent(&parent->transform(), false);
    }
    return obj;
}

GameObject* Scene::find(std::string_view name, bool includeInactive) const {
    for (auto& o : m_objects)
        if (!o->m_destroying && o->name() == name && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : m_objects)
        if (!o->m_destroying && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

void Scene::adoptTree(Scene& from, GameObject& root) {
    // Collected in full before anything moves. A parent is popped before its children are pushed,
    // so parents still precede children in the new list.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* o : subtree) {
        auto it = std::find_if(from.m_objects.begin(), from.m_objects.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        // Objects that `from` does not own are left where they are.
        if (it == from.m_objects.end()) continue;
        m_objects.push_back(std::move(*it));
        from.m_objects.erase(it);
        o->m_scene = this;
    }
}

void Scene::removeDestroyed() {
    m_hasDead = false;
    // Live parents drop their dead children first, each in one pass over its child list. Looking
    // at the parents now (not when each object died) also covers an object that a destroy
    // callback moved under another parent meanwhile.
    std::vector<Transform*> parents;
    for (auto& o : m_objects) {
        if (o->isAlive()) continue;
        Transform* p = o->transform().parent();
        // The flag lists each parent once, however many children died. Dead parents are skipped,
        // as they are freed below.
        if (p && p->gameObject().isAlive() && !p->m_hasDeadChildren) {
            p->m_hasDeadChildren = true;
            parents.push_back(p);
        }
    }
    for (Transform* p : parents) p->removeDeadChildren();
    // Must follow the pass over the parents: erasing frees the objects and the transforms inside
    // them, which live parents' child lists would still point to. Survivors keep their order,
    // which decides what find returns.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const std::unique_ptr<GameObject>& o) { return !o->isAlive(); }),
                    m_objects.end());
}

} // namespace sneak
