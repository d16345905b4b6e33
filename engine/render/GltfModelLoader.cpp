/*
 * Turns a glTF binary into the engine's ModelData. Both entry points end in parseGlb, which checks
 * the container, has tinygltf parse it with images left encoded, checks the node graph and hands
 * the model to Converter. That copies materials and textures, walks the nodes to gather triangles
 * in engine axes, and adds the coarser levels last, from nodes noted on the walk. The first
 * problem found ends the load with a message. TINYGLTF_IMPLEMENTATION makes the header emit its
 * function bodies, so only one source file may define it.
 */
#define TINYGLTF_IMPLEMENTATION
#include "engine/render/GltfInclude.h"

#include "engine/render/GltfModelLoader.h"

#include "engine/core/DataFile.h"
#include "engine/render/GltfChecks.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

namespace sneak {

// Counts the finest level only; the coarser levels keep their own primitives.
size_t ModelData::triangleCount() const {
    size_t n = 0;
    for (const ModelPrimitive& p : primitives) n += p.indices.size() / 3;
    return n;
}

namespace {

// Coarser levels of detail read per node; any further ones a file lists are left out.
constexpr size_t kMostCoarserLevels = 4;

// Images stay as the file holds them: headless runs never need the pixels, and the renderer
// decodes them itself when it first draws the model.
bool keepImageEncoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                      void*) {
    // Answering true tells tinygltf the image is fine. Its encoded bytes stay in their buffer
    // view, where textureFor picks them up.
    return true;
}

// The bytes of accessor `index` as `count` elements of `components` values of type T; null with
// `error` when the accessor is missing, of another type or runs past its buffer.
template <class T>
const uint8_t* accessorData(const tinygltf::Model& m, int index, int componentType, int components, size_t& count,
                            size_t& stride, std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return nullptr;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    // The match has to be exact, because readAt copies raw bytes as a T without converting them.
    if (a.componentType != componentType ||
        tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
        error = "accessor " + std::to_string(index) + " has a layout the loader does not read";
        return nullptr;
    }
    gltf::AccessorSpan span;
    // The element size covers all components, so three floats ask for 12 bytes.
    if (!gltf::accessorSpan(m, index, sizeof(T) * static_cast<size_t>(components), span, error)) return nullptr;
    count = span.count;
    stride = span.stride;
    return span.data;
}

// Copies rather than casts, as interleaved data need not be aligned for T. With stride 24, float
// component 1 of element 2 sits at byte 2 * 24 + 4 = 52. Nothing is checked here: `i` must be
// below the count accessorData gave.
template <class T> T readAt(const uint8_t* data, size_t stride, size_t i, int component) {
    T value;
    std::memcpy(&value, data + i * stride + static_cast<size_t>(component) * sizeof(T), sizeof(T));
    return value;
}

// Fills `out` with 32-bit indices whatever width the file uses. A negative `index` is how tinygltf
// marks a primitive without indices.
bool readIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<uint32_t>& out,
                 std::string& error) {
    if (index < 0) {
        // Not indexed: the vertices are the triangle list.
        out.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) out[i] = static_cast<uint32_t>(i);
        return true;
    }
    if (index >= static_cast<int>(m.accessors.size())) {
        error = "index accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    size_t count = 0, stride = 0;
    // Read ahead of accessorData because the component type decides which T to ask for; that is
    // why the index is tested just above.
    const int type = m.accessors[static_cast<size_t>(index)].componentType;
    const uint8_t* data = nullptr;
    out.clear();
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
        data = accessorData<uint8_t>(m, index, type, 1, count, stride, error);
        if (data)
            for (size_t i = 0; i < count; ++i) out.push_back(readAt<uint8_t>(data, stride, i, 0));
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        data = accessorData<uint16_t>(m, index, type, 1, count, stride, error);
        if (data)
            for (size_t i = 0; i < count; ++i) out.push_back(readAt<uint16_t>(data, stride, i, 0));
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        data = accessorData<uint32_t>(m, index, type, 1, count, stride, error);
        if (data)
            for (size_t i = 0; i < count; ++i) out.push_back(readAt<uint32_t>(data, stride, i, 0));
    } else {
        error = "index accessor " + std::to_string(index) + " is not of unsigned integers";
        return false;
    }
    if (!data) return false;
    // smoothNormals uses these values as vertex subscripts without looking again, so a single bad
    // one has to fail the load here.
    for (uint32_t v : out)
        if (v >= vertexCount) {
            error = "an index points past the primitive's " + std::to_string(vertexCount) + " vertices";
            return false;
        }
    if (out.size() % 3 != 0) {
        error = "the index count is not a whole number of triangles";
        return false;
    }
    return true;
}

// Normalized integers as glTF stores them: signed ones reach −1 at one past their lowest value.
template <class T> float unpackNormalized(T v) {
    // For int8_t, 127 gives 1 and -127 gives -1, while -128 would give about -1.008 and is
    // clamped. For uint8_t, 255 gives 1 and 0 gives 0.
    constexpr float most = static_cast<float>(std::numeric_limits<T>::max());
    return std::max(static_cast<float>(v) / most, -1.0f);
}

// A vector attribute: floats, or (where `normalizedToo`, as normals, colours and texture
// coordinates may be) normalized 8- or 16-bit integers.
template <class V>
bool readVec(const tinygltf::Model& m, int index, size_t expected, std::vector<V>& out, std::string& error,
             bool normalizedToo = false) {
    // The vector type sets how many components the accessor must have: three for a Vec3, two for a
    // Vec2.
    constexpr int n = V::length();
    size_t count = 0, stride = 0;
    // Stays float unless the accessor is marked normalized and the caller allows that. Plain
    // integers are therefore asked for as floats, and accessorData refuses them.
    int type = TINYGLTF_COMPONENT_TYPE_FLOAT;
    if (normalizedToo && index >= 0 && index < static_cast<int>(m.accessors.size()) &&
        m.accessors[static_cast<size_t>(index)].normalized)
        type = m.accessors[static_cast<size_t>(index)].componentType;
    const uint8_t* data = nullptr;
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: data = accessorData<int8_t>(m, index, type, n, count, stride, error); break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        data = accessorData<uint8_t>(m, index, type, n, count, stride, error);
        break;
    case TINYGLTF_COMPONENT_TYPE_SHORT: data = accessorData<int16_t>(m, index, type, n, count, stride, error); break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        data = accessorData<uint16_t>(m, index, type, n, count, stride, error);
        break;
    default: data = accessorData<float>(m, index, TINYGLTF_COMPONENT_TYPE_FLOAT, n, count, stride, error);
    }
    if (!data) return false;
    // An `expected` of 0 takes whatever count the file has. Positions are read that way, and their
    // count is then demanded of the other attributes.
    if (expected != 0 && count != expected) {
        error = "accessor " + std::to_string(index) + " has " + std::to_string(count) + " values for " +
                std::to_string(expected) + " vertices";
        return false;
    }
    out.resize(count);
    // `type` is the one accessorData was called with above, so each case reads the width whose
    // span was checked.
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < n; ++c) switch (type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE: out[i][c] = unpackNormalized(readAt<int8_t>(data, stride, i, c)); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i][c] = unpackNormalized(readAt<uint8_t>(data, stride, i, c));
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                out[i][c] = unpackNormalized(readAt<int16_t>(data, stride, i, c));
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                out[i][c] = unpackNormalized(readAt<uint16_t>(data, stride, i, c));
                break;
            default: out[i][c] = readAt<float>(data, stride, i, c);
            }
    return true;
}

// The node's transform relative to its parent. A full matrix wins over the separate parts;
// tinygltf leaves absent parts empty, so the size tests skip them and a bare node gives the
// identity.
Mat4 nodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m(1.0f);
        // glTF and glm both store matrices by column, so the values copy across in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        return m;
    }
    // Builds translation * rotation * scale, so a point is scaled first and moved last.
    Mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, Vec3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                   static_cast<float>(node.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first: a stored 0,
    // 0, 0, 1 becomes quat(1, 0, 0, 0), which is no turn.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, Vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                               static_cast<float>(node.scale[2])));
    return m;
}

// Carries one model across. It keeps references to both sides, so they must outlive it, and it
// appends to the output, so run is meant for one call on an empty ModelData.
class Converter {
public:
    Converter(const tinygltf::Model& gltf, ModelData& out) : m_gltf(gltf), m_out(out) {}

    // The order matters: materials come first so that primitives can refer to them by index, the
    // node walk fills m_levelNodes, and only then can the coarser levels be added.
    bool run(std::string& error) {
        for (const tinygltf::Material& mat : m_gltf.materials) {
            ModelMaterial mm;
            mm.name = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                mm.baseColor = Color{static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                     static_cast<float>(f[3])};
            int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
            // A material names a texture, which in turn names an image. An index outside the list
            // leaves the material's own default in place.
            if (tex >= 0 && tex < static_cast<int>(m_gltf.textures.size()))
                mm.baseColorTexture = textureFor(m_gltf.textures[static_cast<size_t>(tex)].source);
            mm.doubleSided = mat.doubleSided;
            // The cutoff is taken only in MASK mode; with other modes the ModelMaterial default
            // stands.
            if (mat.alphaMode == "MASK") mm.alphaCutoff = std::clamp(static_cast<float>(mat.alphaCutoff), 0.0f, 1.0f);
            m_out.materials.push_back(mm);
        }
        // The slot just past the file's own materials is set aside before the walk, so primitives
        // can point at it early. With three materials in the file it is index 3.
        m_defaultMaterial = static_cast<int>(m_out.materials.size());
        std::vector<int> roots;
        // tinygltf gives -1 when the file names no default scene; the first scene is used then.
        int scene = m_gltf.defaultScene >= 0 ? m_gltf.defaultScene : 0;
        if (scene < static_cast<int>(m_gltf.scenes.size()))
            roots = m_gltf.scenes[static_cast<size_t>(scene)].nodes;
        else
            roots = gltf::parentlessNodes(m_gltf);
        // Every image the file holds is checked by its stated size before the renderer decodes it.
        for (size_t i = 0; i < m_gltf.images.size(); ++i) {
            const tinygltf::Image& img = m_gltf.images[i];
            if (img.bufferView < 0) continue; // external images are never read
            if (static_cast<size_t>(img.bufferView) >= m_gltf.bufferViews.size()) {
                error = "image " + std::to_string(i) + " has no buffer view";
                return false;
            }
            const tinygltf::BufferView& view = m_gltf.bufferViews[static_cast<size_t>(img.bufferView)];
            const size_t size = view.buffer >= 0 && static_cast<size_t>(view.buffer) < m_gltf.buffers.size()
                                    ? m_gltf.buffers[static_cast<size_t>(view.buffer)].data.size()
                                    : 0;
            if (view.byteOffset > size || view.byteLength > size - view.byteOffset) {
                error = "image " + std::to_string(i) + " runs past its buffer";
                return false;
            }
            if (!gltf::checkImageHeader(m_gltf.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset,
                                        view.byteLength, error)) {
                error = "image " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        for (int root : roots)
            if (!visit(root, Mat4(1.0f), 0, error)) return false;
        // After the walk, because visit is what collects the nodes that list levels.
        if (!addCoarserLevels(error)) return false;
        // Pushed after the coarser levels, since they may need it too. Nothing else is added to
        // the materials in between, so it lands exactly at m_defaultMaterial.
        if (m_usedDefault) m_out.materials.push_back(ModelMaterial{"default", {1.0f, 1.0f, 1.0f, 1.0f}, -1});
        // Primitives that are not triangle lists are skipped without an error, so a file made only
        // of those ends up here.
        if (m_out.primitives.empty()) {
            error = "holds no triangles";
            return false;
        }
        // Starts inside out so that the first vertex sets both corners. The positions are already
        // in engine axes, and only the finest level counts.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const ModelPrimitive& p : m_out.primitives)
            for (const ModelVertex& v : p.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
        m_out.boundsMin = lo;
        m_out.boundsMax = hi;
        return true;
    }

private:
    // Returns the slot in m_out.textures for an image, copying it on first use: images 4, 2, 4
    // give slots 0, 1, 0. An image that is external or cannot be reached gives -1 and does not
    // fail the load here.
    int textureFor(int image) {
        if (image < 0 || image >= static_cast<int>(m_gltf.images.size())) return -1;
        auto found = std::find(m_imageOfTexture.begin(), m_imageOfTexture.end(), image);
        if (found != m_imageOfTexture.end()) return static_cast<int>(found - m_imageOfTexture.begin());
        const tinygltf::Image& img = m_gltf.images[static_cast<size_t>(image)];
        if (img.bufferView < 0 || img.bufferView >= static_cast<int>(m_gltf.bufferViews.size())) return -1;
        const tinygltf::BufferView& view = m_gltf.bufferViews[static_cast<size_t>(img.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(m_gltf.buffers.size())) return -1;
        const std::vector<unsigned char>& data = m_gltf.buffers[static_cast<size_t>(view.buffer)].data;
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) return -1;
        ModelTexture t;
        t.mimeType = img.mimeType;
        auto begin = data.begin() + static_cast<std::ptrdiff_t>(view.byteOffset);
        // The encoded bytes are copied, so the texture does not lean on the parsed model's
        // buffers.
        t.encoded.assign(begin, begin + static_cast<std::ptrdiff_t>(view.byteLength));
        m_out.textures.push_back(std::move(t));
        // Must grow together with m_out.textures, as a position found in this list is returned as
        // a texture slot.
        m_imageOfTexture.push_back(image);
        return static_cast<int>(m_out.textures.size()) - 1;
    }

    // Walks the tree depth first, handing each child the product of the transforms above it. Roots
    // come in at depth 0.
    bool visit(int index, const Mat4& parent, int depth, std::string& error) {
        if (index < 0 || index >= static_cast<int>(m_gltf.nodes.size()) || depth > gltf::kMaxNodeDepth) {
            error = "node " + std::to_string(index) + " does not exist or nests too deep";
            return false;
        }
        const tinygltf::Node& node = m_gltf.nodes[static_cast<size_t>(index)];
        Mat4 world = parent * nodeMatrix(node);
        if (node.mesh >= 0) {
            // The mesh takes the full transform, but its levels take only the parent's: a level
            // node stands in for this one and brings its own matrix.
            if (!addMesh(index, world, m_out.primitives, error)) return false;
            if (!readLevels(index, parent, error)) return false;
        }
        for (int child : node.children)
            if (!visit(child, world, depth + 1, error)) return false;
        return true;
    }

    // Appends the mesh's primitives to `into`, which is the finest list when called from visit and
    // a coarser level's list when called from addCoarserLevels.
    bool addMesh(int nodeIndex, const Mat4& world, std::vector<ModelPrimitive>& into, std::string& error) {
        const tinygltf::Node& node = m_gltf.nodes[static_cast<size_t>(nodeIndex)];
        // checkNodeGraph looks at nodes and scenes but not at mesh indices, so those are checked
        // here.
        if (node.mesh < 0 || node.mesh >= static_cast<int>(m_gltf.meshes.size())) {
            error = "node " + std::to_string(nodeIndex) + " names mesh " + std::to_string(node.mesh) +
                    ", which does not exist";
            return false;
        }
        for (const tinygltf::Primitive& p : m_gltf.meshes[static_cast<size_t>(node.mesh)].primitives)
            if (!addPrimitive(p, world, into, error)) return false;
        return true;
    }

    // A node's coarser levels (MSFT_lod's node ids) and their errors (extras "lodErrors", the
    // finest level's first). Levels without an error are not read: nothing would say when they
    // may stand in for the finest.
    bool readLevels(int nodeIndex, const Mat4& parent, std::string& error) {
        const tinygltf::Node& node = m_gltf.nodes[static_cast<size_t>(nodeIndex)];
        auto lod = node.extensions.find("MSFT_lod");
        // A node without levels is no error; it simply has its finest mesh alone.
        if (lod == node.extensions.end() || !lod->second.Has("ids") || !node.extras.Has("lodErrors")) return true;
        const tinygltf::Value& ids = lod->second.Get("ids");
        const tinygltf::Value& errors = node.extras.Get("lodErrors");
        if (!ids.IsArray() || !errors.IsArray()) return true;
        MeshNode mn;
        mn.parent = parent;
        // A few levels at most: a file cannot make the loader copy a mesh more often than that.
        const size_t most = std::min<size_t>(ids.ArrayLen(), kMostCoarserLevels);
        // errors[0] belongs to the finest mesh, so level k takes errors[k + 1]. Ids 5, 6 with
        // errors 0.1, 0.2, 0.4 give node 5 an error of 0.2 and node 6 one of 0.4. With only two
        // errors, node 6 is left out.
        for (size_t k = 0; k < most && k + 1 < errors.ArrayLen(); ++k) {
            const tinygltf::Value& id = ids.Get(static_cast<int>(k));
            const tinygltf::Value& e = errors.Get(static_cast<int>(k + 1));
            // Keeps the levels read so far and drops the rest, whereas a level node that does not
            // exist or has no mesh fails the load.
            if (!id.IsInt() || !e.IsNumber()) break;
            const int at = id.Get<int>();
            if (at < 0 || at >= static_cast<int>(m_gltf.nodes.size()) ||
                m_gltf.nodes[static_cast<size_t>(at)].mesh < 0) {
                error = "node " + std::to_string(nodeIndex) + " names level node " + std::to_string(at) +
                        ", which holds no mesh";
                return false;
            }
            mn.levels.push_back(at);
            mn.errors.push_back(static_cast<float>(e.GetNumberAsDouble()));
        }
        // The model's own error is the largest one stated for a finest mesh by any of its nodes.
        if (errors.ArrayLen() > 0 && errors.Get(0).IsNumber())
            m_out.detailError = std::max(m_out.detailError, static_cast<float>(errors.Get(0).GetNumberAsDouble()));
        // Nodes with an empty list are not kept; addCoarserLevels subtracts 1 from the size and
        // relies on this.
        if (!mn.levels.empty()) m_levelNodes.push_back(std::move(mn));
        return true;
    }

    // Level k of the model is level k of every node that lists levels (its coarsest where it lists
    // fewer). Such files hold one mesh node; nodes without levels are then rare enough that the
    // coarser levels leave them out.
    bool addCoarserLevels(std::string& error) {
        // The node with the longest list decides how many levels the model gets.
        size_t count = 0;
        for (const MeshNode& mn : m_levelNodes) count = std::max(count, mn.levels.size());
        m_out.coarserLevels.resize(count);
        for (size_t k = 0; k < count; ++k)
            for (const MeshNode& mn : m_levelNodes) {
                // If one node lists three levels and another lists one, level 2 pairs the first
                // node's third with the second node's only one.
                const size_t at = std::min(k, mn.levels.size() - 1);
                const tinygltf::Node& node = m_gltf.nodes[static_cast<size_t>(mn.levels[at])];
                // Only the level node's own mesh is added; its children are not walked.
                if (!addMesh(mn.levels[at], mn.parent * nodeMatrix(node), m_out.coarserLevels[k].primitives, error))
                    return false;
                // A level is only as good as its worst part, so the largest error counts.
                m_out.coarserLevels[k].error = std::max(m_out.coarserLevels[k].error, mn.errors[at]);
            }
        return true;
    }

    // Reads one triangle list into engine axes and appends it to `into`. The primitive is built
    // locally and moved in at the end, so a failure adds nothing of it.
    bool addPrimitive(const tinygltf::Primitive& p, const Mat4& world, std::vector<ModelPrimitive>& into,
                      std::string& error) {
        // -1 is a mode left unset, which glTF takes as triangles. Other modes are passed over and
        // do not fail the load.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true; // lines and points draw nothing here
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) {
            error = "a primitive has no POSITION";
            return false;
        }
        std::vector<Vec3> positions, normals;
        std::vector<Vec2> uvs;
        // Positions must be floats, and their count becomes the vertex count the other attributes
        // have to match.
        if (!readVec(m_gltf, position->second, 0, positions, error)) return false;
        auto normal = p.attributes.find("NORMAL");
        if (normal != p.attributes.end() && !readVec(m_gltf, normal->second, positions.size(), normals, error, true))
            return false;
        auto uv = p.attributes.find("TEXCOORD_0");
        if (uv != p.attributes.end() && !readVec(m_gltf, uv->second, positions.size(), uvs, error, true)) return false;
        std::vector<Vec3> colours;
        auto colour = p.attributes.find("COLOR_0");
        if (colour != p.attributes.end() && !readVec(m_gltf, colour->second, positions.size(), colours, error, true))
            return false;

        ModelPrimitive prim;
        if (!readIndices(m_gltf, p.indices, positions.size(), prim.indices, error)) return false;
        // m_defaultMaterial equals the number of materials in the file, so this is also the range
        // check.
        if (p.material >= 0 && p.material < m_defaultMaterial)
            prim.material = p.material;
        else {
            prim.material = m_defaultMaterial;
            m_usedDefault = true;
        }
        // Into the engine's axes: mirror x, which turns the normal matrix's x the same way.
        const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
        // The mirror is applied last, after the node transforms have worked in glTF's axes: a
        // world point (1, 2, 3) ends at (-1, 2, 3).
        const Mat4 toEngine = mirror * world;
        // The inverse transpose keeps normals square to their faces under uneven scale. Stretch x
        // by 2 and the edge (1, -1, 0) becomes (2, -1, 0); the normal (1, 1, 0) becomes (0.5, 1,
        // 0), and their dot product is still 0.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toEngine)));
        prim.vertices.resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            ModelVertex& v = prim.vertices[i];
            v.position = Vec3(toEngine * Vec4(positions[i], 1.0f));
            // Without normals in the file this must start at zero, because smoothNormals adds onto
            // it.
            v.normal = normals.empty() ? Vec3(0.0f) : glm::normalize(normalMatrix * normals[i]);
            v.uv = uvs.empty() ? Vec2(0.0f) : uvs[i];
            v.color = colours.empty() ? Vec3(1.0f) : colours[i];
        }
        // A transform that mirrors (ours, a node's, or both cancelling) turns a triangle inside
        // out: swap its winding back whenever the whole transform mirrors.
        const bool flip = glm::determinant(glm::mat3(toEngine)) < 0.0f;
        // For an unmirrored node the determinant is negative through our own mirror, so triangle
        // 0, 1, 2 becomes 0, 2, 1. A node scaled by -1 in x cancels that, and its order is kept.
        for (size_t t = 0; t + 2 < prim.indices.size(); t += 3)
            if (flip) std::swap(prim.indices[t + 1], prim.indices[t + 2]);
        // Has to follow the winding swap: the cross product points the other way when two corners
        // trade places.
        if (normals.empty()) smoothNormals(prim);
        into.push_back(std::move(prim));
        return true;
    }

    // Normals from the faces around each vertex, for files that carry none.
    static void smoothNormals(ModelPrimitive& prim) {
        for (size_t t = 0; t + 2 < prim.indices.size(); t += 3) {
            ModelVertex& a = prim.vertices[prim.indices[t]];
            ModelVertex& b = prim.vertices[prim.indices[t + 1]];
            ModelVertex& c = prim.vertices[prim.indices[t + 2]];
            // Left at its full length, twice the triangle's area, so larger faces weigh more in
            // the sum.
            Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (ModelVertex& v : prim.vertices) {
            float len = glm::length(v.normal);
            // A vertex used by no triangle, or whose faces cancel out, has no direction to scale
            // and gets straight up instead.
            v.normal = len > 0.0f ? v.normal / len : Vec3(0.0f, 1.0f, 0.0f);
        }
    }

    // A node with coarser levels, noted during the walk. `parent` is the transform above the node,
    // without its own, and errors[i] belongs to levels[i].
    struct MeshNode {
        Mat4 parent{1.0f};
        std::vector<int> levels;
        std::vector<float> errors;
    };

    const tinygltf::Model& m_gltf;
    ModelData& m_out;
    std::vector<MeshNode> m_levelNodes;
    // The glTF image behind each entry of m_out.textures, at the same position.
    std::vector<int> m_imageOfTexture;
    int m_defaultMaterial = 0;
    // Set by addPrimitive at any level, so run adds the default material only when something
    // points at it.
    bool m_usedDefault = false;
};

} // namespace

namespace {

// The path shared by both entry points. `folder` is where buffers in other files may be read from;
// an empty one allows none.
bool parseGlb(const std::vector<uint8_t>& bytes, const std::string& name, const std::string& folder, ModelData& out,
              std::string& error) {
    std::string why;
    if (!gltf::checkContainer(bytes.data(), bytes.size(), why)) {
        // Some of checkContainer's messages already open with "not a readable glTF binary"; rfind
        // at position 0 tests for that opening so the phrase isn't said twice.
        error = "model '" + name + "' is " + (why.rfind("not ", 0) == 0 ? why : "not a readable glTF binary: " + why);
        return false;
    }
    // Shared because `out` holds on to the parsed model after a successful load.
    auto model = std::make_shared<tinygltf::Model>();
    tinygltf::TinyGLTF reader;
    // GltfInclude.h builds tinygltf without its stb_image decoder, so a loader has to be supplied.
    reader.SetImageLoader(keepImageEncoded, nullptr);
    // The callbacks keep this object's address, so it must stay alive through the load below.
    gltf::ExternalFiles files{folder, {}};
    reader.SetFsCallbacks(gltf::fileCallbacks(files));
    std::string err, warn;
    if (!reader.LoadBinaryFromMemory(model.get(), &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                     folder)) {
        // Our own reason for refusing a file says more than what tinygltf reports after the failed
        // callback, so it takes over.
        if (!files.refused.empty()) err = files.refused;
        error = "model '" + name + "' is not a readable glTF binary" + (err.empty() ? std::string() : ": " + err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    // Reset only once the parse has worked: an earlier failure leaves the caller's data alone, but
    // one after this point leaves it partly filled.
    out = ModelData{};
    out.name = name;
    // Comes before the conversion, whose recursive walk counts on a graph without loops or shared
    // children.
    if (!gltf::checkNodeGraph(*model, why)) {
        error = "model '" + name + "': " + why;
        return false;
    }
    Converter converter(*model, out);
    if (!converter.run(why)) {
        error = "model '" + name + "': " + why;
        return false;
    }
    // Last, so only a fully converted model carries its source. Moving the pointer leaves the
    // model itself in place, and the converter's reference to it stays good.
    out.gltf = std::move(model);
    return true;
}

} // namespace

bool GltfModelLoader::loadGlb(const std::vector<uint8_t>& bytes, const std::string& name, ModelData& out,
                              std::string& error) {
    // From memory there is no folder: a buffer in another file is refused.
    return parseGlb(bytes, name, std::string(), out, error);
}

// Reads the file within the size limit and lets its buffers come from the folder it lies in.
bool GltfModelLoader::loadGlbFile(const std::string& path, const std::string& name, ModelData& out,
                                  std::string& error) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path. An empty folder would forbid every external buffer, so
    // the current one is named instead.
    if (folder.empty()) folder = ".";
    std::vector<uint8_t> bytes;
    std::string why;
    // Any status but Ok returns from inside the switch, so the parse below runs only on bytes that
    // were read.
    switch (readDataBytes(path, gltf::kMaxModelBytes, bytes, why, folder)) {
    case DataFileStatus::Ok: break;
    case DataFileStatus::Missing: error = "no model '" + name + "' (looked for " + path + ")"; return false;
    case DataFileStatus::Unreadable: error = "model '" + name + "': " + why; return false;
    }
    return parseGlb(bytes, name, folder, out, error);
}

} // namespace sneak
