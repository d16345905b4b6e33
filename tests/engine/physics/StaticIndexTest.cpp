// The world's own index of static colliders against Bullet's broadphase: on seeded random levels,
// every ray, box look-up and sphere sweep must find what Bullet's own look-ups find.

#include "tests/engine/physics/PhysicsTestScene.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/ShapeQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace sneak::testing {
namespace {

/// Every collider behind a broadphase entry (a body's entry stands for all of its colliders).
void collidersOf(const btBroadphaseProxy* proxy, std::vector<Collider*>& out) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == static_cast<int>(ProxyTag::Collider)) {
        out.push_back(static_cast<Collider*>(object->getUserPointer()));
    } else if (object->getUserIndex() == static_cast<int>(ProxyTag::Body)) {
        auto* body = static_cast<Rigidbody*>(object->getUserPointer());
        for (Collider* c : body->state()->colliders) out.push_back(c);
    }
}

/// Bullet's answer to a box look-up: the colliders its broadphase finds, cut to those whose
/// bounds touch the box (as PhysicsWorld::collidersInBox promises).
std::set<Collider*> bulletInBox(PhysicsWorld& world, const btVector3& lo, const btVector3& hi, bool triggers) {
    struct Collect : btBroadphaseAabbCallback {
        std::vector<Collider*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            collidersOf(proxy, found);
            return true;
        }
    } collect;
    world.syncBroadphase();
    world.bulletWorld().getBroadphase()->aabbTest(lo, hi, collect);
    std::set<Collider*> out;
    for (Collider* c : collect.found) {
        const ColliderState& s = *c->state();
        if ((triggers || !c->isTrigger()) && aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) out.insert(c);
    }
    return out;
}

/// Bullet's answer to a ray: every collider its broadphase puts on the ray, each tested exactly;
/// the nearest. Returns the distance, or a negative number for no hit.
float bulletRay(PhysicsWorld& world, const btVector3& from, const btVector3& dir, float length, Collider*& hit) {
    struct Collect : btBroadphaseRayCallback {
        std::vector<Collider*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            collidersOf(proxy, found);
            return true;
        }
    } collect;
    for (int i = 0; i < 3; ++i) collect.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[i];
    for (int i = 0; i < 3; ++i) collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0;
    collect.m_lambda_max = length;
    world.syncBroadphase();
    world.bulletWorld().getBroadphase()->rayTest(from, from + dir * length, collect);
    float best = -1.0f;
    hit = nullptr;
    for (Collider* c : collect.found) {
        if (c->isTrigger()) continue;
        btScalar t;
        btVector3 n;
        if (rayShape(c->state()->world, from, dir, length, t, n) && (best < 0 || t < best)) {
            best = t;
            hit = c;
        }
    }
    return best;
}

/// Bullet's own sphere sweep over its whole world (broadphase and convex casts). Returns the
/// distance the centre travels, or a negative number for no hit.
float bulletSphereCast(PhysicsWorld& world, const btVector3& from, float radius, const btVector3& dir, float length,
                       const btCollisionObject*& hit) {
    btSphereShape sphere(radius);
    const btVector3 to = from + dir * length;
    btCollisionWorld::ClosestConvexResultCallback closest(from, to);
    world.syncBroadphase();
    world.bulletWorld().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), closest);
    hit = closest.m_hitCollisionObject;
    return closest.hasHit() ? closest.m_closestHitFraction * length : -1.0f;
}

struct Level {
    /// Colliders built before the scene is ready (they go into the index).
    int staticBoxes;
    /// Colliders added after, and static boxes moved after (the loose list).
    int lateBoxes;
    int movedBoxes;
    /// Static boxes destroyed after the index was built (emptied slots).
    int removedBoxes;
    bool withBody;
};

class StaticIndexTest : public ::testing::TestWithParam<Level> {};

TEST_P(StaticIndexTest, FindsWhatBulletsBroadphaseFinds) {
    const Level level = GetParam();
    SceneFixture f;
    Scene& scene = f.scene();
    PhysicsWorld& physics = *f.engine().service<PhysicsWorld>();
    std::mt19937 rng(1234u + static_cast<unsigned>(level.staticBoxes + level.lateBoxes));
    std::uniform_real_distribution<float> across(-18.0f, 18.0f), up(0.0f, 4.0f), size(0.1f, 3.0f), unit(0.0f, 1.0f);
    auto randomRotation = [&] {
        // A third upright boxes turned about y, a third tilted, a third unturned.
        const float pick = unit(rng);
        if (pick < 0.33f) return fromEuler(0.0f, 360.0f * unit(rng), 0.0f);
        if (pick < 0.66f) return fromEuler(360.0f * unit(rng), 360.0f * unit(rng), 360.0f * unit(rng));
        return identityQuat();
    };
    auto addRandom = [&](const std::string& name) -> GameObject& {
        const float kind = unit(rng);
        const Vec3 at(across(rng), up(rng), across(rng));
        if (kind < 0.7f) {
            GameObject& o = addBox(scene, name, at, {size(rng), size(rng), size(rng)}, unit(rng) < 0.1f);
            o.transform().setRotation(randomRotation());
            return o;
        }
        GameObject& o = scene.createObject(name);
        o.transform().setPositionAndRotation(at, randomRotation());
        if (kind < 0.85f) {
            o.addComponent<SphereCollider>().setRadius(0.2f + 0.5f * unit(rng));
        } else {
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.setRadius(0.2f + 0.3f * unit(rng));
            capsule.setHeight(1.0f + 2.0f * unit(rng));
        }
        return o;
    };

    addFloor(scene);
    std::vector<GameObject*> statics;
    for (int i = 0; i < level.staticBoxes; ++i) statics.push_back(&addRandom("Static" + std::to_string(i)));
    GameObject& walker = scene.createObject("Walker");
    walker.transform().setPosition({2, 1, 2});
    walker.addComponent<CharacterController>();
    if (level.withBody) {
        GameObject& crate = addBox(scene, "Crate", {-3, 6, 1}, {1, 1, 1});
        crate.addComponent<Rigidbody>();
    }
    f.step();
    physics.sceneReady(scene);
    ASSERT_GE(physics.indexedColliderCount(), static_cast<size_t>(level.staticBoxes) / 2);

    for (int i = 0; i < level.lateBoxes; ++i) addRandom("Late" + std::to_string(i));
    for (int i = 0; i < level.movedBoxes; ++i)
        statics[static_cast<size_t>(i)]->transform().setPosition({across(rng), up(rng), across(rng)});
    for (int i = 0; i < level.removedBoxes; ++i)
        f.engine().destroy(statics[statics.size() - 1 - static_cast<size_t>(i)]);
    f.step(3);

    int rayHits = 0, boxFinds = 0, sweepHits = 0;
    for (int q = 0; q < 1500; ++q) {
        const btVector3 from(across(rng), up(rng), across(rng));
        btVector3 dir(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f);
        // Every tenth ray runs along an axis: the slab tests' flat case.
        if (q % 10 == 0) {
            dir = btVector3(0, 0, 0);
            dir[q / 10 % 3] = (q % 20 == 0) ? 1.0f : -1.0f;
        }
        if (dir.length() < 1e-3f) continue;
        // The world's queries normalise in glm: the reference takes the very same direction.
        const Vec3 asked = toVec3(dir);
        dir = toBt(asked / glm::length(asked));
        const float length = 0.5f + 30.0f * unit(rng);

        Collider* expected = nullptr;
        const float expectedT = bulletRay(physics, from, dir, length, expected);
        auto hit = physics.raycast(toVec3(from), asked, length, kAllLayers, QueryTriggers::Ignore);
        ASSERT_EQ(hit.has_value(), expected != nullptr) << "ray " << q;
        if (hit) {
            ++rayHits;
            EXPECT_FLOAT_EQ(hit->distance, expectedT) << "ray " << q;
            // Two colliders may meet the ray at the very same point; then either is right.
            if (hit->collider != expected) {
                btScalar t;
                btVector3 n;
                EXPECT_TRUE(rayShape(hit->collider->state()->world, from, dir, length, t, n) && t == expectedT)
                    << "ray " << q;
            }
        }

        const btVector3 half(size(rng), size(rng), size(rng));
        const bool triggers = q % 2 == 0;
        const std::set<Collider*> inBullet = bulletInBox(physics, from - half, from + half, triggers);
        std::vector<Collider*> found;
        physics.collidersInBox(toVec3(from - half), toVec3(from + half), found, triggers);
        const std::set<Collider*> inIndex(found.begin(), found.end());
        EXPECT_EQ(found.size(), inIndex.size()) << "box " << q << ": a collider came twice";
        EXPECT_EQ(inIndex, inBullet) << "box " << q;
        boxFinds += static_cast<int>(inIndex.size());

        if (q % 3 != 0) continue;
        const float radius = 0.1f + 0.4f * unit(rng);
        std::vector<Collider*> around;
        // Our sweep leaves out colliders it starts in; Bullet's does not: only clear starts.
        if (physics.overlapSphere(toVec3(from), radius * 1.05f, around, kAllLayers, QueryTriggers::Collide) > 0)
            continue;
        const btCollisionObject* bulletHit = nullptr;
        const float bulletT = bulletSphereCast(physics, from, radius, dir, length, bulletHit);
        auto sweep = physics.sphereCast(toVec3(from), radius, asked, length, kAllLayers, QueryTriggers::Ignore);
        ASSERT_EQ(sweep.has_value(), bulletHit != nullptr) << "sweep " << q;
        if (!sweep) continue;
        ++sweepHits;
        EXPECT_NEAR(sweep->distance, bulletT, 1e-3f) << "sweep " << q;
    }
    // The level is busy enough that the comparisons mean something.
    EXPECT_GT(rayHits, 400);
    EXPECT_GT(boxFinds, 500);
    EXPECT_GT(sweepHits, 100);
}

INSTANTIATE_TEST_SUITE_P(Levels, StaticIndexTest,
                         ::testing::Values(
                             // Everything in the index, no bodies (Bullet's entries follow only when asked).
                             Level{300, 0, 0, 0, false},
                             // Late, moved and removed colliders, a few: the loose list is walked one by one.
                             Level{300, 12, 10, 8, false},
                             // Many late ones: the index is built again; a body makes Bullet simulate.
                             Level{200, 120, 20, 10, true},
                             // A small level: a tree of a few nodes.
                             Level{6, 2, 1, 1, false}),
                         [](const ::testing::TestParamInfo<Level>& row) {
                             return "Static" + std::to_string(row.param.staticBoxes) + "Late" +
                                    std::to_string(row.param.lateBoxes) + (row.param.withBody ? "WithBody" : "");
                         });

} // namespace
} // namespace sneak::testing
