#pragma once
// Where the world's queries find colliders: the colliders that stay put in a bounding-box tree
// (StaticIndex), every other live collider in a loose list, looked at one by one or, when that
// list is long, found through Bullet's broadphase. Used inside engine/physics only.

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"
#include "engine/physics/StaticIndex.h"

#include <cstdint>
#include <vector>

namespace sneak {

class QueryIndex {
public:
    /// The index of `world`'s live colliders.
    explicit QueryIndex(const PhysicsWorld& world) : m_world(world) {}
    QueryIndex(const QueryIndex&) = delete;
    QueryIndex& operator=(const QueryIndex&) = delete;

    /// A live collider joins the queries (in the loose list until the next rebuild).
    void add(Collider& collider);
    /// Takes the collider out of the tree or the loose list, wherever it is.
    void remove(Collider& collider);
    /// Moves an indexed collider to the loose list (it moved or changed); others stay as they are.
    void unindex(Collider& collider);
    /// Puts every live collider that stays put (and has its own broadphase entry) in the tree,
    /// the rest in the loose list. A scene that is ready calls it.
    void rebuild();
    /// Live colliders in the tree (the rest are looked at one by one), for tests.
    size_t indexedCount();

    /// Calls `visit(collider)` for every live collider whose bounds touch [lo, hi].
    /// Queries bring the index up to date first (colliders that started to move leave the tree).
    template <class F> void box(const btVector3& lo, const btVector3& hi, F&& visit);
    /// Calls `visit(collider, reach)` for the live colliders whose bounds, grown by `pad`, the ray
    /// `from + t·dir` crosses for t in [0, length], the tree's nearest first. `visit` returns the
    /// new reach (the distance of the nearest hit so far): the tree skips what lies beyond it.
    template <class F> void ray(const btVector3& from, const btVector3& dir, btScalar length, btScalar pad, F&& visit);

private:
    /// Loose colliders looked at one by one; past this many, Bullet's broadphase finds the ones
    /// near a query.
    static constexpr size_t kLooseLinearLimit = 48;

    /// Calls `visit(collider)` for every collider behind a broadphase entry.
    template <class F> static void forEachColliderOf(const btBroadphaseProxy* proxy, F&& visit);
    template <class F> struct RayVisitor;

    /// Takes colliders that started to move out of the tree; rebuilds it when many static
    /// colliders wait in the loose list.
    void refresh();

    const PhysicsWorld& m_world;
    StaticIndex m_tree;
    std::vector<Collider*> m_loose;
    /// The world's motion epoch the tree was checked at, and the membership and motion epochs
    /// the loose list was last counted at.
    uint64_t m_indexEpoch = 0;
    uint64_t m_looseCheckedMembership = 0;
    uint64_t m_looseCheckedEpoch = 0;
};

template <class F> void QueryIndex::forEachColliderOf(const btBroadphaseProxy* proxy, F&& visit) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == static_cast<int>(ProxyTag::Collider)) {
        visit(*static_cast<Collider*>(object->getUserPointer()));
    } else if (object->getUserIndex() == static_cast<int>(ProxyTag::Body)) {
        auto* body = static_cast<Rigidbody*>(object->getUserPointer());
        if (body->state())
            for (Collider* c : body->state()->colliders) visit(*c);
    }
}

template <class F> struct QueryIndex::RayVisitor : btBroadphaseRayCallback {
    F visit;
    explicit RayVisitor(F f, const btVector3& dir, btScalar length) : visit(std::move(f)) {
        for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        forEachColliderOf(proxy, visit);
        return true;
    }
};

template <class F> void QueryIndex::box(const btVector3& lo, const btVector3& hi, F&& visit) {
    refresh();
    m_tree.forEachInBox(lo, hi, visit);
    if (m_loose.size() <= kLooseLinearLimit) {
        for (Collider* c : m_loose) {
            const ColliderState& s = *c->state();
            if (aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) visit(*c);
        }
        return;
    }
    struct Collect : btBroadphaseAabbCallback {
        F* visit;
        btVector3 lo, hi;
        bool process(const btBroadphaseProxy* proxy) override {
            forEachColliderOf(proxy, [this](Collider& c) {
                const ColliderState& s = *c.state();
                if (s.indexSlot < 0 && aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) (*visit)(c);
            });
            return true;
        }
    } collect;
    collect.visit = &visit;
    collect.lo = lo;
    collect.hi = hi;
    m_world.syncedBroadphase().aabbTest(lo, hi, collect);
}

template <class F>
void QueryIndex::ray(const btVector3& from, const btVector3& dir, btScalar length, btScalar pad, F&& visit) {
    refresh();
    btScalar reach = length;
    m_tree.forEachOnRay(from, dir, reach, pad, [&](Collider& c, btScalar r) { return reach = visit(c, r); });
    if (m_loose.size() <= kLooseLinearLimit) {
        const StaticIndex::RaySlabs slabs(from, dir);
        for (Collider* c : m_loose) {
            const ColliderState& s = *c->state();
            btScalar entry;
            if (slabs.cross(s.world.aabbMin, s.world.aabbMax, pad, reach, entry)) reach = visit(*c, reach);
        }
        return;
    }
    btBroadphaseInterface& broadphase = m_world.syncedBroadphase();
    auto loose = [&](Collider& c) {
        if (c.state()->indexSlot < 0) reach = visit(c, reach);
    };
    RayVisitor<decltype(loose)> cb(loose, dir, length);
    const btVector3 grow(pad, pad, pad);
    broadphase.rayTest(from, from + dir * length, cb, -grow, grow);
}

} // namespace sneak
