#include "engine/physics/TriggerTracker.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/ShapeQueries.h"

#include <algorithm>

namespace sneak {

void TriggerTracker::addTrigger(Collider& trigger) {
    if (std::find(m_triggers.begin(), m_triggers.end(), &trigger) == m_triggers.end()) m_triggers.push_back(&trigger);
}

void TriggerTracker::removeTrigger(Collider& trigger) {
    m_triggers.erase(std::remove(m_triggers.begin(), m_triggers.end(), &trigger), m_triggers.end());
}

bool TriggerTracker::movesWith(const Collider& a, const Collider& b) const {
    // Colliders of one body, or of one moving object and its children, move together and never
    // enter one another.
    const ColliderState& sa = *a.state();
    const ColliderState& sb = *b.state();
    if (sa.body && sa.body == sb.body) return true;
    const GameObject& oa = a.gameObject();
    const GameObject& ob = b.gameObject();
    if (&oa == &ob) return true;
    return oa.transform().isChildOf(ob.transform()) || ob.transform().isChildOf(oa.transform());
}

bool TriggerTracker::overlaps(const ColliderState& a, const ColliderState& b) {
    if (std::optional<bool> exact = shapesOverlap(a.world, b.world)) return *exact;
    // A shape the exact tests do not cover: Bullet's closest points.
    ConvexContact contact;
    return convexContact(*a.shape, a.world.pose, *b.shape, b.world.pose, contact) && contact.distance < 0;
}

bool TriggerTracker::heard(const GameObject& object) {
    for (const auto& component : object.components()) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
        if (behaviour && behaviour->hearsTriggers()) return true;
    }
    return false;
}

void TriggerTracker::findPairs() {
    m_current.clear();
    for (Collider* trigger : m_triggers) {
        const ColliderState& ts = *trigger->state();
        const bool triggerStatic = m_world.motionOf(*trigger) == Motion::Static;
        // Asked only once a candidate passes the cheap tests (most triggers have none a step).
        int triggerHeard = -1;
        if (triggerStatic) {
            // A volume that stays put reports only what moves: the few moving colliders are
            // looked at, not the level's walls and furniture around it.
            m_candidates.clear();
            for (Collider* c : m_world.movingColliders())
                if (aabbOverlap(ts.world.aabbMin, ts.world.aabbMax, c->state()->world.aabbMin,
                                c->state()->world.aabbMax))
                    m_candidates.push_back(c);
        } else {
            m_world.collidersInBox(toVec3(ts.world.aabbMin), toVec3(ts.world.aabbMax), m_candidates, true);
        }
        for (Collider* other : m_candidates) {
            if (other == trigger) continue;
            const ColliderState& os = *other->state();
            // Two triggers are looked at once, from the one registered first.
            if (other->isTrigger() && os.serial < ts.serial) continue;
            if (!aabbOverlap(ts.world.aabbMin, ts.world.aabbMax, os.world.aabbMin, os.world.aabbMax)) continue;
            const bool otherStatic = m_world.motionOf(*other) == Motion::Static;
            if (triggerStatic && otherStatic) continue;
            // A pair whose reports would reach no listener is not looked at.
            if (triggerHeard < 0) triggerHeard = heard(trigger->gameObject()) ? 1 : 0;
            if (!triggerHeard && !heard(other->gameObject())) continue;
            if (movesWith(*trigger, *other)) continue;
            if (!overlaps(ts, os)) continue;
            Pair p = ts.serial < os.serial ? Pair{ts.serial, os.serial, trigger, other, false}
                                           : Pair{os.serial, ts.serial, other, trigger, false};
            m_current.push_back(p);
        }
    }
    std::sort(m_current.begin(), m_current.end());
    m_current.erase(std::unique(m_current.begin(), m_current.end(),
                                [](const Pair& x, const Pair& y) { return x.keyA == y.keyA && x.keyB == y.keyB; }),
                    m_current.end());
}

TriggerTracker::Pair* TriggerTracker::findPair(uint64_t keyA, uint64_t keyB) {
    Pair probe{keyA, keyB, nullptr, nullptr, false};
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), probe);
    if (it == m_pairs.end() || it->keyA != keyA || it->keyB != keyB) return nullptr;
    return &*it;
}

void TriggerTracker::update() {
    findPairs();
    // Merge the sorted lists: kept pairs keep their state, lost ones leave.
    m_left.clear();
    size_t i = 0, j = 0;
    while (i < m_pairs.size() || j < m_current.size()) {
        if (j == m_current.size() || (i < m_pairs.size() && m_pairs[i] < m_current[j])) {
            if (m_pairs[i].entered) m_left.push_back(m_pairs[i]);
            ++i;
        } else if (i == m_pairs.size() || m_current[j] < m_pairs[i]) {
            ++j;
        } else {
            m_current[j].entered = m_pairs[i].entered;
            ++i;
            ++j;
        }
    }
    m_pairs.swap(m_current);

    // Reports run game code, which may hide or destroy colliders (forget() then edits m_pairs):
    // work from copies and look each pair up again before it enters.
    m_leaving.swap(m_left);
    for (const Pair& p : m_leaving) {
        tell(p.a->gameObject(), *p.b, false);
        tell(p.b->gameObject(), *p.a, false);
    }
    m_leaving.clear();
    m_entering.clear();
    for (const Pair& p : m_pairs)
        if (!p.entered) m_entering.push_back(p);
    for (const Pair& e : m_entering) {
        Pair* p = findPair(e.keyA, e.keyB);
        if (!p || p->entered) continue;
        p->entered = true;
        Collider* a = p->a;
        Collider* b = p->b;
        tell(a->gameObject(), *b, true);
        tell(b->gameObject(), *a, true);
    }
}

void TriggerTracker::forget(Collider& collider, bool report) {
    const uint64_t key = collider.state()->serial;
    m_left.clear();
    auto keep = std::remove_if(m_pairs.begin(), m_pairs.end(), [&](const Pair& p) {
        if (p.keyA != key && p.keyB != key) return false;
        if (p.entered && report) m_left.push_back(p);
        return true;
    });
    m_pairs.erase(keep, m_pairs.end());
    if (m_left.empty()) return;
    // Copy: a report may forget more colliders, which reuses m_left.
    std::vector<Pair> left = m_left;
    for (const Pair& p : left) {
        tell(p.a->gameObject(), *p.b, false);
        tell(p.b->gameObject(), *p.a, false);
    }
}

void TriggerTracker::forgetScene(const Scene& scene) {
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(),
                                 [&](const Pair& p) {
                                     return &p.a->gameObject().scene() == &scene ||
                                            &p.b->gameObject().scene() == &scene;
                                 }),
                  m_pairs.end());
}

void TriggerTracker::tell(GameObject& target, Collider& other, bool entered) {
    if (target.isDestroying() || !target.activeInHierarchy()) return;
    // Index loop: a report may add components to the object.
    const auto& components = target.components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* behaviour = dynamic_cast<Behaviour*>(components[i].get());
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        if (entered)
            behaviour->onTriggerEnter(other);
        else
            behaviour->onTriggerExit(other);
    }
}

} // namespace sneak
