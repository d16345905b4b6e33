// Converts one furniture model (OBJ + MTL + textures, as Sweet Home 3D's libraries hold them) into
// the game's runtime form: a glTF 2.0 binary with one primitive per material, simplified to a
// triangle budget, scaled to its real size with the pivot at the bottom centre, and textures
// shrunk and stored as JPEG (or PNG where they carry alpha). The output depends only on the input
// files and the arguments, byte for byte.
//
// sneak_import_model --obj FILE --out FILE.glb --size W H D --triangles N [--texture PX]
//                    [--turn DEGREES]
//   --size       the model's width (x), height (y) and depth (z) in metres (the catalog's)
//   --triangles  most triangles the whole model keeps
//   --texture    longest side a texture keeps, in pixels (default 256)
//   --turn       turn about +y before sizing, in degrees (the front then faces +z)

#define TINYGLTF_IMPLEMENTATION
#include "engine/render/GltfInclude.h"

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

struct Options {
    std::string obj, out;
    float size[3] = {1, 1, 1};
    size_t triangles = 2000;
    int texture = 256;
    float turn = 0;
};

struct Vertex {
    float p[3], n[3], uv[2], rgb[3];
};

struct Part {
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    std::array<float, 4> color{1, 1, 1, 1};
    std::string texturePath;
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
        else if (a == "--size" && i + 3 < argc) {
            for (float& s : o.size) s = std::strtof(argv[++i], nullptr);
        } else if (a == "--triangles" && (v = next()))
            o.triangles = std::strtoul(v, nullptr, 10);
        else if (a == "--texture" && (v = next()))
            o.texture = std::atoi(v);
        else if (a == "--turn" && (v = next()))
            o.turn = std::strtof(v, nullptr);
        else
            return false;
    }
    return !o.obj.empty() && !o.out.empty() && o.size[0] > 0 && o.size[1] > 0 && o.size[2] > 0 && o.triangles >= 4 &&
           o.texture >= 4;
}

void writeBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The texture at `path`, shrunk so its longest side is at most `maxSide`, encoded; empty when
// it cannot be read.
std::vector<unsigned char> encodeTexture(const std::string& path, int maxSide, std::string& mime) {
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

void simplify(Part& part, size_t targetTriangles) {
    const size_t target = std::max<size_t>(3, targetTriangles * 3);
    if (part.indices.size() > target) {
        std::vector<unsigned> out(part.indices.size());
        size_t n = meshopt_simplify(out.data(), part.indices.data(), part.indices.size(), part.vertices[0].p,
                                    part.vertices.size(), sizeof(Vertex), target, 0.02f, 0, nullptr);
        if (n > target + target / 4) {
            // Seams and open borders stop the careful pass; the sloppy one reaches any budget.
            n = meshopt_simplifySloppy(out.data(), part.indices.data(), part.indices.size(), part.vertices[0].p,
                                       part.vertices.size(), sizeof(Vertex), target, 1.0f, nullptr);
        }
        out.resize(n);
        part.indices.swap(out);
    }
    meshopt_optimizeVertexCache(part.indices.data(), part.indices.data(), part.indices.size(), part.vertices.size());
    std::vector<unsigned> remap(part.vertices.size());
    size_t used =
        meshopt_optimizeVertexFetchRemap(remap.data(), part.indices.data(), part.indices.size(), part.vertices.size());
    std::vector<Vertex> vertices(used);
    meshopt_remapVertexBuffer(vertices.data(), part.vertices.data(), part.vertices.size(), sizeof(Vertex),
                              remap.data());
    meshopt_remapIndexBuffer(part.indices.data(), part.indices.data(), part.indices.size(), remap.data());
    part.vertices.swap(vertices);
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

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: sneak_import_model --obj FILE --out FILE.glb --size W H D --triangles N "
                             "[--texture PX] [--turn DEGREES]\n");
        return 2;
    }
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(o.obj, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                        aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices |
                                                        aiProcess_SortByPType | aiProcess_FindDegenerates);
    if (!scene || !scene->mRootNode) {
        std::fprintf(stderr, "%s: %s\n", o.obj.c_str(), importer.GetErrorString());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::path(o.obj).parent_path();

    // One part per material, in material order.
    std::map<unsigned, Part> parts;
    const float turn = o.turn * 3.14159265358979f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* mesh = scene->mMeshes[mi];
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        Part& part = parts[mesh->mMaterialIndex];
        const unsigned base = static_cast<unsigned>(part.vertices.size());
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            Vertex x{};
            aiVector3D p = mesh->mVertices[v];
            x.p[0] = c * p.x + s * p.z;
            x.p[1] = p.y;
            x.p[2] = -s * p.x + c * p.z;
            if (mesh->mNormals) {
                aiVector3D n = mesh->mNormals[v];
                x.n[0] = c * n.x + s * n.z;
                x.n[1] = n.y;
                x.n[2] = -s * n.x + c * n.z;
            }
            if (mesh->mTextureCoords[0]) {
                // OBJ puts v = 0 at the bottom of the picture; glTF at the top.
                x.uv[0] = mesh->mTextureCoords[0][v].x;
                x.uv[1] = 1.0f - mesh->mTextureCoords[0][v].y;
            }
            part.vertices.push_back(x);
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            for (int k = 0; k < 3; ++k) part.indices.push_back(base + face.mIndices[k]);
        }
    }
    if (parts.empty()) {
        std::fprintf(stderr, "%s: no triangles\n", o.obj.c_str());
        return 1;
    }

    // Size and pivot: the box around every vertex becomes the given size, standing on y = 0,
    // centred on x and z.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (auto& [index, part] : parts)
        for (const Vertex& v : part.vertices)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v.p[k]);
                hi[k] = std::max(hi[k], v.p[k]);
            }
    float scale[3], shift[3];
    for (int k = 0; k < 3; ++k) {
        float extent = hi[k] - lo[k];
        scale[k] = extent > 0 ? o.size[k] / extent : 1.0f;
        shift[k] = k == 1 ? -lo[k] : -(lo[k] + hi[k]) * 0.5f;
    }
    size_t totalTriangles = 0;
    for (auto& [index, part] : parts) {
        for (Vertex& v : part.vertices) {
            float n[3];
            for (int k = 0; k < 3; ++k) {
                v.p[k] = (v.p[k] + shift[k]) * scale[k];
                n[k] = v.n[k] / scale[k];
            }
            float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int k = 0; k < 3; ++k) v.n[k] = len > 0 ? n[k] / len : (k == 1 ? 1.0f : 0.0f);
        }
        totalTriangles += part.indices.size() / 3;
        const aiMaterial* mat = scene->mMaterials[index];
        aiColor4D diffuse(1, 1, 1, 1);
        if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
            part.color = {diffuse.r, diffuse.g, diffuse.b, 1.0f};
        aiString texture;
        if (mat->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
            part.texturePath = (folder / texture.C_Str()).string();
            // A textured OBJ material's colour is usually left white or grey by the exporter;
            // the texture alone shows the surface.
            part.color = {1, 1, 1, 1};
        }
    }
    // Each part keeps its share of the budget (at least a few triangles).
    for (auto& [index, part] : parts) {
        size_t share =
            std::max<size_t>(4, o.triangles * (part.indices.size() / 3) / std::max<size_t>(1, totalTriangles));
        simplify(part, share);
    }

    // Every part without a texture joins one primitive whose vertices carry their material's
    // colour: a model then costs one draw call per texture plus one, not one per material.
    Part plain;
    plain.color = {1, 1, 1, 1};
    bool anyPlain = false;
    for (auto it = parts.begin(); it != parts.end();) {
        Part& part = it->second;
        if (!part.texturePath.empty()) {
            for (Vertex& v : part.vertices) v.rgb[0] = v.rgb[1] = v.rgb[2] = 1.0f;
            ++it;
            continue;
        }
        const unsigned base = static_cast<unsigned>(plain.vertices.size());
        for (Vertex v : part.vertices) {
            for (int k = 0; k < 3; ++k) v.rgb[k] = part.color[static_cast<size_t>(k)];
            plain.vertices.push_back(v);
        }
        for (unsigned i : part.indices) plain.indices.push_back(base + i);
        anyPlain = true;
        it = parts.erase(it);
    }
    if (anyPlain) parts[~0u] = std::move(plain);

    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "sneak_import_model";
    std::vector<unsigned char> bin;
    tinygltf::Mesh mesh;
    std::map<std::string, int> textureOf;
    for (auto& [index, part] : parts) {
        if (part.indices.empty()) continue;
        std::vector<float> pos, nrm, uv, rgb;
        const bool vertexColours = index == ~0u;
        std::vector<double> pmin{1e30, 1e30, 1e30}, pmax{-1e30, -1e30, -1e30};
        for (const Vertex& v : part.vertices) {
            for (int k = 0; k < 3; ++k) {
                pos.push_back(v.p[k]);
                nrm.push_back(v.n[k]);
                pmin[static_cast<size_t>(k)] = std::min(pmin[static_cast<size_t>(k)], static_cast<double>(v.p[k]));
                pmax[static_cast<size_t>(k)] = std::max(pmax[static_cast<size_t>(k)], static_cast<double>(v.p[k]));
            }
            uv.push_back(v.uv[0]);
            uv.push_back(v.uv[1]);
            rgb.insert(rgb.end(), {v.rgb[0], v.rgb[1], v.rgb[2]});
        }
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        const size_t n = part.vertices.size();
        prim.attributes["POSITION"] =
            addAccessor(m, addView(m, bin, pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n, pmin, pmax);
        prim.attributes["NORMAL"] =
            addAccessor(m, addView(m, bin, nrm.data(), nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        if (vertexColours)
            prim.attributes["COLOR_0"] =
                addAccessor(m, addView(m, bin, rgb.data(), rgb.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        std::string mime;
        std::vector<unsigned char> encoded;
        if (!part.texturePath.empty()) encoded = encodeTexture(part.texturePath, o.texture, mime);
        if (!encoded.empty())
            prim.attributes["TEXCOORD_0"] =
                addAccessor(m, addView(m, bin, uv.data(), uv.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
        prim.indices = addAccessor(
            m, addView(m, bin, part.indices.data(), part.indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER), 0,
            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, part.indices.size());
        tinygltf::Material mat;
        mat.name = vertexColours ? "vertex colours" : scene->mMaterials[index]->GetName().C_Str();
        mat.pbrMetallicRoughness.baseColorFactor = {part.color[0], part.color[1], part.color[2], part.color[3]};
        mat.pbrMetallicRoughness.metallicFactor = 0.0;
        if (!encoded.empty()) {
            auto found = textureOf.find(part.texturePath);
            int texture = 0;
            if (found != textureOf.end())
                texture = found->second;
            else {
                tinygltf::Image image;
                image.mimeType = mime;
                image.bufferView = addView(m, bin, encoded.data(), encoded.size(), 0);
                m.images.push_back(image);
                tinygltf::Texture t;
                t.source = static_cast<int>(m.images.size()) - 1;
                m.textures.push_back(t);
                texture = static_cast<int>(m.textures.size()) - 1;
                textureOf[part.texturePath] = texture;
            }
            mat.pbrMetallicRoughness.baseColorTexture.index = texture;
        }
        m.materials.push_back(mat);
        prim.material = static_cast<int>(m.materials.size()) - 1;
        mesh.primitives.push_back(prim);
    }
    while (bin.size() % 4) bin.push_back(0);
    tinygltf::Buffer buffer;
    buffer.data = bin;
    m.buffers.push_back(buffer);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    m.nodes.push_back(node);
    tinygltf::Scene sc;
    sc.nodes.push_back(0);
    m.scenes.push_back(sc);
    m.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) {
        std::fprintf(stderr, "%s: cannot write the model\n", o.out.c_str());
        return 1;
    }
    std::ofstream file(o.out, std::ios::binary);
    const std::string bytes = out.str();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    size_t kept = 0;
    for (const auto& p : mesh.primitives) kept += m.accessors[static_cast<size_t>(p.indices)].count / 3;
    std::printf("%s: %zu triangles (from %zu), %zu bytes\n", o.out.c_str(), kept, totalTriangles, bytes.size());
    return file ? 0 : 1;
}
