#pragma once
// The named object layers (0..31). Queries take a mask of layers; the default ray mask hits
// everything but "Ignore Raycast".

#include <cstdint>
#include <string_view>

namespace sneak {

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kPlayer = 8;
inline constexpr int kNeighbor = 9;
inline constexpr int kDoor = 10;
inline constexpr int kMinimap = 11;
} // namespace layers

/// Mask with every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastMask = ~(1u << layers::kIgnoreRaycast);

/// Layer index of a name, or -1 when no layer has that name.
int layerFromName(std::string_view name);
/// Name of a layer index, or "" for an unnamed index.
std::string_view layerName(int layer);

} // namespace sneak
