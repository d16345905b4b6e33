#include "engine/physics/StaticIndex.h"

#include <algorithm>

namespace sneak {

void StaticIndex::clear() {
    m_nodes.clear();
    m_items.clear();
}

void StaticIndex::buildTree(std::vector<Item>& items) {
    m_items.swap(items);
    items.clear();
    m_nodes.clear();
    if (m_items.empty()) return;
    // A balanced tree of n items has about n / kLeafSize · 2 nodes.
    m_nodes.reserve(m_items.size() / kLeafSize * 2 + 2);
    buildNode(0, static_cast<int>(m_items.size()), 0);
}

namespace {

/// Half the surface of a box: what the chance of a ray or a box look-up meeting it grows with.
btScalar halfArea(const btVector3& lo, const btVector3& hi) {
    const btVector3 d = hi - lo;
    return d.x() * d.y() + d.y() * d.z() + d.z() * d.x();
}

} // namespace

int StaticIndex::splitItems(int begin, int end, const btVector3& centreLo, const btVector3& centreHi) {
    // Binned surface-area split: of the planes between kBins slices of the centres' spread on
    // the axis they spread most on, the one with the least (area × items) on its two sides. A
    // level's long walls and its floor would make a plain median split's children overlap nearly
    // everywhere. (All three axes cost three times the build and won little on levels.)
    constexpr int kBins = 8;
    struct Bin {
        btVector3 lo{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
        btVector3 hi{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
        int count = 0;
    };
    auto binOf = [&](const Item& it, int axis, btScalar scale) {
        const btScalar c = (it.min[axis] + it.max[axis]) * btScalar(0.5);
        return std::min(kBins - 1, static_cast<int>((c - centreLo[axis]) * scale));
    };
    btScalar bestCost = BT_LARGE_FLOAT;
    int bestAxis = -1, bestSplit = 0;
    {
        const int axis = (centreHi - centreLo).maxAxis();
        const btScalar extent = centreHi[axis] - centreLo[axis];
        if (!(extent > btScalar(1e-6))) return begin + (end - begin) / 2;
        const btScalar scale = kBins / extent;
        Bin bins[kBins];
        for (int i = begin; i < end; ++i) {
            const Item& it = m_items[static_cast<size_t>(i)];
            Bin& b = bins[binOf(it, axis, scale)];
            b.lo.setMin(it.min);
            b.hi.setMax(it.max);
            ++b.count;
        }
        // Cost of everything right of each plane, then sweep from the left.
        btScalar rightCost[kBins];
        Bin right;
        for (int k = kBins - 1; k > 0; --k) {
            right.lo.setMin(bins[k].lo);
            right.hi.setMax(bins[k].hi);
            right.count += bins[k].count;
            rightCost[k] = right.count ? halfArea(right.lo, right.hi) * static_cast<btScalar>(right.count) : 0;
        }
        Bin left;
        for (int k = 1; k < kBins; ++k) {
            left.lo.setMin(bins[k - 1].lo);
            left.hi.setMax(bins[k - 1].hi);
            left.count += bins[k - 1].count;
            if (left.count == 0 || left.count == end - begin) continue;
            const btScalar cost = halfArea(left.lo, left.hi) * static_cast<btScalar>(left.count) + rightCost[k];
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = axis;
                bestSplit = k;
            }
        }
    }
    const int mid = begin + (end - begin) / 2;
    if (bestAxis < 0) {
        // Every centre in one place: halve the list.
        return mid;
    }
    const btScalar scale = kBins / (centreHi[bestAxis] - centreLo[bestAxis]);
    auto split = std::partition(m_items.begin() + begin, m_items.begin() + end,
                                [&](const Item& it) { return binOf(it, bestAxis, scale) < bestSplit; });
    return static_cast<int>(split - m_items.begin());
}

int StaticIndex::buildNode(int begin, int end, int depth) {
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.push_back(Node{});
    btVector3 lo = m_items[static_cast<size_t>(begin)].min, hi = m_items[static_cast<size_t>(begin)].max;
    btVector3 centreLo = (lo + hi) * btScalar(0.5), centreHi = centreLo;
    for (int i = begin + 1; i < end; ++i) {
        const Item& it = m_items[static_cast<size_t>(i)];
        lo.setMin(it.min);
        hi.setMax(it.max);
        const btVector3 c = (it.min + it.max) * btScalar(0.5);
        centreLo.setMin(c);
        centreHi.setMax(c);
    }
    for (int a = 0; a < 3; ++a) {
        m_nodes[static_cast<size_t>(index)].lo[a] = lo[a];
        m_nodes[static_cast<size_t>(index)].hi[a] = hi[a];
    }
    // Walks keep a stack as deep as the tree: a branch that gets too deep (only very uneven
    // splits do that) ends in one larger leaf.
    if (end - begin <= kLeafSize || depth + 2 >= kMaxDepth) {
        m_nodes[static_cast<size_t>(index)].first = begin;
        m_nodes[static_cast<size_t>(index)].count = end - begin;
        return index;
    }
    const int mid = splitItems(begin, end, centreLo, centreHi);
    buildNode(begin, mid, depth + 1);
    const int second = buildNode(mid, end, depth + 1);
    m_nodes[static_cast<size_t>(index)].first = second;
    m_nodes[static_cast<size_t>(index)].count = 0;
    return index;
}

} // namespace sneak
