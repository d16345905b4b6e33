#pragma once
// Where a text sits in its rectangle, and how scene files name it.

#include "engine/core/FieldCodec.h"

#include <optional>
#include <string_view>

namespace sneak {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// "upper left", "upper center", "upper right", "middle left", "center" (or "middle center"),
/// "middle right", "lower left", "lower center", "lower right".
std::optional<TextAlign> parseTextAlign(std::string_view name);
const char* textAlignName(TextAlign align);
/// Horizontal and vertical placement, each 0 (left / top), 0.5 or 1 (right / bottom).
Vec2 textAlignFactors(TextAlign align);

/// Scene files write the alignment by name: "alignment": "upper left".
template <> struct FieldCodec<TextAlign> {
    static const char* kind() { return "text alignment"; }
    static void read(TextAlign& out, const nlohmann::json& v, LoadContext& ctx);
};

} // namespace sneak
