// Development views: the outline of every collider.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/DebugDraw.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

namespace sneak {

void PhysicsWorld::drawColliders(DebugDraw& draw, Color color) const {
    // Listed colliders have a state: addCollider creates it before listing them, and
    // removeCollider unlists them before dropping it.
    for (const Collider* c : m_colliders) {
        const WorldShape& w = c->state()->world;
        btVector3 lo = w.aabbMin, hi = w.aabbMax;
        if (w.kind == Collider::Kind::Box) {
            // The oriented box's twelve edges.
            btVector3 corner[8];
            // Bits 0, 1 and 2 of the corner number pick the sign along x, y and z: corner 5
            // (binary 101) is +x, -y, +z.
            for (int i = 0; i < 8; ++i) {
                btVector3 local((i & 1) ? w.halfExtents.x() : -w.halfExtents.x(),
                                (i & 2) ? w.halfExtents.y() : -w.halfExtents.y(),
                                (i & 4) ? w.halfExtents.z() : -w.halfExtents.z());
                corner[i] = w.pose * local;
            }
            // Corners whose numbers differ in one bit share an edge. Starting from the end with
            // the bit clear draws each edge once: corner 0 goes to 1, 2 and 4, corner 7 starts
            // none.
            for (int i = 0; i < 8; ++i)
                for (int bit = 1; bit < 8; bit <<= 1)
                    if (!(i & bit)) draw.line(toVec3(corner[i]), toVec3(corner[i | bit]), color);
            continue;
        }
        // Spheres and capsules: their bounding boxes.
        Vec3 a = toVec3(lo), b = toVec3(hi);
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1) {
                // Same corner numbering as for the box, with a clear bit taking the minimum and a
                // set bit the maximum.
                if (i & bit) continue;
                int j = i | bit;
                Vec3 p((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
                Vec3 q((j & 1) ? b.x : a.x, (j & 2) ? b.y : a.y, (j & 4) ? b.z : a.z);
                draw.line(p, q, color);
            }
    }
}

} // namespace sneak
