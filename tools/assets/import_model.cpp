// Converts one furniture model (OBJ + MTL + textures, as Sweet Home 3D's libraries hold them) into
// the game's runtime form: a glTF 2.0 binary scaled to its real size with the pivot at the bottom
// centre, with up to three levels of detail, one primitive per texture (plus one for every plain
// material, coloured per vertex; open surfaces in two-sided ones of their own), and textures shrunk and stored as JPEG
// (or PNG where they carry alpha, as leaf cards do; such materials are alpha-tested). The output depends only on the
// input files and the arguments, byte for byte.
//
// The levels are simplified by geometric error, not to a triangle count: level k may move the
// surface by at most `--error` × {1, 4, 16} % of the model's longest side (the simplifier's own
// estimate). Corners that meet are welded first, patches are wound one way, open patches go to
// two-sided materials (glTF's doubleSided), and normals are split at a crease angle, so panels light evenly and edges
// stay sharp; texture and material seams stay where they are. Each level is then measured against the source by surface
// distance (see SurfaceDistance.h): it must lie within twice its error. A level that does not is simplified again with
// half the error, up to four times; a near level that still fails is not written (the tool exits 1), a coarser one is
// left out. The coarser levels cluster vertices (they may close small gaps and merge thin parts, within their bounds).
//
// The file keeps the near level as the scene's mesh; its node lists the coarser levels' nodes in
// the MSFT_lod extension and in its extras, "lodErrors", how far 95 % of each level's surface lies
// from the source in metres (what the renderer weighs against the pixels; the bound holds for the
// farthest point; see engine/render/GltfModelLoader.h).
//
// sneak_import_model --obj FILE --out FILE.glb --size W H D [--error PERCENT] [--texture PX]
//                    [--turn DEGREES] [--crease DEGREES] [--tone RRGGBB] [--drop-twins]
// sneak_import_model --obj FILE --verify FILE.glb --size W H D [--error PERCENT] [--turn DEGREES]
//   --size       the model's width (x), height (y) and depth (z) in metres (the catalog's)
//   --error      the near level's error in percent of the longest side (default 0.5)
//   --texture    longest side a texture keeps, in pixels (default 256)
//   --turn       turn about +y before sizing, in degrees (the front then faces +z)
//   --crease     faces meeting at more than this keep their own normals (default 45)
//   --tone RRGGBB  every texture is scaled, channel by channel, so its mean is this colour (its
//                grain kept): for a texture too dark to read under the game's light
//   --drop-twins drops a triangle laid on the same corners as another (a panel made two-sided
//                by a reversed copy, which would fight its twin for the pixels)
//   --most       where the near level keeps more triangles than this (before back faces), a
//                clustered one within the same bound takes its place (default 2000)
//   --verify     reads a written model as the game does and measures each level against the
//                source instead of writing; exits 1 when a level is out of its bound or a face's
//                normals point against its winding

#include "engine/render/GltfInclude.h"
#include "engine/render/GltfModelLoader.h"
#include "tools/assets/MeshCleanup.h"
#include "tools/assets/SurfaceDistance.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <meshoptimizer.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace sneak::assets;

// The levels' errors as multiples of the near level's.
constexpr float kLevelScale[] = {1.0f, 4.0f, 16.0f};
constexpr int kLevels = 3;
// A level's measured distance from the source may be at most this times its error.
constexpr float kBoundFactor = 2.0f;
// A coarser level is kept only when it drops at least a quarter of the finer one's triangles.
constexpr float kMostKept = 0.75f;
constexpr int kRetries = 4;
constexpr float kToolShare = 0.8f;

struct Options {
    std::string obj, out, verify;
    float size[3] = {1, 1, 1};
    float errorPercent = 0.5f;
    int texture = 256;
    float turn = 0;
    float crease = 45;
    size_t most = 2000;
    int tone = -1; // 0xRRGGBB, or none
    bool dropTwins = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--obj" && (v = next()))
            o.obj = v;
        else if (a == "--out" && (v = next()))
            o.out = v;
        else if (a == "--verify" && (v = next()))
            o.verify = v;
        else if (a == "--size" && i + 3 < argc) {
            for (float& s : o.size) s = std::strtof(argv[++i], nullptr);
        } else if (a == "--error" && (v = next()))
            o.errorPercent = std::strtof(v, nullptr);
        else if (a == "--texture" && (v = next()))
            o.texture = std::atoi(v);
        else if (a == "--turn" && (v = next()))
            o.turn = std::strtof(v, nullptr);
        else if (a == "--most" && (v = next()))
            o.most = std::strtoul(v, nullptr, 10);
        else if (a == "--crease" && (v = next()))
            o.crease = std::strtof(v, nullptr);
        else if (a == "--tone" && (v = next())) {
            char* end = nullptr;
            o.tone = static_cast<int>(std::strtol(v, &end, 16));
            if (std::strlen(v) != 6 || *end) return false;
        } else if (a == "--drop-twins")
            o.dropTwins = true;
        else
            return false;
    }
    return !o.obj.empty() && (o.out.empty() != o.verify.empty()) && o.size[0] > 0 && o.size[1] > 0 && o.size[2] > 0 &&
           o.errorPercent > 0 && o.errorPercent <= 25 && o.texture >= 4 && o.crease >= 0 && o.crease <= 180;
}

void writeBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The texture at `path`, shrunk so its longest side is at most `maxSide`, encoded; empty when
// it cannot be read.
std::vector<unsigned char> encodeTexture(const std::string& path, int maxSide, int tone, std::string& mime) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
    if (!pixels) return {};
    bool alpha = channels == 4 || channels == 2;
    int keep = alpha ? 4 : 3;
    std::vector<unsigned char> src(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(keep));
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < keep; ++c) {
            int from = channels >= 3 ? std::min(c, channels - 1) : (c < 3 ? 0 : 1);
            src[static_cast<size_t>(i * keep + c)] = pixels[i * channels + from];
        }
    stbi_image_free(pixels);
    if (tone >= 0) {
        // Each channel scaled so its mean is the tone's: the picture's grain and light stay.
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (size_t i = static_cast<size_t>(c); i < src.size(); i += static_cast<size_t>(keep)) sum += src[i];
            const double mean = std::max(1.0, sum / (static_cast<double>(w) * h));
            const double gain = static_cast<double>((tone >> (16 - 8 * c)) & 0xff) / mean;
            for (size_t i = static_cast<size_t>(c); i < src.size(); i += static_cast<size_t>(keep))
                src[i] = static_cast<unsigned char>(std::min(255L, std::lround(src[i] * gain)));
        }
    }
    if (alpha) {
        // Fully opaque alpha is no alpha.
        bool opaque = true;
        for (size_t i = 3; i < src.size(); i += 4) opaque = opaque && src[i] == 255;
        if (opaque) {
            std::vector<unsigned char> rgb;
            for (size_t i = 0; i < src.size(); ++i)
                if (i % 4 != 3) rgb.push_back(src[i]);
            src.swap(rgb);
            alpha = false;
            keep = 3;
        }
    }
    int nw = w, nh = h;
    if (std::max(w, h) > maxSide) {
        float s = static_cast<float>(maxSide) / static_cast<float>(std::max(w, h));
        nw = std::max(1, static_cast<int>(std::lround(w * s)));
        nh = std::max(1, static_cast<int>(std::lround(h * s)));
        std::vector<unsigned char> dst(static_cast<size_t>(nw) * static_cast<size_t>(nh) * static_cast<size_t>(keep));
        stbir_resize_uint8(src.data(), w, h, 0, dst.data(), nw, nh, 0, keep);
        src.swap(dst);
    }
    std::vector<unsigned char> out;
    if (alpha) {
        mime = "image/png";
        stbi_write_png_to_func(writeBytes, &out, nw, nh, keep, src.data(), nw * keep);
    } else {
        mime = "image/jpeg";
        stbi_write_jpg_to_func(writeBytes, &out, nw, nh, keep, src.data(), 85);
    }
    return out;
}

int addView(tinygltf::Model& m, std::vector<unsigned char>& bin, const void* data, size_t bytes, int target) {
    while (bin.size() % 4) bin.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = bin.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* b = static_cast<const unsigned char*>(data);
    bin.insert(bin.end(), b, b + bytes);
    m.bufferViews.push_back(v);
    return static_cast<int>(m.bufferViews.size()) - 1;
}

int addAccessor(tinygltf::Model& m, int view, size_t offset, int componentType, int type, size_t count,
                std::vector<double> min = {}, std::vector<double> max = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.byteOffset = offset;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(min);
    a.maxValues = std::move(max);
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
}

struct SourceMaterial {
    std::string name;
    std::array<float, 4> color{1, 1, 1, 1};
    std::string texturePath;
    std::vector<unsigned char> encoded; // empty: drawn plain in `color`
    std::string mime;
};

struct Source {
    std::vector<SoupTriangle> triangles;
    std::vector<SourceMaterial> materials;
    TriangleSoup surface;
    float longest = 1; // the longest side of the sized model [m]
};

// The OBJ's triangles in the game's model space: turned, sized to `size`, standing on y = 0,
// centred on x and z (glTF's axes; the game's loader mirrors x).
bool loadSource(const Options& o, bool withTextures, Source& src) {
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(o.obj, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                        aiProcess_PreTransformVertices | aiProcess_SortByPType |
                                                        aiProcess_FindDegenerates);
    if (!scene || !scene->mRootNode) {
        std::fprintf(stderr, "%s: %s\n", o.obj.c_str(), importer.GetErrorString());
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(o.obj).parent_path();
    const float turn = o.turn * 3.14159265358979f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* mesh = scene->mMeshes[mi];
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            SoupTriangle t;
            t.material = mesh->mMaterialIndex;
            for (int k = 0; k < 3; ++k) {
                const unsigned v = face.mIndices[k];
                const aiVector3D p = mesh->mVertices[v];
                t.p[k] = {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
                // OBJ puts v = 0 at the bottom of the picture; glTF at the top.
                t.uv[k][0] = mesh->mTextureCoords[0] ? mesh->mTextureCoords[0][v].x : 0.0f;
                t.uv[k][1] = mesh->mTextureCoords[0] ? 1.0f - mesh->mTextureCoords[0][v].y : 0.0f;
            }
            src.triangles.push_back(t);
        }
    }
    if (src.triangles.empty()) {
        std::fprintf(stderr, "%s: no triangles\n", o.obj.c_str());
        return false;
    }
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const SoupTriangle& t : src.triangles)
        for (const Point& p : t.p)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
    float scale[3], shift[3];
    for (int k = 0; k < 3; ++k) {
        const float extent = hi[k] - lo[k];
        scale[k] = extent > 0 ? o.size[k] / extent : 1.0f;
        shift[k] = k == 1 ? -lo[k] : -(lo[k] + hi[k]) * 0.5f;
    }
    src.longest = std::max({o.size[0], o.size[1], o.size[2]});
    for (SoupTriangle& t : src.triangles)
        for (Point& p : t.p) {
            for (int k = 0; k < 3; ++k) p[k] = (p[k] + shift[k]) * scale[k];
            src.surface.corners.push_back(p);
        }
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* mat = scene->mMaterials[i];
        SourceMaterial m;
        m.name = mat->GetName().C_Str();
        aiColor4D diffuse(1, 1, 1, 1);
        if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) m.color = {diffuse.r, diffuse.g, diffuse.b, 1.0f};
        aiString texture;
        if (withTextures && mat->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
            m.texturePath = (folder / texture.C_Str()).string();
            m.encoded = encodeTexture(m.texturePath, o.texture, o.tone, m.mime);
            // A textured OBJ material's colour is usually left white or grey by the exporter;
            // the texture alone shows the surface.
            if (!m.encoded.empty()) m.color = {1, 1, 1, 1};
        }
        src.materials.push_back(std::move(m));
    }
    return true;
}

// One drawn primitive of a level: the triangles of one textured material, or of every plain one,
// one-sided or two-sided.
constexpr int kPlain = 100000;
struct Part {
    std::vector<CleanVertex> vertices;
    std::vector<float> rgb;
    std::vector<unsigned> indices;
};

struct Level {
    std::map<int, Part> parts; // by material × 2 + two-sided; kPlain for the plain materials together
    float error = 0;           // measured distance from the source, at most [m]
    float typical = 0;         // ... and for 95 % of the surface [m]
    int kind = 0;              // which of the kLevels error steps made it
    size_t triangles = 0;
};

TriangleSoup surfaceOf(const CleanMesh& mesh, const std::vector<unsigned>& indices) {
    TriangleSoup soup;
    soup.corners.reserve(indices.size());
    for (unsigned i : indices) {
        const CleanVertex& v = mesh.vertices[i];
        soup.corners.push_back({v.p[0], v.p[1], v.p[2]});
    }
    return soup;
}

// The level's triangles sorted into parts.
Level buildLevel(const CleanMesh& mesh, const std::vector<unsigned>& indices, const Source& src) {
    Level level;
    std::map<int, std::map<unsigned, unsigned>> remap; // part -> (clean vertex -> part vertex)
    auto corner = [&](Part& part, std::map<unsigned, unsigned>& seen, unsigned i, bool) {
        auto [it, added] = seen.emplace(i, static_cast<unsigned>(part.vertices.size()));
        if (added) {
            const CleanVertex& v = mesh.vertices[i];
            part.vertices.push_back(v);
            const SourceMaterial& m = src.materials[v.material];
            part.rgb.insert(part.rgb.end(), {m.color[0], m.color[1], m.color[2]});
        }
        part.indices.push_back(it->second);
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const CleanVertex& first = mesh.vertices[indices[t]];
        const SourceMaterial& m = src.materials[first.material];
        // Open patches go to a two-sided part of their material (drawn without culling).
        const int key = (m.encoded.empty() ? kPlain : static_cast<int>(first.material)) * 2 + (first.twoSided ? 1 : 0);
        Part& part = level.parts[key];
        auto& seen = remap[key];
        for (int k = 0; k < 3; ++k) corner(part, seen, indices[t + static_cast<size_t>(k)], false);
    }
    for (auto& [key, part] : level.parts) {
        level.triangles += part.indices.size() / 3;
        meshopt_optimizeVertexCache(part.indices.data(), part.indices.data(), part.indices.size(),
                                    part.vertices.size());
        std::vector<unsigned> order(part.vertices.size());
        const size_t used = meshopt_optimizeVertexFetchRemap(order.data(), part.indices.data(), part.indices.size(),
                                                             part.vertices.size());
        std::vector<CleanVertex> vertices(used);
        std::vector<float> rgb(used * 3);
        meshopt_remapVertexBuffer(vertices.data(), part.vertices.data(), part.vertices.size(), sizeof(CleanVertex),
                                  order.data());
        meshopt_remapVertexBuffer(rgb.data(), part.rgb.data(), part.vertices.size(), sizeof(float) * 3, order.data());
        meshopt_remapIndexBuffer(part.indices.data(), part.indices.data(), part.indices.size(), order.data());
        part.vertices.swap(vertices);
        part.rgb.swap(rgb);
    }
    return level;
}

// Simplifies `mesh` by `target` (relative to the simplifier's scale). The near level keeps every
// seam (texture, material and crease edges collapse only along themselves); the coarser ones,
// seen from far, may collapse across them: they are simplified on positions alone, and each
// corner then takes, of the vertices at its position, the one whose normal best fits its face
// (of the material its first corner took).
std::vector<unsigned> simplifyLevel(const CleanMesh& mesh, const std::vector<unsigned>& indices, float target,
                                    size_t targetTriangles, bool acrossSeams) {
    std::vector<unsigned> out(indices.size());
    if (!acrossSeams) {
        out.resize(meshopt_simplify(out.data(), indices.data(), indices.size(), mesh.vertices[0].p,
                                    mesh.vertices.size(), sizeof(CleanVertex), 0, target, 0, nullptr));
        return out;
    }
    std::map<std::array<float, 3>, unsigned> firstAt;
    std::vector<unsigned> rep(mesh.vertices.size());
    std::vector<std::vector<unsigned>> at(mesh.vertices.size());
    for (unsigned i = 0; i < mesh.vertices.size(); ++i) {
        const CleanVertex& v = mesh.vertices[i];
        rep[i] = firstAt.emplace(std::array<float, 3>{v.p[0], v.p[1], v.p[2]}, i).first->second;
        at[rep[i]].push_back(i);
    }
    out.resize(meshopt_simplifySloppy(out.data(), indices.data(), indices.size(), mesh.vertices[0].p,
                                      mesh.vertices.size(), sizeof(CleanVertex), targetTriangles * 3, target, nullptr));
    for (size_t t = 0; t + 2 < out.size(); t += 3) {
        const float* a = mesh.vertices[out[t]].p;
        const float* b = mesh.vertices[out[t + 1]].p;
        const float* c = mesh.vertices[out[t + 2]].p;
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        uint32_t material = ~0u;
        for (int k = 0; k < 3; ++k) {
            unsigned best = out[t + static_cast<size_t>(k)];
            float bestFit = -1e30f;
            for (unsigned candidate : at[best]) {
                const CleanVertex& v = mesh.vertices[candidate];
                float fit = v.n[0] * n[0] + v.n[1] * n[1] + v.n[2] * n[2];
                if (material != ~0u && v.material != material) fit -= 1e20f;
                if (fit > bestFit) {
                    bestFit = fit;
                    best = candidate;
                }
            }
            out[t + static_cast<size_t>(k)] = best;
            if (k == 0) material = mesh.vertices[best].material;
        }
    }
    return out;
}

// The levels of detail, each within its bound of the source; empty when the near level cannot be.
std::vector<Level> makeLevels(const Options& o, const Source& src) {
    const CleanMesh mesh = cleanUp(src.triangles, src.longest * 2e-5f, o.crease, o.dropTwins);
    std::vector<Level> levels;
    const float scale = meshopt_simplifyScale(mesh.vertices[0].p, mesh.vertices.size(), sizeof(CleanVertex));
    const std::vector<unsigned>& base = mesh.indices;
    for (int k = 0; k < kLevels; ++k) {
        const float nominal = o.errorPercent / 100.0f * kLevelScale[k];
        const float bound = kBoundFactor * nominal * src.longest;
        float target = nominal;
        bool kept = false;
        for (int attempt = 0; attempt <= kRetries && !kept; ++attempt, target *= 0.5f) {
            // The simplifier's error is relative to the mesh's own extent; ours to the longest side.
            const size_t most = levels.empty() ? 0 : levels.front().triangles / (k == 1 ? 4 : 12);
            std::vector<unsigned> out = simplifyLevel(mesh, base, target * src.longest / scale, most, k > 0);
            SurfaceDistance d = measureSurfaceDistance(surfaceOf(mesh, out), src.surface);
            std::printf("  level %d try %d: error %.3f %% -> %zu triangles, distance %.3f %% (bound %.2f %%)\n", k,
                        attempt, target * 100, out.size() / 3, d.hausdorff / src.longest * 100,
                        bound / src.longest * 100);
            // The distance is an estimate from samples: the tool keeps a fifth of the bound in hand
            // so that --verify, sampling the written file afresh, finds it within the bound too.
            if (!(d.hausdorff <= kToolShare * bound)) continue;
            if (k == 0 && out.size() / 3 > o.most) {
                // Loose leaves and cushions keep the seam-keeping simplifier from going far: where
                // clustering stays within the same bound with fewer triangles, it is the near level.
                for (size_t most = o.most; most * 3 < out.size(); most *= 2) {
                    std::vector<unsigned> fewer = simplifyLevel(mesh, base, nominal * src.longest / scale, most, true);
                    const SurfaceDistance df = measureSurfaceDistance(surfaceOf(mesh, fewer), src.surface);
                    std::printf("  level 0 clustered: %zu triangles, distance %.3f %%\n", fewer.size() / 3,
                                df.hausdorff / src.longest * 100);
                    if (df.hausdorff <= kToolShare * bound && fewer.size() < out.size()) {
                        out.swap(fewer);
                        d = df;
                        break;
                    }
                }
            }
            kept = true;
            // Collapses and clusters can tip faces over, or leave a corner's normal from a face
            // that is gone: the level is wound and given normals again, from its own faces.
            std::vector<SoupTriangle> kept(out.size() / 3);
            for (size_t t = 0; t < kept.size(); ++t)
                for (int c = 0; c < 3; ++c) {
                    const CleanVertex& v = mesh.vertices[out[3 * t + static_cast<size_t>(c)]];
                    kept[t].p[c] = {v.p[0], v.p[1], v.p[2]};
                    kept[t].uv[c][0] = v.uv[0];
                    kept[t].uv[c][1] = v.uv[1];
                    kept[t].material = v.material;
                }
            const CleanMesh again = cleanUp(kept, src.longest * 2e-5f, o.crease);
            Level level = buildLevel(again, again.indices, src);
            level.error = d.hausdorff;
            level.typical = d.typical;
            level.kind = k;
            if (!levels.empty() &&
                static_cast<float>(level.triangles) > kMostKept * static_cast<float>(levels.back().triangles))
                break; // not worth a level of its own
            levels.push_back(std::move(level));
        }
        if (!kept) {
            if (k == 0) return {};
            break;
        }
    }
    return levels;
}

bool writeModel(const Options& o, const Source& src, const std::vector<Level>& levels) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "sneak_import_model";
    std::vector<unsigned char> bin;
    std::map<int, int> materialOf;
    std::map<std::string, int> textureOfPath;
    auto material = [&](int partKey) {
        auto found = materialOf.find(partKey);
        if (found != materialOf.end()) return found->second;
        const int key = partKey / 2;
        tinygltf::Material mat;
        mat.pbrMetallicRoughness.metallicFactor = 0.0;
        mat.doubleSided = partKey % 2 == 1;
        if (key == kPlain) {
            mat.name = "vertex colours";
        } else {
            const SourceMaterial& sm = src.materials[static_cast<size_t>(key)];
            mat.name = sm.name;
            // Materials that share a picture share its texture.
            auto tex = textureOfPath.find(sm.texturePath);
            int texture = 0;
            if (tex != textureOfPath.end())
                texture = tex->second;
            else {
                tinygltf::Image image;
                image.mimeType = sm.mime;
                image.bufferView = addView(m, bin, sm.encoded.data(), sm.encoded.size(), 0);
                m.images.push_back(image);
                tinygltf::Texture t;
                t.source = static_cast<int>(m.images.size()) - 1;
                m.textures.push_back(t);
                texture = static_cast<int>(m.textures.size()) - 1;
                textureOfPath[sm.texturePath] = texture;
            }
            mat.pbrMetallicRoughness.baseColorTexture.index = texture;
            if (sm.mime == "image/png") {
                // Leaf cards and the like: the texture's alpha cuts the shape out.
                mat.alphaMode = "MASK";
                mat.alphaCutoff = 0.5;
            }
        }
        m.materials.push_back(mat);
        return materialOf[partKey] = static_cast<int>(m.materials.size()) - 1;
    };
    for (const Level& level : levels) {
        tinygltf::Mesh mesh;
        for (const auto& [key, part] : level.parts) {
            std::vector<float> pos, nrm, uv;
            std::vector<double> pmin{1e30, 1e30, 1e30}, pmax{-1e30, -1e30, -1e30};
            for (const CleanVertex& v : part.vertices) {
                for (int k = 0; k < 3; ++k) {
                    pos.push_back(v.p[k]);
                    nrm.push_back(v.n[k]);
                    pmin[static_cast<size_t>(k)] = std::min(pmin[static_cast<size_t>(k)], static_cast<double>(v.p[k]));
                    pmax[static_cast<size_t>(k)] = std::max(pmax[static_cast<size_t>(k)], static_cast<double>(v.p[k]));
                }
                uv.push_back(v.uv[0]);
                uv.push_back(v.uv[1]);
            }
            tinygltf::Primitive prim;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            const size_t n = part.vertices.size();
            prim.attributes["POSITION"] =
                addAccessor(m, addView(m, bin, pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n, pmin, pmax);
            // Normals and colours as normalized bytes, four to a vertex (glTF keeps attributes
            // four-byte aligned): a quarter of the floats' size, finer than the eye or the lighting
            // tells apart.
            auto packed = [&](const std::vector<float>& values, bool isSigned) {
                std::vector<unsigned char> bytes(n * 4, 0);
                for (size_t i = 0; i < n; ++i)
                    for (size_t k = 0; k < 3; ++k) {
                        const float v = std::clamp(values[i * 3 + k], isSigned ? -1.0f : 0.0f, 1.0f);
                        bytes[i * 4 + k] = isSigned
                                               ? static_cast<unsigned char>(static_cast<int8_t>(std::lround(v * 127)))
                                               : static_cast<unsigned char>(std::lround(v * 255));
                    }
                const int view = addView(m, bin, bytes.data(), bytes.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
                m.bufferViews[static_cast<size_t>(view)].byteStride = 4;
                const int a = addAccessor(
                    m, view, 0, isSigned ? TINYGLTF_COMPONENT_TYPE_BYTE : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                    TINYGLTF_TYPE_VEC3, n);
                m.accessors[static_cast<size_t>(a)].normalized = true;
                return a;
            };
            prim.attributes["NORMAL"] = packed(nrm, true);
            if (key / 2 == kPlain)
                prim.attributes["COLOR_0"] = packed(part.rgb, false);
            else
                prim.attributes["TEXCOORD_0"] =
                    addAccessor(m, addView(m, bin, uv.data(), uv.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
            // 16-bit indices where they reach: a third less to download for most models.
            if (n <= 65535) {
                std::vector<uint16_t> shortIndices(part.indices.begin(), part.indices.end());
                prim.indices = addAccessor(
                    m,
                    addView(m, bin, shortIndices.data(), shortIndices.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                    0, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, shortIndices.size());
            } else
                prim.indices = addAccessor(
                    m,
                    addView(m, bin, part.indices.data(), part.indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                    0, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, part.indices.size());
            prim.material = material(key);
            mesh.primitives.push_back(prim);
        }
        m.meshes.push_back(mesh);
    }
    while (bin.size() % 4) bin.push_back(0);
    tinygltf::Buffer buffer;
    buffer.data = bin;
    m.buffers.push_back(buffer);
    tinygltf::Value::Array ids, errors, kinds;
    for (size_t k = 0; k < levels.size(); ++k) {
        tinygltf::Node node;
        node.mesh = static_cast<int>(k);
        if (k > 0) ids.push_back(tinygltf::Value(static_cast<int>(k)));
        errors.push_back(tinygltf::Value(static_cast<double>(levels[k].typical)));
        kinds.push_back(tinygltf::Value(levels[k].kind));
        m.nodes.push_back(node);
    }
    if (!ids.empty()) {
        tinygltf::Value::Object lod;
        lod["ids"] = tinygltf::Value(ids);
        m.nodes[0].extensions["MSFT_lod"] = tinygltf::Value(lod);
        tinygltf::Value::Object extras;
        extras["lodErrors"] = tinygltf::Value(errors);
        // Which error step made each level (a step whose level would save too little is left
        // out): --verify holds each level to its own step's bound.
        extras["lodSteps"] = tinygltf::Value(kinds);
        m.nodes[0].extras = tinygltf::Value(extras);
        m.extensionsUsed.push_back("MSFT_lod");
    }
    // Byte normals are glTF's mesh quantization.
    m.extensionsUsed.push_back("KHR_mesh_quantization");
    m.extensionsRequired.push_back("KHR_mesh_quantization");
    tinygltf::Scene sc;
    sc.nodes.push_back(0);
    m.scenes.push_back(sc);
    m.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) {
        std::fprintf(stderr, "%s: cannot write the model\n", o.out.c_str());
        return false;
    }
    std::ofstream file(o.out, std::ios::binary);
    const std::string bytes = out.str();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu source triangles;", o.out.c_str(), src.triangles.size());
    for (size_t k = 0; k < levels.size(); ++k)
        std::printf(" level %zu %zu triangles %.2f %%;", k, levels[k].triangles, levels[k].error / src.longest * 100);
    std::printf(" %zu bytes\n", bytes.size());
    return static_cast<bool>(file);
}

// Reads `path` with the game's loader and measures every level against the source.
bool verifyModel(const Options& o, const Source& src) {
    sneak::ModelData model;
    std::string error;
    if (!sneak::GltfModelLoader::loadGlbFile(o.verify, o.verify, model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    bool good = true;
    std::printf("%s: %zu source triangles;", o.verify.c_str(), src.triangles.size());
    for (size_t k = 0; k < model.levelCount(); ++k) {
        TriangleSoup soup;
        double area = 0, against = 0;
        for (const sneak::ModelPrimitive& p : model.level(k)) {
            for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
                const sneak::ModelVertex* v[3] = {&p.vertices[p.indices[t]], &p.vertices[p.indices[t + 1]],
                                                  &p.vertices[p.indices[t + 2]]};
                // The loader's faces wind so that (b − a) × (c − a) points out: every corner's
                // normal must agree, or the face lights dark beside its neighbours.
                const sneak::Vec3 n = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
                const double a = 0.5 * glm::length(n);
                area += a;
                for (const auto* c : v)
                    if (glm::dot(c->normal, n) <= 0.0f) {
                        against += a;
                        break;
                    }
                // Back into glTF's axes (the loader mirrors x) to compare with the source.
                for (const auto* c : v) soup.corners.push_back({-c->position.x, c->position.y, c->position.z});
            }
        }
        int step = static_cast<int>(k);
        if (model.gltf && !model.gltf->nodes.empty() && model.gltf->nodes[0].extras.Has("lodSteps")) {
            const tinygltf::Value& steps = model.gltf->nodes[0].extras.Get("lodSteps");
            if (steps.IsArray() && k < steps.ArrayLen() && steps.Get(static_cast<int>(k)).IsInt())
                step = steps.Get(static_cast<int>(k)).Get<int>();
        }
        // A step may only be coarser than its rank, never finer than the level before it.
        step = std::clamp(step, static_cast<int>(k), kLevels - 1);
        const float nominal = o.errorPercent / 100.0f * kLevelScale[step];
        const float bound = kBoundFactor * nominal * src.longest;
        const SurfaceDistance d = measureSurfaceDistance(soup, src.surface);
        const double againstShare = area > 0 ? against / area : 1.0;
        std::printf(" level %zu %zu triangles %.2f %% (bound %.2f %%)%s;", k, soup.triangles(),
                    d.hausdorff / src.longest * 100, bound / src.longest * 100,
                    againstShare > 0.001 ? " normals against faces" : "");
        if (againstShare > 0) std::printf(" (%.3f %% against)", againstShare * 100);
        good = good && d.hausdorff <= bound && againstShare <= 0.001;
    }
    std::printf("\n");
    return good;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: sneak_import_model --obj FILE (--out FILE.glb | --verify FILE.glb) --size W H D\n"
                             "       [--error PERCENT] [--texture PX] [--turn DEGREES] [--crease DEGREES]\n"
                             "       [--tone RRGGBB] [--drop-twins]\n");
        return 2;
    }
    Source src;
    if (!loadSource(o, o.verify.empty(), src)) return 1;
    if (!o.verify.empty()) return verifyModel(o, src) ? 0 : 1;
    const std::vector<Level> levels = makeLevels(o, src);
    if (levels.empty()) {
        std::fprintf(stderr, "%s: no simplification keeps the near level within its bound; not written\n",
                     o.out.c_str());
        return 1;
    }
    return writeModel(o, src, levels) ? 0 : 1;
}
