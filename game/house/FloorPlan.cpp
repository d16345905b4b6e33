#include "game/house/FloorPlan.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sneak {
namespace {

struct Look {
    Color color;
    SurfacePattern pattern;
    float patternScale;
    float contrast;
};

const Look kWood{{0.55f, 0.38f, 0.22f, 1}, SurfacePattern::Planks, 0.25f, 0.25f};
const Look kTiles{{0.85f, 0.85f, 0.8f, 1}, SurfacePattern::Tiles, 0.5f, 0.2f};
const Look kCarpet{{0.5f, 0.22f, 0.22f, 1}, SurfacePattern::Checker, 0.5f, 0.1f};
const Look kGrass{{0.3f, 0.55f, 0.25f, 1}, SurfacePattern::Checker, 2.0f, 0.08f};
const Look kDrive{{0.47f, 0.47f, 0.5f, 1}, SurfacePattern::Tiles, 1.0f, 0.15f};
const Look kPlaster{{0.9f, 0.87f, 0.8f, 1}, SurfacePattern::None, 1.0f, 0.0f};
const Look kBrick{{0.62f, 0.32f, 0.24f, 1}, SurfacePattern::Stripes, 0.15f, 0.25f};
const Look kFence{{0.5f, 0.36f, 0.2f, 1}, SurfacePattern::Stripes, 0.2f, 0.3f};
// A doorway's lintel reads as a wooden frame; plaster there glared next to the room lights.
const Look kLintel{{0.45f, 0.32f, 0.2f, 1}, SurfacePattern::Planks, 0.25f, 0.2f};
const Look kCeiling{{0.95f, 0.95f, 0.95f, 1}, SurfacePattern::None, 1.0f, 0.0f};
// The renderer draws everything opaque: glass is a thin light-blue pane.
const Look kGlass{{0.72f, 0.86f, 0.95f, 1}, SurfacePattern::None, 1.0f, 0.0f};
/// Thickness of the drawn pane; its collider fills the whole opening. [Units: m]
constexpr float kPaneThickness = 0.04f;
/// The window model drawn around each cell's pane, and its size as made (width along x, height,
/// depth along z; it stands on its bottom edge, centred). [Units: m]
constexpr const char* kWindowModel = "window";
constexpr Vec3 kWindowModelSize{0.59f, 1.02f, 0.135f};
/// Depth of the drawn frame across the wall. [Units: m]
constexpr float kFrameDepth = 0.16f;
/// The hedge model drawn along a fence run, filling the fence's box, and its size as made
/// (length along x, height, depth).
constexpr const char* kFenceModel = "hedge";
constexpr Vec3 kFenceModelSize{1.509f, 1.063f, 1.046f};
/// Longest a drawn hedge panel is stretched to; a run is split into equal panels. [Units: m]
constexpr float kFencePanel = 2.0f;

/// How far below its floor slab a point still counts as on the storey. [Units: m]
constexpr float kSurfaceSlack = 0.5f;

constexpr const char* kLegend = "#BW=D.,cgr ";

bool isIndoor(char c) { return c == '.' || c == ',' || c == 'c' || c == 'D' || c == '#' || c == 'B' || c == 'W'; }

/// A run of cells [r0, r1) × [c0, c1).
struct CellRect {
    int r0, c0, r1, c1;
};

/// Greedy merge of the cells for which `in` holds into few rectangles.
template <class Pred> std::vector<CellRect> mergeCells(const std::vector<std::string>& rows, int width, Pred in) {
    int height = static_cast<int>(rows.size());
    std::vector<char> used(static_cast<size_t>(width * height), 0);
    auto at = [&](int r, int c) {
        if (c >= static_cast<int>(rows[static_cast<size_t>(r)].size())) return ' ';
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    };
    auto free = [&](int r, int c) { return !used[static_cast<size_t>(r * width + c)] && in(at(r, c)); };
    std::vector<CellRect> out;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (!free(r, c)) continue;
            int c1 = c + 1;
            while (c1 < width && free(r, c1)) ++c1;
            int r1 = r + 1;
            while (r1 < height) {
                bool full = true;
                for (int k = c; k < c1 && full; ++k) full = free(r1, k);
                if (!full) break;
                ++r1;
            }
            for (int rr = r; rr < r1; ++rr)
                for (int k = c; k < c1; ++k) used[static_cast<size_t>(rr * width + k)] = 1;
            out.push_back({r, c, r1, c1});
        }
    return out;
}

} // namespace

void FloorPlan::awake() { build(); }

void FloorPlan::build() {
    if (rows.empty() || !(cell > 0.0f)) return;
    int height = static_cast<int>(rows.size());
    int width = 0;
    for (auto& r : rows) width = std::max(width, static_cast<int>(r.size()));
    Scene& sc = scene();

    auto addBox = [&](const char* name, const CellRect& rect, float y0, float y1, const Look& look) -> GameObject& {
        float x0 = static_cast<float>(rect.c0) * cell, x1 = static_cast<float>(rect.c1) * cell;
        // Row 0 is the far edge: z grows towards the first row.
        float z1 = static_cast<float>(height - rect.r0) * cell, z0 = static_cast<float>(height - rect.r1) * cell;
        GameObject& piece = sc.createObject(name, &gameObject());
        piece.transform().setLocalPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f});
        Vec3 size{x1 - x0, y1 - y0, z1 - z0};
        piece.addComponent<BoxCollider>().setSize(size);
        auto& mesh = piece.addComponent<MeshRenderer>();
        mesh.settings.mesh = MeshKind::Box;
        mesh.settings.size = size;
        mesh.settings.color = look.color;
        mesh.settings.pattern = look.pattern;
        mesh.settings.patternScale = look.patternScale;
        mesh.settings.patternContrast = look.contrast;
        ++m_pieces;
        return piece;
    };
    auto layer = [&](const char* name, auto pred, float y0, float y1, const Look& look) {
        for (const CellRect& r : mergeCells(rows, width, pred)) addBox(name, r, y0, y1, look);
    };

    const float floorBottom = -floorThickness;
    layer(
        "Floor", [](char c) { return c == '.' || c == 'D'; }, floorBottom, 0.0f, kWood);
    layer(
        "Floor", [](char c) { return c == ','; }, floorBottom, 0.0f, kTiles);
    layer(
        "Floor", [](char c) { return c == 'c'; }, floorBottom, 0.0f, kCarpet);
    layer(
        "Ground", [](char c) { return c == 'g' || c == '='; }, floorBottom, 0.0f, kGrass);
    layer(
        "Ground", [](char c) { return c == 'r'; }, floorBottom, 0.0f, kDrive);
    layer(
        "Wall", [](char c) { return c == '#'; }, floorBottom, wallHeight, kPlaster);
    layer(
        "Wall", [](char c) { return c == 'B'; }, floorBottom, wallHeight, kBrick);
    layer(
        "Window", [](char c) { return c == 'W'; }, floorBottom, windowSill, kBrick);
    layer(
        "Window", [](char c) { return c == 'W'; }, windowTop, wallHeight, kBrick);
    // Glass in the window openings: it fills the opening, so the body cannot climb onto the sill
    // or through it, but it lies on the layer rays skip, so eyes (his and the player's) see
    // through. The pane is drawn thin in the middle of the wall.
    auto at = [&](int r, int c) {
        if (r < 0 || r >= height || c < 0 || c >= static_cast<int>(rows[static_cast<size_t>(r)].size())) return ' ';
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    };
    auto isWall = [](char c) { return c == 'B' || c == '#' || c == 'W'; };
    // A frame from the window model in each cell of the opening, drawn only: the glass's collider
    // already fills the opening, so cover, paths and sight lines stay as they are.
    auto addWindowFrames = [&](const CellRect& r, bool alongX, GameObject& glass) {
        Vec3 centre = glass.transform().localPosition();
        int cells = alongX ? r.c1 - r.c0 : r.r1 - r.r0;
        float first = -0.5f * static_cast<float>(cells - 1) * cell;
        for (int i = 0; i < cells; ++i) {
            GameObject& frame = sc.createObject("WindowFrame", &gameObject());
            float step = first + static_cast<float>(i) * cell;
            frame.transform().setLocalPosition(centre + (alongX ? Vec3{step, 0, 0} : Vec3{0, 0, -step}) +
                                               Vec3{0, -0.5f * (windowTop - windowSill), 0});
            if (!alongX) frame.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
            auto& mesh = frame.addComponent<MeshRenderer>();
            mesh.settings.model = kWindowModel;
            // Set in the wall, a frame's shadow falls on the wall itself: not worth the shadow pass.
            mesh.settings.castShadows = false;
            mesh.settings.size = Vec3{cell, windowTop - windowSill, kFrameDepth} / kWindowModelSize;
            mesh.settings.color = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    };
    for (const CellRect& r : mergeCells(rows, width, [](char c) { return c == 'W'; })) {
        GameObject& glass = addBox("Glass", r, windowSill, windowTop, kGlass);
        glass.setLayer(layers::kIgnoreRaycast);
        // The wall runs along the longer side of the run; a single cell follows its neighbours.
        int along = r.c1 - r.c0, across = r.r1 - r.r0;
        bool alongX = along > across || (along == across && (isWall(at(r.r0, r.c0 - 1)) || isWall(at(r.r0, r.c1))));
        auto& mesh = *glass.getComponent<MeshRenderer>();
        (alongX ? mesh.settings.size.z : mesh.settings.size.x) = kPaneThickness;
        mesh.settings.castShadows = false;
        addWindowFrames(r, alongX, glass);
    }
    layer(
        "Doorway", [](char c) { return c == 'D'; }, doorHeight, wallHeight, kLintel);
    // The fence keeps its box collider over the whole run; what is seen is a hedge filling that
    // box, in panels along the run's longer side.
    auto isFence = [](char c) { return c == '='; };
    for (const CellRect& r : mergeCells(rows, width, isFence)) {
        GameObject& fence = addBox("Fence", r, 0.0f, fenceHeight, kFence);
        int along = r.c1 - r.c0, across = r.r1 - r.r0;
        bool alongX = along > across || (along == across && (isFence(at(r.r0, r.c0 - 1)) || isFence(at(r.r0, r.c1))));
        float length = static_cast<float>(alongX ? along : across) * cell;
        int panels = std::max(1, static_cast<int>(std::ceil(length / kFencePanel)));
        float panel = length / static_cast<float>(panels);
        Vec3 centre = fence.transform().localPosition();
        fence.getComponent<MeshRenderer>()->setEnabled(false);
        for (int i = 0; i < panels; ++i) {
            GameObject& piece = sc.createObject("FencePanel", &gameObject());
            float step = (static_cast<float>(i) + 0.5f) * panel - 0.5f * length;
            piece.transform().setLocalPosition(centre + (alongX ? Vec3{step, 0, 0} : Vec3{0, 0, step}) +
                                               Vec3{0, -0.5f * fenceHeight, 0});
            if (!alongX) piece.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
            auto& mesh = piece.addComponent<MeshRenderer>();
            mesh.settings.model = kFenceModel;
            mesh.settings.size =
                Vec3{panel, fenceHeight, static_cast<float>(alongX ? across : along) * cell} / kFenceModelSize;
            mesh.settings.color = {0.9f, 1.0f, 0.9f, 1.0f};
        }
    }
    if (ceiling)
        layer(
            "Ceiling", [](char c) { return isIndoor(c); }, wallHeight, wallHeight + floorThickness, kCeiling);
}

FloorSurface FloorPlan::surfaceAt(const Vec3& worldPosition) const {
    if (rows.empty() || !(cell > 0.0f)) return FloorSurface::None;
    Vec3 local = transform().inverseTransformPoint(worldPosition);
    // A foot stands on the slab's top; half a metre of slack below takes a body a little under
    // it (a step, a landing) without reaching the storey beneath.
    if (local.y < -floorThickness - kSurfaceSlack || local.y >= wallHeight) return FloorSurface::None;
    int height = static_cast<int>(rows.size());
    int c = static_cast<int>(std::floor(local.x / cell));
    int r = height - 1 - static_cast<int>(std::floor(local.z / cell));
    if (r < 0 || r >= height || c < 0 || c >= static_cast<int>(rows[static_cast<size_t>(r)].size()))
        return FloorSurface::None;
    switch (rows[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
    case '.':
    case 'D': return FloorSurface::Wood;
    case ',': return FloorSurface::Tile;
    case 'c': return FloorSurface::Carpet;
    case 'g':
    case '=': return FloorSurface::Grass;
    case 'r': return FloorSurface::Gravel;
    default: return FloorSurface::None;
    }
}

void FloorPlan::check(const FloorPlan& plan, Validation& v) {
    if (plan.rows.empty()) v.error("rows", "a floor plan needs at least one row");
    for (size_t r = 0; r < plan.rows.size(); ++r)
        for (size_t c = 0; c < plan.rows[r].size(); ++c)
            if (!std::strchr(kLegend, plan.rows[r][c]) || plan.rows[r][c] == '\0')
                v.error("rows", "row " + std::to_string(r) + ", column " + std::to_string(c) + ": '" +
                                    std::string(1, plan.rows[r][c]) + "' is not in the legend (" + kLegend + ")");
    if (!(plan.doorHeight > 0.0f && plan.doorHeight < plan.wallHeight))
        v.error("doorHeight", "must lie between 0 and wallHeight");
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
        .field("ceiling", &FloorPlan::ceiling)
        .validate([](FloorPlan& p, Validation& v) { check(p, v); });
}

} // namespace sneak
