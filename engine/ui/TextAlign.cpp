/*
 * Relies on TextAlign listing three columns per row, top row first.
 */
#include "engine/ui/TextAlign.h"

#include <array>
#include <string>

namespace sneak {

Vec2 textAlignFactors(TextAlign align) {
    // MiddleRight is 5: column 2, row 1, so (1, 0.5).
    int i = static_cast<int>(align);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

} // namespace sneak
