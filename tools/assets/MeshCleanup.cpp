#include "tools/assets/MeshCleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace sneak::assets {

namespace {

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float length(const Point& a) { return std::sqrt(dot(a, a)); }

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

struct CellHash {
    size_t operator()(const std::array<int64_t, 3>& k) const {
        return static_cast<size_t>(k[0] * 73856093 ^ k[1] * 19349663 ^ k[2] * 83492791);
    }
};

// Share of a patch's edges that may be open while it still counts as closed.
constexpr float kMostlyClosed = 0.05f;

struct EdgeUse {
    uint64_t key;
    uint32_t triangle;
    bool forward; // runs from the smaller position id to the larger
};

} // namespace

CleanMesh cleanUp(const std::vector<SoupTriangle>& soup, float weld, float creaseDegrees, bool dropTwins) {
    // Weld: one position id per cell of `weld`; the first corner in a cell gives its position,
    // so welded corners are bit-identical (the simplifier tells seams by equal positions).
    std::unordered_map<std::array<int64_t, 3>, uint32_t, CellHash> cellIds;
    std::vector<Point> positions;
    std::vector<std::array<uint32_t, 3>> ids;
    std::vector<SoupTriangle> tris;
    std::map<std::array<uint32_t, 3>, uint32_t> seenCorners;
    std::vector<char> twin(soup.size(), 0);
    Point lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const SoupTriangle& t : soup)
        for (const Point& p : t.p)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
    const Point middle{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    for (const SoupTriangle& t : soup) {
        std::array<uint32_t, 3> id{};
        for (int c = 0; c < 3; ++c) {
            std::array<int64_t, 3> cell;
            for (int k = 0; k < 3; ++k) cell[static_cast<size_t>(k)] = std::llround(t.p[c][k] / weld);
            auto [it, added] = cellIds.emplace(cell, static_cast<uint32_t>(positions.size()));
            if (added) positions.push_back(t.p[c]);
            id[static_cast<size_t>(c)] = it->second;
        }
        if (id[0] == id[1] || id[1] == id[2] || id[0] == id[2]) continue;
        const Point n = cross(sub(positions[id[1]], positions[id[0]]), sub(positions[id[2]], positions[id[0]]));
        if (!(length(n) > 0)) continue;
        SoupTriangle w = t;
        for (int c = 0; c < 3; ++c) w.p[c] = positions[id[static_cast<size_t>(c)]];
        if (dropTwins) {
            // Some authors make a panel two-sided by laying a reversed copy on it. The pair fight
            // for the same pixels and join into a patch of no volume that winds half its faces
            // inside out. One copy is kept, as a two-sided sheet of its own, the one facing away
            // from the model's middle (lit and shadowed as the outside of the piece it is on).
            std::array<uint32_t, 3> corners = id;
            std::sort(corners.begin(), corners.end());
            auto [first, isNew] = seenCorners.emplace(corners, static_cast<uint32_t>(tris.size()));
            if (!isNew) {
                const uint32_t kept = first->second;
                twin[kept] = 1;
                if (dot(n, sub(w.p[0], middle)) > 0) {
                    tris[kept] = w;
                    ids[kept] = id;
                }
                continue;
            }
        }
        tris.push_back(w);
        ids.push_back(id);
    }
    const size_t count = tris.size();

    // Edges: a manifold edge joins exactly two faces; an open or many-faced edge opens its patch.
    std::vector<EdgeUse> uses;
    uses.reserve(count * 3);
    std::vector<char> opensPatch(count, 0);
    for (size_t t = 0; t < count; ++t) {
        if (twin[t]) {
            opensPatch[t] = 3; // a sheet by itself
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const uint32_t a = ids[t][static_cast<size_t>(c)], b = ids[t][static_cast<size_t>((c + 1) % 3)];
            uses.push_back(
                {static_cast<uint64_t>(std::min(a, b)) << 32 | std::max(a, b), static_cast<uint32_t>(t), a < b});
        }
    }
    std::sort(uses.begin(), uses.end(), [](const EdgeUse& x, const EdgeUse& y) {
        return x.key != y.key ? x.key < y.key : x.triangle < y.triangle;
    });
    std::vector<std::vector<std::pair<uint32_t, bool>>> neighbours(count); // (face, winds the same way)
    for (size_t i = 0; i < uses.size();) {
        size_t j = i;
        while (j < uses.size() && uses[j].key == uses[i].key) ++j;
        if (j - i == 2) {
            const EdgeUse &x = uses[i], &y = uses[i + 1];
            neighbours[x.triangle].push_back({y.triangle, x.forward == y.forward});
            neighbours[y.triangle].push_back({x.triangle, x.forward == y.forward});
        } else
            for (size_t k = i; k < j; ++k) ++opensPatch[uses[k].triangle];
        i = j;
    }

    // Patches: faces joined by manifold edges, each wound like its first face.
    std::vector<int> patch(count, -1);
    std::vector<char> flip(count, 0);
    std::vector<std::vector<uint32_t>> patches;
    for (size_t seed = 0; seed < count; ++seed) {
        if (patch[seed] >= 0) continue;
        const int id = static_cast<int>(patches.size());
        patches.emplace_back();
        std::vector<uint32_t>& members = patches.back();
        patch[seed] = id;
        members.push_back(static_cast<uint32_t>(seed));
        for (size_t at = 0; at < members.size(); ++at) {
            const uint32_t t = members[at];
            for (auto [o, same] : neighbours[t]) {
                if (patch[o] >= 0) continue;
                patch[o] = id;
                flip[o] = static_cast<char>(flip[t] ^ (same ? 1 : 0));
                members.push_back(o);
            }
        }
    }
    std::vector<char> open(patches.size(), 0);
    for (size_t p = 0; p < patches.size(); ++p) {
        size_t openEdges = 0;
        double volume = 0, flippedArea = 0, keptArea = 0;
        for (uint32_t t : patches[p]) {
            openEdges += static_cast<size_t>(opensPatch[t]);
            Point a = tris[t].p[0], b = tris[t].p[1], c = tris[t].p[2];
            if (flip[t]) std::swap(b, c);
            volume += dot(a, cross(b, c));
            (flip[t] ? flippedArea : keptArea) += length(cross(sub(b, a), sub(c, a)));
        }
        // A patch with a few open edges (a cushion whose seam the author left open, a box with a
        // gap) still has an outside, and is drawn one-sided; sheets and cards are two-sided.
        const bool isOpen =
            static_cast<float>(openEdges) > kMostlyClosed * 3.0f * static_cast<float>(patches[p].size());
        open[p] = isOpen;
        // A closed patch faces out (positive volume); an open one keeps most of its author's winding.
        const bool turn = isOpen ? flippedArea > keptArea : volume < 0;
        if (turn)
            for (uint32_t t : patches[p]) flip[t] ^= 1;
    }
    for (size_t t = 0; t < count; ++t)
        if (flip[t]) {
            std::swap(tris[t].p[1], tris[t].p[2]);
            std::swap(tris[t].uv[1], tris[t].uv[2]);
            std::swap(ids[t][1], ids[t][2]);
        }

    // Normals per corner: the faces at the corner's position on the same kind of patch that bend
    // by less than the crease, each weighted by its angle at that position.
    std::vector<Point> faceNormal(count);
    std::vector<std::array<float, 3>> cornerAngle(count);
    for (size_t t = 0; t < count; ++t) {
        const Point n = cross(sub(tris[t].p[1], tris[t].p[0]), sub(tris[t].p[2], tris[t].p[0]));
        const float len = length(n);
        faceNormal[t] = {n[0] / len, n[1] / len, n[2] / len};
        for (int c = 0; c < 3; ++c) {
            Point e1 = sub(tris[t].p[(c + 1) % 3], tris[t].p[c]), e2 = sub(tris[t].p[(c + 2) % 3], tris[t].p[c]);
            const float l = length(e1) * length(e2);
            cornerAngle[t][static_cast<size_t>(c)] = l > 0 ? std::acos(std::clamp(dot(e1, e2) / l, -1.0f, 1.0f)) : 0;
        }
    }
    std::vector<uint32_t> firstAt(positions.size() + 1, 0), facesAt(count * 3);
    for (size_t t = 0; t < count; ++t)
        for (uint32_t id : ids[t]) ++firstAt[id + 1];
    for (size_t i = 1; i < firstAt.size(); ++i) firstAt[i] += firstAt[i - 1];
    {
        std::vector<uint32_t> fill(firstAt.begin(), firstAt.end() - 1);
        for (size_t t = 0; t < count; ++t)
            for (int c = 0; c < 3; ++c)
                facesAt[fill[ids[t][static_cast<size_t>(c)]]++] = static_cast<uint32_t>(t * 3 + c);
    }
    const float creaseCos = std::cos(creaseDegrees * 3.14159265358979f / 180.0f);

    CleanMesh out;
    std::map<std::array<uint32_t, 9>, uint32_t> vertexOf;
    out.indices.reserve(count * 3);
    for (size_t t = 0; t < count; ++t) {
        const bool twoSided = open[static_cast<size_t>(patch[t])];
        for (int c = 0; c < 3; ++c) {
            const uint32_t id = ids[t][static_cast<size_t>(c)];
            Point n{0, 0, 0};
            for (uint32_t k = firstAt[id]; k < firstAt[id + 1]; ++k) {
                const uint32_t o = facesAt[k] / 3, oc = facesAt[k] % 3;
                if (static_cast<bool>(open[static_cast<size_t>(patch[o])]) != twoSided) continue;
                if (dot(faceNormal[o], faceNormal[t]) < creaseCos) continue;
                const float w = cornerAngle[o][oc];
                for (int k2 = 0; k2 < 3; ++k2) n[k2] += faceNormal[o][k2] * w;
            }
            float len = length(n);
            if (!(len > 0)) {
                n = faceNormal[t];
                len = 1;
            }
            CleanVertex v{};
            for (int k = 0; k < 3; ++k) {
                v.p[k] = tris[t].p[c][k];
                v.n[k] = n[k] / len;
            }
            v.uv[0] = tris[t].uv[c][0];
            v.uv[1] = tris[t].uv[c][1];
            v.material = tris[t].material;
            v.twoSided = twoSided;
            const std::array<uint32_t, 9> key{id,
                                              v.material,
                                              bitsOf(v.uv[0]),
                                              bitsOf(v.uv[1]),
                                              bitsOf(v.n[0]),
                                              bitsOf(v.n[1]),
                                              bitsOf(v.n[2]),
                                              twoSided ? 1u : 0u,
                                              0u};
            auto [it, added] = vertexOf.emplace(key, static_cast<uint32_t>(out.vertices.size()));
            if (added) out.vertices.push_back(v);
            out.indices.push_back(it->second);
        }
    }
    return out;
}

} // namespace sneak::assets
