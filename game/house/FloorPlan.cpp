/*
 * Turns the rows of a plan into a storey once, on waking, and afterwards answers which surface
 * lies under a point. The lookup reads the rows themselves, not the built pieces, so rows changed
 * after waking would alter the answers but not the storey. check() holds the rules that both rely
 * on and runs through the registered validation.
 */
#include "game/house/FloorPlan.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/house/RoomKinds.h"
#include "game/house/StoreyBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace sneak {
using namespace house;
namespace {

/// How far below its floor slab a point still counts as on the storey. [Units: m]
constexpr float kSurfaceSlack = 0.5f;
// check() rejects any character not listed here, so a new room kind needs its character in this
// string too.
constexpr const char* kLegend = "#BW=Dgr .lkbsopa";

} // namespace

void FloorPlan::awake() { m_pieces = StoreyBuilder(*this, gameObject()).build(); }

FloorSurface FloorPlan::surfaceAt(const Vec3& worldPosition) const {
    // Written as a negated comparison so that a NaN cell is refused as well as zero, before the
    // divisions below.
    if (rows.empty() || !(cell > 0.0f)) return FloorSurface::None;
    // Local space lets the plan be moved or turned. With the default sizes, heights from -0.7 up
    // to but not including 3 are accepted.
    Vec3 local = transform().inverseTransformPoint(worldPosition);
    // A foot stands on the slab's top; half a metre of slack below takes a body a little under
    // it (a step, a landing) without reaching the storey beneath.
    if (local.y < -floorThickness - kSurfaceSlack || local.y >= wallHeight) return FloorSurface::None;
    int height = static_cast<int>(rows.size());
    // floor, not a plain cast: x = -0.3 with cell 1 gives column -1 and is rejected, where a cast
    // would give column 0.
    int c = static_cast<int>(std::floor(local.x / cell));
    // Row 0 is the far edge, so z counts backwards: with 5 rows and cell 1, z = 0.4 gives row 4
    // and z = 4.2 gives row 0.
    int r = height - 1 - static_cast<int>(std::floor(local.z / cell));
    // The row is tested before it is used as an index, and the column against that row's own
    // length, since rows may differ in length.
    if (r < 0 || r >= height || c < 0 || c >= static_cast<int>(rows[static_cast<size_t>(r)].size()))
        return FloorSurface::None;
    const char symbol = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    if (const RoomKind* kind = roomKind(symbol)) return kind->surface;
    switch (symbol) {
    case 'D': return FloorSurface::Wood;
    case 'g':
    case '=': return FloorSurface::Grass;
    case 'r': return FloorSurface::Gravel;
    default: return FloorSurface::None;
    }
}

void FloorPlan::check(const FloorPlan& plan, Validation& v) {
    if (plan.rows.empty()) v.error("rows", "a floor plan needs at least one row");
    // strchr also finds the string's terminating zero, hence the separate test for '\0'.
    for (size_t r = 0; r < plan.rows.size(); ++r)
        for (size_t c = 0; c < plan.rows[r].size(); ++c)
            if (!std::strchr(kLegend, plan.rows[r][c]) || plan.rows[r][c] == '\0')
                v.error("rows", "row " + std::to_string(r) + ", column " + std::to_string(c) + ": '" +
                                    std::string(1, plan.rows[r][c]) + "' is not in the legend (" + kLegend + ")");
    if (!(plan.doorHeight > 0.0f && plan.doorHeight < plan.wallHeight))
        v.error("doorHeight", "must lie between 0 and wallHeight");
    // A window may reach the wall top, while a doorway must stay below it.
    if (!(plan.windowSill >= 0.0f && plan.windowSill < plan.windowTop && plan.windowTop <= plan.wallHeight))
        v.error("windowSill", "needs 0 <= windowSill < windowTop <= wallHeight");
}

void FloorPlan::registerType(TypeRegistry& registry) {
    registry.add<FloorPlan>("FloorPlan")
        .field("rows", &FloorPlan::rows)
        .field("cell", &FloorPlan::cell, Limit::above(0).in("m"))
        .field("wallHeight", &FloorPlan::wallHeight, Limit::unitOnly("m"))
        .field("doorHeight", &FloorPlan::doorHeight, Limit::unitOnly("m"))
        .field("floorThickness", &FloorPlan::floorThickness, Limit::above(0).in("m"))
        .field("windowSill", &FloorPlan::windowSill, Limit::unitOnly("m"))
        .field("windowTop", &FloorPlan::windowTop, Limit::unitOnly("m"))
        .field("fenceHeight", &FloorPlan::fenceHeight, Limit::above(0).in("m"))
        .field("doorLeafHeight", &FloorPlan::doorLeafHeight, Limit::above(0).in("m"))
        .field("ceiling", &FloorPlan::ceiling)
        .validate("rows not empty, of the legend's characters", [](FloorPlan& p, Validation& v) { check(p, v); });
}

} // namespace sneak
