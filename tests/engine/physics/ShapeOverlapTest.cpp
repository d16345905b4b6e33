/*
 * Checks shapesOverlap in two ways: against a table of placements with known answers, and against
 * Bullet's closest-point distance on random shapes. The helpers build each shape twice from the
 * same numbers, once as a WorldShape for the code under test and once as a Bullet shape for the
 * reference. Every comparison goes through overlap(), which asks for both orders of the pair. The
 * random test accepts disagreement only inside a narrow band where Bullet's rounded boxes can
 * differ from sharp ones.
 */
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/ShapeQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace sneak {
namespace {

using Kind = Collider::Kind;

/// Bullet rounds a box's edges by its margin, as the world builds it; spheres and capsules it
/// holds exactly. [Units: m]
btScalar boxMargin(const btVector3& half) { return btMin(btScalar(0.04), half[half.minAxis()] * btScalar(0.5)); }

/// A shape and the Bullet shape the world would build for it.
struct Placed {
    WorldShape world;
    // Owned through the base class, since the concrete type depends on the kind. This makes Placed
    // movable but not copyable.
    std::unique_ptr<btConvexShape> bullet;
    // Stays 0 for spheres and capsules; the random test adds up both margins to get its tolerance.
    btScalar margin = 0;
};

Placed box(btVector3 centre, btVector3 half, btQuaternion rotation = btQuaternion::getIdentity()) {
    Placed p;
    p.world.kind = Kind::Box;
    p.world.pose = btTransform(rotation, centre);
    p.world.halfExtents = half;
    auto shape = std::make_unique<btBoxShape>(half);
    p.margin = boxMargin(half);
    // Bullet keeps the box's outer size when the margin changes and shrinks the core inside it, so
    // the faces stay put while edges and corners are rounded off. With half extents of 0.5 the
    // margin is 0.04; with a smallest one of 0.05 it drops to 0.025.
    shape->setMargin(p.margin);
    p.bullet = std::move(shape);
    return p;
}

Placed sphere(btVector3 centre, btScalar radius) {
    Placed p;
    p.world.kind = Kind::Sphere;
    p.world.pose = btTransform(btQuaternion::getIdentity(), centre);
    p.world.radius = radius;
    p.bullet = std::make_unique<btSphereShape>(radius);
    return p;
}

Placed capsule(btVector3 centre, btScalar radius, btScalar halfSegment, int axis,
               btQuaternion rotation = btQuaternion::getIdentity()) {
    Placed p;
    p.world.kind = Kind::Capsule;
    p.world.pose = btTransform(rotation, centre);
    p.world.radius = radius;
    p.world.halfSegment = halfSegment;
    p.world.axis = axis;
    // Bullet's capsule height is the distance between the centres of the two caps, without the
    // caps themselves, hence twice the half segment. The whole capsule is 2 * (halfSegment +
    // radius) long.
    if (axis == 0)
        p.bullet = std::make_unique<btCapsuleShapeX>(radius, 2 * halfSegment);
    else if (axis == 1)
        p.bullet = std::make_unique<btCapsuleShape>(radius, 2 * halfSegment);
    else
        p.bullet = std::make_unique<btCapsuleShapeZ>(radius, 2 * halfSegment);
    return p;
}

bool overlap(const Placed& a, const Placed& b) {
    std::optional<bool> ab = shapesOverlap(a.world, b.world);
    std::optional<bool> ba = shapesOverlap(b.world, a.world);
    EXPECT_TRUE(ab.has_value());
    // Comparing the optionals also catches the case where one order has an answer and the other
    // has none.
    EXPECT_EQ(ab, ba) << "the answer depends on the order of the pair";
    return ab.value_or(false);
}

// Half the diagonal of a unit square, about 0.7071: how far a unit box reaches towards an edge
// once it is turned by 45 degrees.
const btScalar kS2 = std::sqrt(btScalar(2)) / 2;

TEST(ShapeOverlapTest, AnswersTheGeometryOfEachPairOfShapes) {
    const btQuaternion aboutZ(btVector3(0, 0, 1), SIMD_PI / 4), aboutX(btVector3(1, 0, 0), SIMD_PI / 4);
    const btVector3 unit(0.5f, 0.5f, 0.5f);
    struct Case {
        const char* what;
        Placed a, b;
        bool overlaps;
    };
    const btScalar gap = 0.01f;
    // Distances are built from the touching position plus or minus the gap. Two capsules end to
    // end touch at 2 * (0.6 + 0.35) = 1.9, and crossed box edges at 2 * 0.7071. The sphere off the
    // corner is 0.2 away on each axis, less than its radius of 0.3, yet the corner itself is 0.2 *
    // sqrt(3) = 0.346 away, so a test by axes alone would wrongly report an overlap.
    Case cases[] = {
        {"boxes face to face, 1 cm apart", box({0, 0, 0}, unit), box({1 + gap, 0, 0}, unit), false},
        {"boxes face to face, 1 cm into each other", box({0, 0, 0}, unit), box({1 - gap, 0, 0}, unit), true},
        // Only the cross product of the two edges (the y axis) separates these.
        {"crossed edges 1 cm apart", box({0, 0, 0}, unit, aboutZ), box({0, 2 * kS2 + gap, 0}, unit, aboutX), false},
        {"crossed edges 1 cm into each other", box({0, 0, 0}, unit, aboutZ), box({0, 2 * kS2 - gap, 0}, unit, aboutX),
         true},
        {"a box inside a box", box({0, 0, 0}, unit), box({0.1f, 0, 0}, {0.1f, 0.1f, 0.1f}, aboutX), true},
        {"a sphere off a box's corner", box({0, 0, 0}, unit), sphere({0.5f + 0.2f, 0.5f + 0.2f, 0.5f + 0.2f}, 0.3f),
         false},
        {"a sphere into a box's face", box({0, 0, 0}, unit), sphere({0.75f, 0.3f, 0}, 0.3f), true},
        {"a sphere inside a box", box({0, 0, 0}, unit), sphere({0.1f, 0, 0}, 0.1f), true},
        {"a capsule lying past a box's edge", box({0, 0, 0}, unit, aboutZ),
         capsule({0, kS2 + 0.3f + gap, 0}, 0.3f, 2, 2), false},
        {"a capsule lying on a box's edge", box({0, 0, 0}, unit, aboutZ), capsule({0, kS2 + 0.3f - gap, 0}, 0.3f, 2, 2),
         true},
        {"a capsule through a box, its ends outside", box({0, 0, 0}, unit), capsule({0, 0, 0}, 0.05f, 3, 0), true},
        {"a capsule end over a box's top", box({0, 0, 0}, unit),
         capsule({0.3f, 0.5f + 0.4f + 0.3f + gap, 0}, 0.3f, 0.4f, 1), false},
        {"capsules crossed, 1 cm apart", capsule({0, 0, 0}, 0.3f, 1, 0), capsule({0, 0.6f + gap, 0}, 0.3f, 1, 2),
         false},
        {"capsules crossed, 1 cm into each other", capsule({0, 0, 0}, 0.3f, 1, 0),
         capsule({0, 0.6f - gap, 0}, 0.3f, 1, 2), true},
        {"capsules side by side", capsule({0, 0, 0}, 0.35f, 0.6f, 1), capsule({0.69f, 0.5f, 0}, 0.35f, 0.6f, 1), true},
        {"capsules end to end", capsule({0, 0, 0}, 0.35f, 0.6f, 1), capsule({0, 1.9f + gap, 0}, 0.35f, 0.6f, 1), false},
        {"spheres apart", sphere({0, 0, 0}, 0.5f), sphere({1 + gap, 0, 0}, 0.5f), false},
        {"spheres into each other", sphere({0, 0, 0}, 0.5f), sphere({1 - gap, 0, 0}, 0.5f), true},
        {"a sphere by a capsule's cap", capsule({0, 0, 0}, 0.3f, 0.6f, 1), sphere({0, 0.6f + 0.5f + gap, 0}, 0.2f),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(overlap(c.a, c.b), c.overlaps) << c.what;
}

/// A small deterministic generator (the standard distributions differ between libraries).
struct Dice {
    // The whole state of the generator; each draw advances it, so adding or removing a draw
    // changes all the shapes that follow.
    uint64_t s;
    btScalar next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 24 bits, as the low bits of such a generator repeat after short periods.
        // 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        return btScalar((s >> 40) & 0xffffff) / btScalar(0x1000000);
    }
    btScalar in(btScalar lo, btScalar hi) { return lo + (hi - lo) * next(); }
    btQuaternion rotation() {
        btQuaternion q(in(-1, 1), in(-1, 1), in(-1, 1), in(-1, 1));
        // A quaternion shorter than 0.01 is too close to zero to normalise reliably, so it becomes
        // no rotation.
        return q.length2() > btScalar(1e-4) ? q.normalized() : btQuaternion::getIdentity();
    }
};

Placed randomShape(Dice& dice, int kind) {
    // Centres fall in a cube 2 wide while sizes go up to about 1, which makes both overlapping and
    // separate pairs common.
    const btVector3 centre(dice.in(-1, 1), dice.in(-1, 1), dice.in(-1, 1));
    // Every third shape keeps its rotation about the up axis only, as most level boxes do.
    const btQuaternion rotation =
        dice.next() < 0.33f ? btQuaternion(btVector3(0, 1, 0), dice.in(0, SIMD_2_PI)) : dice.rotation();
    // The rotation has been drawn by now even for a sphere, which makes no use of it. The kinds
    // follow the order of the names table in the test below.
    switch (kind) {
    case 0: return box(centre, btVector3(dice.in(0.05f, 1), dice.in(0.05f, 1), dice.in(0.05f, 1)), rotation);
    case 1: return sphere(centre, dice.in(0.05f, 0.8f));
    default:
        // The draw is below 1, so three times it truncates to 0, 1 or 2, one of the three axes.
        return capsule(centre, dice.in(0.05f, 0.5f), dice.in(0, 1), static_cast<int>(dice.next() * 3) % 3, rotation);
    }
}

TEST(ShapeOverlapTest, AgreesWithBulletOnRandomShapesBeyondItsRounding) {
    // Bullet answers by closest points of its own shapes: boxes with edges rounded by their margin.
    // Where a pair is clear of that rounding and of rounding error, both must give one answer.
    constexpr btScalar kNumeric = btScalar(1e-3);
    Dice dice{20261230};
    const char* names[] = {"box", "sphere", "capsule"};
    for (int ka = 0; ka < 3; ++ka) {
        // Starting at ka gives each of the six pairs of kinds once; the swapped order is covered
        // inside overlap().
        for (int kb = ka; kb < 3; ++kb) {
            int overlapping = 0, apart = 0, clear = 0;
            for (int n = 0; n < 2000; ++n) {
                Placed a = randomShape(dice, ka), b = randomShape(dice, kb);
                ConvexContact contact;
                // The contact distance is negative when the shapes are into each other, and its
                // size is then the depth.
                ASSERT_TRUE(convexContact(*a.bullet, a.world.pose, *b.bullet, b.world.pose, contact));
                const bool exact = overlap(a, b);
                // For two large boxes this is 0.04 + 0.04 + 0.001 = 0.081; for pairs without a box
                // just the numeric part remains.
                const btScalar rounding = a.margin + b.margin + kNumeric;
                (exact ? overlapping : apart)++;
                if (contact.distance < -kNumeric || contact.distance > rounding) ++clear;
                if (exact) {
                    // Bullet's rounded box lies within the sharp one, so shapes that truly overlap
                    // near a corner may still show a small positive distance, up to the sum of the
                    // margins.
                    EXPECT_LT(contact.distance, rounding) << names[ka] << "-" << names[kb] << " case " << n;
                } else {
                    // The rounding cannot work the other way: if the sharp shapes are apart, the
                    // rounded ones inside them are too. Only numeric error is allowed here, not
                    // the margins.
                    EXPECT_GT(contact.distance, -kNumeric) << names[ka] << "-" << names[kb] << " case " << n;
                }
            }
            // The table is a real comparison: both answers come up often, mostly clear of the band.
            EXPECT_GT(overlapping, 300) << names[ka] << "-" << names[kb];
            EXPECT_GT(apart, 300) << names[ka] << "-" << names[kb];
            // At most 199 of the 2000 pairs may fall inside the band, where either answer passes.
            // If the ranges in randomShape change, these three counts show whether the comparison
            // still tests enough.
            EXPECT_GT(clear, 1800) << names[ka] << "-" << names[kb];
        }
    }
}

} // namespace
} // namespace sneak
