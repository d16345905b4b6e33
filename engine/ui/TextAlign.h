#pragma once
// Where a text sits in its rectangle, and how scene files name it.

#include "engine/core/EnumWords.h"
#include "engine/core/Math.h"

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

/// Scene files write the alignment by name: "alignment": "upper left".
template <> struct EnumWords<TextAlign> {
    static constexpr EnumWord<TextAlign> table[] = {
        {TextAlign::UpperLeft, "upper left"},     {TextAlign::UpperCenter, "upper center"},
        {TextAlign::UpperRight, "upper right"},   {TextAlign::MiddleLeft, "middle left"},
        {TextAlign::MiddleCenter, "center"},      {TextAlign::MiddleCenter, "middle center"},
        {TextAlign::MiddleRight, "middle right"}, {TextAlign::LowerLeft, "lower left"},
        {TextAlign::LowerCenter, "lower center"}, {TextAlign::LowerRight, "lower right"},
    };
};

/// Horizontal and vertical placement, each 0 (left / top), 0.5 or 1 (right / bottom).
Vec2 textAlignFactors(TextAlign align);

} // namespace sneak
