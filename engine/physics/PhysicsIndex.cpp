// Where the queries find colliders: the colliders that stay put in the static index, every other
// live collider in the loose list; and the broadphase entries Bullet gets only when it needs them.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/StaticIndex.h"

#include <algorithm>

namespace sneak {
namespace {

/// Loose colliders at which the static ones among them are put in the index again (a rebuild).
/// Below it the queries look at the loose list one by one, which costs less than a rebuild.
constexpr size_t kLooseStaticLimit = 32;

} // namespace

void PhysicsWorld::addLoose(Collider& c) const {
    ColliderState& s = *c.m_state;
    s.looseIndex = m_loose.size();
    m_loose.push_back(&c);
}

void PhysicsWorld::dropFromQueries(Collider& c) const {
    ColliderState& s = *c.m_state;
    if (s.indexSlot >= 0) {
        m_index->remove(s.indexSlot);
        s.indexSlot = -1;
        return;
    }
    const size_t i = s.looseIndex;
    if (i >= m_loose.size() || m_loose[i] != &c) return;
    m_loose[i] = m_loose.back();
    m_loose[i]->m_state->looseIndex = i;
    m_loose.pop_back();
}

void PhysicsWorld::unindex(Collider& c) const {
    ColliderState& s = *c.m_state;
    if (s.indexSlot < 0) return;
    m_index->remove(s.indexSlot);
    s.indexSlot = -1;
    addLoose(c);
}

void PhysicsWorld::rebuildIndex() const {
    std::vector<StaticIndex::Item> items;
    items.reserve(m_colliders.size());
    m_loose.clear();
    for (Collider* c : m_colliders) {
        ColliderState& s = *c->m_state;
        s.indexSlot = -1;
        if (s.object && motionOf(*c) == Motion::Static)
            items.push_back(StaticIndex::Item{s.world.aabbMin, s.world.aabbMax, c});
        else
            addLoose(*c);
    }
    m_index->build(items, [](Collider& c, int slot) { c.m_state->indexSlot = slot; });

    m_indexEpoch = m_motionEpoch;
    m_looseCheckedMembership = m_membership;
    m_looseCheckedEpoch = m_motionEpoch;
}

void PhysicsWorld::refreshIndex() const {
    if (m_indexEpoch != m_motionEpoch) {
        // Bodies, controllers or movers came or went: colliders of the index may move now.
        for (size_t slot = 0; slot < m_index->slotCount(); ++slot)
            if (Collider* c = m_index->at(static_cast<int>(slot)); c && motionOf(*c) != Motion::Static) unindex(*c);
        m_indexEpoch = m_motionEpoch;
    }
    if (m_loose.size() <= kLooseStaticLimit ||
        (m_looseCheckedMembership == m_membership && m_looseCheckedEpoch == m_motionEpoch))
        return;
    m_looseCheckedMembership = m_membership;
    m_looseCheckedEpoch = m_motionEpoch;
    size_t staticLoose = 0;
    for (Collider* c : m_loose)
        if (c->m_state->object && motionOf(*c) == Motion::Static) ++staticLoose;
    if (staticLoose > kLooseStaticLimit) rebuildIndex();
}

size_t PhysicsWorld::indexedColliderCount() const {
    refreshIndex();
    return m_colliders.size() - m_loose.size();
}

void PhysicsWorld::dropStaleProxy(Collider& c) {
    ColliderState& s = *c.m_state;
    if (!s.proxyStale) return;
    s.proxyStale = false;
    // Swapped out by position: a scene of thousands of waiting entries unloads in linear time.
    const size_t i = s.staleIndex;
    if (i >= m_staleProxies.size() || m_staleProxies[i] != &c) return;
    m_staleProxies[i] = m_staleProxies.back();
    m_staleProxies[i]->m_state->staleIndex = i;
    m_staleProxies.pop_back();
}

void PhysicsWorld::markProxyStale(Collider& c) {
    ColliderState& s = *c.m_state;
    if (s.proxyStale) return;
    s.proxyStale = true;
    s.staleIndex = m_staleProxies.size();
    m_staleProxies.push_back(&c);
}

void PhysicsWorld::syncBroadphase() const {
    ensureBullet();
    for (Collider* c : m_staleProxies) {
        ColliderState& s = *c->m_state;
        s.proxyStale = false;
        if (!s.object) continue;
        if (s.inBullet) {
            m_world->updateSingleAabb(s.object.get());
        } else {
            m_world->addCollisionObject(s.object.get(), s.group, s.mask);
            s.inBullet = true;
        }
    }
    m_staleProxies.clear();
}

} // namespace sneak
