#pragma once
// A flat bounding-box tree over the colliders that stay put, for the world's queries.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sneak {

class Collider;

/// The level's walls, floors and furniture in one bounding-box tree, built once when a scene is
/// ready: nodes in one array in depth-first order, each a box and two indices (32 bytes), the
/// leaves' colliders in another. Rays walk it nearest node first and stop at the nearest hit so
/// far; box look-ups touch only the nodes they overlap. Entries are never moved: a collider that
/// moves, changes or leaves is taken out (its slot is emptied) and the world keeps it elsewhere
/// until the next build.
class StaticIndex {
public:
    /// A ray prepared for slab tests against boxes (also used on boxes outside the tree).
    struct RaySlabs {
        btScalar origin[3];
        btScalar inverse[3];
        RaySlabs(const btVector3& from, const btVector3& dir) {
            for (int a = 0; a < 3; ++a) {
                origin[a] = from[a];
                // An axis the ray does not move along: a huge factor keeps the slab test exact
                // (a point between the planes gives an empty-free interval, one outside none).
                inverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
            }
        }
        /// True when the ray crosses the box [lo - pad, hi + pad] within [0, maxT]; `tEntry` is
        /// where it enters (0 when it starts inside).
        bool cross(const btScalar* lo, const btScalar* hi, btScalar pad, btScalar maxT, btScalar& tEntry) const {
            // Branch-free: the compiler keeps this in min/max instructions.
            const btScalar x0 = (lo[0] - pad - origin[0]) * inverse[0], x1 = (hi[0] + pad - origin[0]) * inverse[0];
            const btScalar y0 = (lo[1] - pad - origin[1]) * inverse[1], y1 = (hi[1] + pad - origin[1]) * inverse[1];
            const btScalar z0 = (lo[2] - pad - origin[2]) * inverse[2], z1 = (hi[2] + pad - origin[2]) * inverse[2];
            const btScalar enter =
                std::max(std::max(std::min(x0, x1), std::min(y0, y1)), std::max(std::min(z0, z1), btScalar(0)));
            const btScalar leave =
                std::min(std::min(std::max(x0, x1), std::max(y0, y1)), std::min(std::max(z0, z1), maxT));
            tEntry = enter;
            return enter <= leave;
        }
        bool cross(const btVector3& lo, const btVector3& hi, btScalar pad, btScalar maxT, btScalar& tEntry) const {
            return cross(lo.m_floats, hi.m_floats, pad, maxT, tEntry);
        }
    };

    struct Item {
        btVector3 min;
        btVector3 max;
        Collider* collider;
    };

    /// Builds the tree over `items` (their order is lost). Each item's slot is reported through
    /// `placed(collider, slot)`.
    template <class Placed> void build(std::vector<Item>& items, Placed&& placed) {
        buildTree(items);
        for (size_t i = 0; i < m_items.size(); ++i) placed(*m_items[i].collider, static_cast<int>(i));
    }
    void clear();
    /// Empties a slot: its collider is no longer returned.
    void remove(int slot) { m_items[static_cast<size_t>(slot)].collider = nullptr; }
    /// Slots in the tree, emptied ones included.
    size_t slotCount() const { return m_items.size(); }
    Collider* at(int slot) const { return m_items[static_cast<size_t>(slot)].collider; }

    /// Calls `visit(collider)` for every collider whose box touches [lo, hi].
    template <class Visit> void forEachInBox(const btVector3& lo, const btVector3& hi, Visit&& visit) const {
        if (m_nodes.empty()) return;
        int stack[kMaxDepth];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = m_nodes[static_cast<size_t>(stack[--top])];
            if (!(n.lo[0] <= hi.x() && n.hi[0] >= lo.x() && n.lo[1] <= hi.y() && n.hi[1] >= lo.y() &&
                  n.lo[2] <= hi.z() && n.hi[2] >= lo.z()))
                continue;
            if (n.count > 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    const Item& it = m_items[static_cast<size_t>(i)];
                    if (it.collider && it.min.x() <= hi.x() && it.max.x() >= lo.x() && it.min.y() <= hi.y() &&
                        it.max.y() >= lo.y() && it.min.z() <= hi.z() && it.max.z() >= lo.z())
                        visit(*it.collider);
                }
            } else {
                const int self = static_cast<int>(&n - m_nodes.data());
                stack[top++] = n.first;
                stack[top++] = self + 1;
            }
        }
    }

    /// Walks the colliders whose boxes, grown by `pad` on every side, the ray `from + t·dir`
    /// crosses for t in [0, maxT], nearest node first. `visit(collider, maxT)` returns the new
    /// reach (the distance of the nearest hit so far, or `maxT` unchanged): farther nodes are
    /// skipped. `dir` need not be unit; t is in units of `dir`.
    template <class Visit>
    void forEachOnRay(const btVector3& from, const btVector3& dir, btScalar maxT, btScalar pad, Visit&& visit) const {
        if (m_nodes.empty()) return;
        RaySlabs ray(from, dir);
        int stack[kMaxDepth];
        btScalar entry[kMaxDepth];
        int top = 0;
        btScalar t0;
        if (!ray.cross(m_nodes[0].lo, m_nodes[0].hi, pad, maxT, t0)) return;
        stack[top] = 0;
        entry[top++] = t0;
        while (top > 0) {
            --top;
            if (entry[top] > maxT) continue;
            const Node& n = m_nodes[static_cast<size_t>(stack[top])];
            if (n.count > 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    const Item& it = m_items[static_cast<size_t>(i)];
                    btScalar t;
                    if (it.collider && ray.cross(it.min, it.max, pad, maxT, t)) maxT = visit(*it.collider, maxT);
                }
                continue;
            }
            const int near = static_cast<int>(&n - m_nodes.data()) + 1;
            const int far = n.first;
            btScalar tNear = 0, tFar = 0;
            const bool hitNear = ray.cross(m_nodes[static_cast<size_t>(near)].lo, m_nodes[static_cast<size_t>(near)].hi,
                                           pad, maxT, tNear);
            const bool hitFar =
                ray.cross(m_nodes[static_cast<size_t>(far)].lo, m_nodes[static_cast<size_t>(far)].hi, pad, maxT, tFar);
            // The nearer child goes on top of the stack, so it is walked first.
            if (hitNear && hitFar) {
                const bool nearFirst = tNear <= tFar;
                stack[top] = nearFirst ? far : near;
                entry[top++] = nearFirst ? tFar : tNear;
                stack[top] = nearFirst ? near : far;
                entry[top++] = nearFirst ? tNear : tFar;
            } else if (hitNear) {
                stack[top] = near;
                entry[top++] = tNear;
            } else if (hitFar) {
                stack[top] = far;
                entry[top++] = tFar;
            }
        }
    }

private:
    /// Colliders per leaf: a few exact tests cost less than another level of boxes.
    static constexpr int kLeafSize = 4;
    /// Stack depth of a walk; the build keeps the tree shallower than this.
    static constexpr int kMaxDepth = 64;

    struct Node {
        btScalar lo[3];
        /// Leaf: first item. Inner node: its second child (the first follows the node).
        int32_t first;
        btScalar hi[3];
        /// Items of a leaf; 0 for an inner node.
        int32_t count;
    };

    void buildTree(std::vector<Item>& items);
    int buildNode(int begin, int end, int depth);
    /// Orders items [begin, end) into two groups and returns where the second starts.
    int splitItems(int begin, int end, const btVector3& centreLo, const btVector3& centreHi);

    std::vector<Node> m_nodes;
    std::vector<Item> m_items;
};

} // namespace sneak
