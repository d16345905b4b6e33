#include "engine/physics/QueryIndex.h"

#include "engine/physics/Collider.h"

namespace sneak {
namespace {

/// Loose colliders at which the static ones among them are put in the index again (a rebuild).
/// Below it the queries look at the loose list one by one, which costs less than a rebuild.
constexpr size_t kLooseStaticLimit = 32;

} // namespace

void QueryIndex::add(Collider& c) {
    ColliderState& s = *c.state();
    s.looseIndex = m_loose.size();
    m_loose.push_back(&c);
}

void QueryIndex::remove(Collider& c) {
    ColliderState& s = *c.state();
    if (s.indexSlot >= 0) {
        m_tree.remove(s.indexSlot);
        s.indexSlot = -1;
        return;
    }
    const size_t i = s.looseIndex;
    if (i >= m_loose.size() || m_loose[i] != &c) return;
    m_loose[i] = m_loose.back();
    m_loose[i]->state()->looseIndex = i;
    m_loose.pop_back();
}

void QueryIndex::unindex(Collider& c) {
    ColliderState& s = *c.state();
    if (s.indexSlot < 0) return;
    m_tree.remove(s.indexSlot);
    s.indexSlot = -1;
    add(c);
}

void QueryIndex::rebuild() {
    const std::vector<Collider*>& colliders = m_world.colliders();
    std::vector<StaticIndex::Item> items;
    items.reserve(colliders.size());
    m_loose.clear();
    for (Collider* c : colliders) {
        ColliderState& s = *c->state();
        s.indexSlot = -1;
        if (s.object && m_world.motionOf(*c) == Motion::Static)
            items.push_back(StaticIndex::Item{s.world.aabbMin, s.world.aabbMax, c});
        else
            add(*c);
    }
    m_tree.build(items, [](Collider& c, int slot) { c.state()->indexSlot = slot; });

    m_indexEpoch = m_world.motionEpoch();
    m_looseCheckedMembership = m_world.membershipEpoch();
    m_looseCheckedEpoch = m_world.motionEpoch();
}

void QueryIndex::refresh() {
    const uint64_t motionEpoch = m_world.motionEpoch(), membership = m_world.membershipEpoch();
    if (m_indexEpoch != motionEpoch) {
        // Bodies, controllers or movers came or went: colliders of the index may move now.
        for (size_t slot = 0; slot < m_tree.slotCount(); ++slot)
            if (Collider* c = m_tree.at(static_cast<int>(slot)); c && m_world.motionOf(*c) != Motion::Static)
                unindex(*c);
        m_indexEpoch = motionEpoch;
    }
    if (m_loose.size() <= kLooseStaticLimit ||
        (m_looseCheckedMembership == membership && m_looseCheckedEpoch == motionEpoch))
        return;
    m_looseCheckedMembership = membership;
    m_looseCheckedEpoch = motionEpoch;
    size_t staticLoose = 0;
    for (Collider* c : m_loose)
        if (c->state()->object && m_world.motionOf(*c) == Motion::Static) ++staticLoose;
    if (staticLoose > kLooseStaticLimit) rebuild();
}

size_t QueryIndex::indexedCount() {
    refresh();
    return m_world.colliderCount() - m_loose.size();
}

} // namespace sneak
