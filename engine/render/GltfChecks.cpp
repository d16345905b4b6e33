/*
 * Refuses malformed glTF binaries with a message before their contents are used. checkContainer
 * works on raw bytes ahead of the parse, while checkNodeGraph and accessorSpan work on the parsed
 * model, whose indices and sizes are still whatever the file states. The callbacks at the end keep
 * tinygltf's file access to one folder, and share an ExternalFiles through which the reason for a
 * refusal gets back to the caller.
 */
#include "engine/render/GltfChecks.h"

#include "engine/core/DataFile.h"

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <limits>

namespace sneak::gltf {

namespace {

// Copies the bytes because `p` need not be aligned for a uint32_t. The result is in the machine's
// own byte order, and the constants below are written for a little-endian one.
uint32_t readU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr uint32_t kGlbMagic = 0x46546c67;  // "glTF"
constexpr uint32_t kJsonChunk = 0x4e4f534a; // "JSON"

} // namespace

bool checkContainer(const uint8_t* bytes, size_t size, std::string& error) {
    // 20 bytes are the 12-byte file header and the 8-byte header of the first chunk, so the reads
    // up to offset 16 stay inside. The comma form used throughout sets `error` and then returns
    // false.
    if (size < 20 || readU32(bytes) != kGlbMagic) return error = "not a readable glTF binary", false;
    const uint32_t length = readU32(bytes + 8);
    if (length > size) return error = "not a readable glTF binary: it states more bytes than it holds", false;
    // Shorter than its own header: `length - 20` below would wrap and let any chunk length pass.
    if (length < 20) return error = "not a readable glTF binary: it states fewer bytes than its header", false;
    const uint32_t jsonLength = readU32(bytes + 12);
    // The JSON starts at byte 20, so a stated length of 100 leaves it at most 80 bytes.
    if (readU32(bytes + 16) != kJsonChunk || jsonLength > length - 20)
        return error = "not a readable glTF binary: its JSON chunk runs past the file", false;
    const std::string_view json(reinterpret_cast<const char*>(bytes + 20), jsonLength);
    // Measured on the raw text, so a file nested too deep is refused before a parser sees it.
    if (jsonNestingDepth(json) > kMaxJsonNesting)
        return error = "its JSON nests deeper than " + std::to_string(kMaxJsonNesting) + " levels", false;
    return true;
}

// Works in three steps: record each node's parent, follow the parents upwards to find loops and
// deep branches, then hold the scenes' roots against the same table. The later steps index by
// values the first has already checked.
bool checkNodeGraph(const tinygltf::Model& m, std::string& error) {
    const size_t n = m.nodes.size();
    if (n > kMaxNodes)
        return error = "has " + std::to_string(n) + " nodes; at most " + std::to_string(kMaxNodes) + " are read", false;
    std::vector<int> parent(n, -1);
    for (size_t i = 0; i < n; ++i)
        for (int c : m.nodes[i].children) {
            if (c < 0 || static_cast<size_t>(c) >= n)
                return error =
                           "node " + std::to_string(i) + " names child " + std::to_string(c) + ", which does not exist",
                       false;
            // -1 stands for no parent yet, so a second claim shows up here even when it comes from
            // the same node.
            if (parent[static_cast<size_t>(c)] >= 0)
                return error = "node " + std::to_string(c) + " has two parents (or is listed twice as a child)", false;
            parent[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    // With one parent each, a node's chain of parents ends at a root unless it runs into a loop:
    // a chain longer than the nesting limit is either.
    for (size_t i = 0; i < n; ++i) {
        int depth = 0;
        // A root has parent -1, which ends the walk. 64 ancestors pass and the 65th is refused,
        // which also stops a chain that runs into a loop this node is not part of.
        for (int p = parent[i]; p >= 0; p = parent[static_cast<size_t>(p)])
            if (++depth > kMaxNodeDepth || p == static_cast<int>(i))
                return error = "node " + std::to_string(i) + " is its own ancestor or nests deeper than " +
                               std::to_string(kMaxNodeDepth) + " levels",
                       false;
    }
    for (size_t s = 0; s < m.scenes.size(); ++s) {
        // Started afresh for each scene, so two scenes may share a root.
        std::vector<bool> listed(n, false);
        for (int root : m.scenes[s].nodes) {
            if (root < 0 || static_cast<size_t>(root) >= n)
                return error = "scene " + std::to_string(s) + " names node " + std::to_string(root) +
                               ", which does not exist",
                       false;
            if (parent[static_cast<size_t>(root)] >= 0 || listed[static_cast<size_t>(root)])
                return error = "scene " + std::to_string(s) + " lists node " + std::to_string(root) +
                               " as a root, which it is not or is listed twice",
                       false;
            listed[static_cast<size_t>(root)] = true;
        }
    }
    return true;
}

// Marks every node named as a child and returns the rest. Child indices out of range are skipped,
// so this does not depend on checkNodeGraph having run.
std::vector<int> parentlessNodes(const tinygltf::Model& m) {
    std::vector<bool> child(m.nodes.size(), false);
    for (const tinygltf::Node& node : m.nodes)
        for (int c : node.children)
            if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = true;
    std::vector<int> roots;
    for (size_t i = 0; i < child.size(); ++i)
        if (!child[i]) roots.push_back(static_cast<int>(i));
    return roots;
}

// Follows accessor to buffer view to buffer, checking each index before using it, then the sizes
// from the outside in. `out` is written only on success.
bool accessorSpan(const tinygltf::Model& m, int index, size_t elementBytes, AccessorSpan& out, std::string& error) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) return error = name + " does not exist", false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) return error = name + " is sparse, which the loader does not read", false;
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        return error = name + " has no buffer view", false;
    const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m.buffers.size())
        return error = "buffer view " + std::to_string(a.bufferView) + " has no buffer", false;
    const size_t bufferSize = m.buffers[static_cast<size_t>(view.buffer)].data.size();
    // Each sum and product is checked before it is made: a count of 2^62 must not wrap to a span
    // that looks small.
    if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
        return error = "buffer view " + std::to_string(a.bufferView) + " runs past its buffer", false;
    if (elementBytes == 0) return error = name + " has elements of no size", false;
    // A stride of 0 means the elements are packed one after another.
    const size_t stride = view.byteStride ? view.byteStride : elementBytes;
    if (stride < elementBytes) return error = name + " has elements longer than its stride", false;
    if (a.byteOffset > view.byteLength) return error = name + " starts past its buffer view", false;
    const size_t room = view.byteLength - a.byteOffset;
    // The last element needs only its own bytes, not a whole stride. With room 28, elements of 12
    // and stride 16, (28 - 12) / 16 = 1, so two elements fit and three are refused. Testing room
    // first keeps the subtraction from wrapping; an empty accessor passes.
    if (a.count > 0 && (room < elementBytes || (a.count - 1) > (room - elementBytes) / stride))
        return error = name + " runs past its buffer (" + std::to_string(a.count) + " elements)", false;
    // Points into the model's own buffer, so the span is good only while that buffer lives
    // unchanged.
    out.data = m.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    out.count = a.count;
    out.stride = stride;
    return true;
}

// Reads the size from the header without decoding any pixels, so a huge stated size costs no
// memory.
bool checkImageHeader(const uint8_t* bytes, size_t size, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so a larger size has to be turned away before the
    // cast.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels))
        return error = "an image is not a PNG or JPEG the game reads", false;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
        return error = "an image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                       std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " are read",
               false;
    return true;
}

namespace {

// Judges the path by its text alone. With folder "models", "models/a.bin" passes, "models2/a.bin"
// fails on the slash in the prefix, and "models/../a.bin" fails on its ".." part.
bool relativeInside(const std::string& path, const ExternalFiles& files) {
    if (files.folder.empty()) return false;
    const std::string prefix = files.folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    const std::filesystem::path rest(path.substr(prefix.size()));
    if (rest.empty() || rest.is_absolute()) return false;
    for (const auto& part : rest)
        if (part == "..") return false;
    return true;
}

// `user` is the ExternalFiles given to fileCallbacks; the reason is kept there because this
// callback can only answer yes or no.
bool fileExists(const std::string& path, void* user) {
    auto& files = *static_cast<ExternalFiles*>(user);
    if (!relativeInside(path, files)) {
        files.refused = "a buffer names '" + path + "', which is not a file beside the model";
        return false;
    }
    std::error_code ec;
    // The error_code form answers false on a failed lookup instead of throwing.
    return std::filesystem::exists(path, ec);
}

// Returned unchanged, so the path that gets checked is the path that gets opened.
std::string expandFilePath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& files = *static_cast<ExternalFiles*>(user);
    std::string error;
    // The path is checked again before reading, and if it is refused the read is not tried and
    // `error` stays empty, which picks the message below.
    if (!relativeInside(path, files) ||
        readDataBytes(path, kMaxModelBytes, *out, error, files.folder) != DataFileStatus::Ok) {
        files.refused = error.empty() ? "a buffer names '" + path + "', which is not a file beside the model" : error;
        if (err) *err = files.refused;
        return false;
    }
    return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
}

} // namespace

tinygltf::FsCallbacks fileCallbacks(ExternalFiles& files) {
    tinygltf::FsCallbacks fs{};
    fs.FileExists = fileExists;
    fs.ExpandFilePath = expandFilePath;
    fs.ReadWholeFile = readWholeFile;
    fs.WriteWholeFile = writeWholeFile;
    // Only the address is kept, so `files` must outlive every load that uses these callbacks.
    fs.user_data = &files;
    return fs;
}

} // namespace sneak::gltf
