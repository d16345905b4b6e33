/*
 * Maps layer names to indices and back through one fixed table, where a name's position is its
 * index.
 */
#include "engine/core/Layers.h"

#include <array>

namespace sneak {
namespace {
constexpr std::array<std::string_view, 32> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player", "Neighbor", "Door", "Minimap",
};
}

int layerFromName(std::string_view name) {
    // Slots past the listed names are empty views, which an empty name would match.
    if (name.empty()) return -1;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}

std::string_view layerName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return kNames[static_cast<size_t>(layer)];
}

} // namespace sneak
