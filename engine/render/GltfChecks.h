#pragma once
// The checks a glTF binary passes before anything of it is allocated or read: the container and
// the nesting of its JSON, the node graph, every accessor's span, the images' stated sizes and
// where external buffers may come from. The model loader and the skin reader share them, so a
// file refused by one is refused by the other, and `--validate` sees the same problems.

#include "engine/render/GltfInclude.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sneak::gltf {

/// Largest .glb the loader reads; the biggest model is ~1 MiB. [Units: bytes]
inline constexpr size_t kMaxModelBytes = 32u << 20;
/// Most nodes a model may have (the neighbour's figure has ~30). [Units: nodes]
inline constexpr size_t kMaxNodes = 4096;
/// Deepest node nesting. [Units: levels]
inline constexpr int kMaxNodeDepth = 64;
/// Widest and tallest image a model or an icon may state in its header. [Units: pixels]
inline constexpr int kMaxImageSide = 4096;

/// The GLB header and chunk table hold together, and the JSON chunk nests no deeper than a scene
/// file may. False with `error`.
bool checkContainer(const uint8_t* bytes, size_t size, std::string& error);

/// Every node's children exist, no node has two parents or is its own ancestor, the scenes' roots
/// exist and are roots, listed once, and no branch nests deeper than kMaxNodeDepth: a walk of the
/// default scene then visits each node at most once. False with `error`.
bool checkNodeGraph(const tinygltf::Model& m, std::string& error);

/// The nodes no other node names as a child, in file order: the roots walked when a file has no
/// scene.
std::vector<int> parentlessNodes(const tinygltf::Model& m);

/// The bytes of an accessor: `count` elements, `stride` apart, the first at `data`.
struct AccessorSpan {
    const uint8_t* data = nullptr;
    size_t count = 0;
    size_t stride = 0;
};
/// The span of accessor `index` whose elements are `elementBytes` long, checked with arithmetic
/// that cannot wrap against its buffer view and buffer. False with `error` naming the accessor.
bool accessorSpan(const tinygltf::Model& m, int index, size_t elementBytes, AccessorSpan& out, std::string& error);

/// The image's header states a picture within kMaxImageSide on each side. False with `error`.
bool checkImageHeader(const uint8_t* bytes, size_t size, std::string& error);

/// Where a model's external buffers may be read from: files inside `folder` named by a relative
/// uri without "..", read through the engine's file reader. An empty folder allows none.
struct ExternalFiles {
    std::string folder;
    /// Why the last refused uri was refused, for the load's message.
    std::string refused;
};
tinygltf::FsCallbacks fileCallbacks(ExternalFiles& files);

} // namespace sneak::gltf
