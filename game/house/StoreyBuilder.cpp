#include "game/house/StoreyBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/house/FloorPlan.h"
#include "game/house/RoomKinds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sneak {
using namespace house;
namespace {

/// Thickness of the finish laid on a wall's face, and of a ceiling. [Units: m]
constexpr float kLining = 0.012f;
/// Height of a skirting board and how far it stands out of the finish. [Units: m]
constexpr float kSkirtingHeight = 0.1f;
constexpr float kSkirtingDepth = 0.018f;
/// Width of a door frame's jamb (half of it in the opening) and how far it stands out of the
/// wall's faces. [Units: m]
constexpr float kJambWidth = 0.07f;
constexpr float kFrameProud = 0.025f;
/// Height of an attic's walls before its ceiling slopes up, and the slope. [Units: m, degrees]
constexpr float kAtticKnee = 1.6f;
constexpr float kAtticPitch = 30.0f;
/// A window board: how far it reaches past the opening and out of the wall, and its thickness.
/// [Units: m]
constexpr float kSillReach = 0.05f;
constexpr float kSillThickness = 0.035f;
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

bool isWallCell(char c) { return c == '#' || c == 'B' || c == 'W' || c == 'D'; }

/// A run of cells [r0, r1) × [c0, c1).
struct CellRect {
    int r0, c0, r1, c1;
};

/// Greedy merge of the cells (r, c) for which `in` holds into few rectangles.
template <class Pred> std::vector<CellRect> mergeCells(int height, int width, Pred in) {
    std::vector<char> used(static_cast<size_t>(width * height), 0);
    auto free = [&](int r, int c) { return !used[static_cast<size_t>(r * width + c)] && in(r, c); };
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

Scene& StoreyBuilder::scene() const { return m_owner.scene(); }

int StoreyBuilder::build() {
    // The plan's settings under their own names.
    const std::vector<std::string>& rows = m_plan.rows;
    const float cell = m_plan.cell, wallHeight = m_plan.wallHeight, doorHeight = m_plan.doorHeight;
    const float floorThickness = m_plan.floorThickness, windowSill = m_plan.windowSill, windowTop = m_plan.windowTop;
    const float doorLeafHeight = m_plan.doorLeafHeight, fenceHeight = m_plan.fenceHeight;
    const bool ceiling = m_plan.ceiling;
    if (rows.empty() || !(cell > 0.0f)) return 0;
    const int height = static_cast<int>(rows.size());
    int width = 0;
    for (auto& r : rows) width = std::max(width, static_cast<int>(r.size()));
    Scene& sc = scene();
    auto at = [&](int r, int c) {
        if (r < 0 || r >= height || c < 0 || c >= static_cast<int>(rows[static_cast<size_t>(r)].size())) return ' ';
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    };
    // Row 0 is the far edge: z grows towards the first row.
    auto xOf = [&](int c) { return static_cast<float>(c) * cell; };
    auto zOf = [&](int r) { return static_cast<float>(height - r) * cell; };
    auto paint = [](MeshRenderer& mesh, const Look& look) {
        mesh.settings.mesh = MeshKind::Box;
        mesh.settings.color = look.color;
        mesh.settings.pattern = look.pattern;
        mesh.settings.patternScale = look.patternScale;
        mesh.settings.patternContrast = look.contrast;
        if (look.texture) mesh.settings.surface = look.texture;
        mesh.settings.emission = look.emission;
    };

    auto addBox = [&](const char* name, const CellRect& rect, float y0, float y1, const Look& look) -> GameObject& {
        float x0 = xOf(rect.c0), x1 = xOf(rect.c1), z1 = zOf(rect.r0), z0 = zOf(rect.r1);
        GameObject& piece = sc.createObject(name, &gameObject());
        piece.transform().setLocalPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f});
        Vec3 size{x1 - x0, y1 - y0, z1 - z0};
        piece.addComponent<BoxCollider>().setSize(size);
        auto& mesh = piece.addComponent<MeshRenderer>();
        paint(mesh, look);
        mesh.settings.size = size;
        ++m_pieces;
        return piece;
    };
    auto layer = [&](const char* name, auto pred, float y0, float y1, const Look& look) {
        for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) { return pred(at(rr, cc)); }))
            addBox(name, r, y0, y1, look);
    };
    // Under the plan's own slab (see the end), the walls that can be seen from outside are drawn
    // up to its top, in place of its edge: the slab itself is then never seen and not drawn.
    auto raised = [&](GameObject& piece) {
        if (!ceiling) return;
        auto& mesh = *piece.getComponent<MeshRenderer>();
        mesh.settings.size.y += floorThickness;
        mesh.settings.offset.y += 0.5f * floorThickness;
    };
    // The finishes are only seen: no colliders, so paths, cover and sight lines stay those of the
    // walls. They hang on one object, as boxes placed by their offsets; only the finishes of the
    // walls throw shadows (standing in for the inner walls, which are not drawn).
    GameObject& finishes = sc.createObject("Finishes", &gameObject());
    auto addFinish = [&](Vec3 lo, Vec3 hi, const Look& look, bool castShadows = false) {
        auto& mesh = finishes.addComponent<MeshRenderer>();
        paint(mesh, look);
        mesh.settings.offset = (lo + hi) * 0.5f;
        mesh.settings.size = hi - lo;
        mesh.settings.castShadows = castShadows;
    };

    const float floorBottom = -floorThickness;
    for (const RoomKind& kind : kRooms) {
        const char symbol = kind.symbol;
        layer(
            "Floor", [symbol](char c) { return c == symbol; }, floorBottom, 0.0f, kind.floor);
    }
    layer(
        "Floor", [](char c) { return c == 'D'; }, floorBottom, 0.0f, kRooms[0].floor);
    layer(
        "Ground", [](char c) { return c == 'g' || c == '='; }, floorBottom, 0.0f, kGrass);
    layer(
        "Ground", [](char c) { return c == 'r'; }, floorBottom, 0.0f, kDrive);
    // An inner wall with rooms, walls or doorways all round is seen only through the finishes
    // on its faces (its top is under the ceiling, its ends in door frames or other walls): it
    // keeps its collider but is not drawn, which spares a software renderer drawing every such
    // wall twice. One that borders anything else (a stair's void, the garden) is drawn.
    auto enclosed = [&](int r, int c) {
        for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const char n = at(r + dr, c + dc);
            if (!isWallCell(n) && !roomKind(n)) return false;
        }
        return true;
    };
    for (bool hidden : {true, false})
        for (const CellRect& rect :
             mergeCells(height, width, [&](int r, int c) { return at(r, c) == '#' && enclosed(r, c) == hidden; })) {
            GameObject& wall = addBox("Wall", rect, floorBottom, wallHeight, kBareWall);
            if (hidden)
                wall.getComponent<MeshRenderer>()->setEnabled(false);
            else
                raised(wall);
        }
    for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) { return at(rr, cc) == 'B'; }))
        raised(addBox("Wall", r, floorBottom, wallHeight, kBrick));
    layer(
        "Window", [](char c) { return c == 'W'; }, floorBottom, windowSill, kBrick);
    for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) { return at(rr, cc) == 'W'; }))
        raised(addBox("Window", r, windowTop, wallHeight, kBrick));
    // A doorway's lintel is brick outside (a doorway in an outer wall), bare plaster within;
    // the rooms' finishes cover its faces.
    auto outerDoorway = [&](int r, int c) {
        for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            char n = at(r + dr, c + dc);
            if (n == 'B' || n == 'W' || n == 'g' || n == 'r' || n == '=') return true;
        }
        return false;
    };
    for (bool outer : {true, false})
        for (const CellRect& r : mergeCells(
                 height, width, [&](int rr, int cc) { return at(rr, cc) == 'D' && outerDoorway(rr, cc) == outer; }))
            raised(addBox("Doorway", r, doorHeight, wallHeight, outer ? kBrick : kBareWall));

    // Glass in the window openings: it fills the opening, so the body cannot climb onto the sill
    // or through it, but it lies on the layer rays skip, so eyes (his and the player's) see
    // through. The pane is drawn thin in the middle of the wall.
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
    for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) { return at(rr, cc) == 'W'; })) {
        GameObject& glass = addBox("Glass", r, windowSill, windowTop, kGlass);
        glass.setLayer(layers::kIgnoreRaycast);
        // The wall runs along the longer side of the run; a single cell follows its neighbours.
        int along = r.c1 - r.c0, across = r.r1 - r.r0;
        bool alongX = along > across || (along == across && (isWall(at(r.r0, r.c0 - 1)) || isWall(at(r.r0, r.c1))));
        auto& mesh = *glass.getComponent<MeshRenderer>();
        (alongX ? mesh.settings.size.z : mesh.settings.size.x) = kPaneThickness;
        mesh.settings.castShadows = false;
        addWindowFrames(r, alongX, glass);
        // On the room's side the opening is plastered (its sides and top) and has a window
        // board; outside it stays brick.
        const float x0 = xOf(r.c0), x1 = xOf(r.c1), z1 = zOf(r.r0), z0 = zOf(r.r1);
        const bool roomAfter = alongX ? roomKind(at(r.r0 - 1, r.c0)) != nullptr : roomKind(at(r.r0, r.c1)) != nullptr;
        const bool roomBefore = alongX ? roomKind(at(r.r1, r.c0)) != nullptr : roomKind(at(r.r0, r.c0 - 1)) != nullptr;
        if (!roomAfter && !roomBefore) continue;
        // b runs across the wall: from the pane to the room's face.
        const float b0 = alongX ? z0 : x0, b1 = alongX ? z1 : x1, mid = 0.5f * (b0 + b1);
        const float inner = roomAfter ? b1 : b0, sign = roomAfter ? 1.0f : -1.0f;
        const float a0 = alongX ? x0 : z0, a1 = alongX ? x1 : z1;
        auto reveal = [&](float lo0, float lo1, float y0, float y1, float c0, float c1, const Look& look) {
            float bl = std::min(c0, c1), bh = std::max(c0, c1);
            if (alongX)
                addFinish({lo0, y0, bl}, {lo1, y1, bh}, look);
            else
                addFinish({bl, y0, lo0}, {bh, y1, lo1}, look);
        };
        reveal(a0, a0 + kLining, windowSill, windowTop, mid, inner + sign * kLining, kReveal);
        reveal(a1 - kLining, a1, windowSill, windowTop, mid, inner + sign * kLining, kReveal);
        reveal(a0, a1, windowTop - kLining, windowTop, mid, inner + sign * kLining, kReveal);
        reveal(a0 - kSillReach, a1 + kSillReach, windowSill, windowSill + kSillThickness, mid,
               inner + sign * (kLining + kSillReach), kTrim);
    }

    // Each face of a wall that looks into a room wears that room's finish: runs of wall cells
    // with the same room on the same side and the same openings become one thin box each.
    enum class Profile { Solid, Window, Lintel };
    auto profileOf = [](char c) {
        return c == 'W'                 ? std::optional<Profile>(Profile::Window)
               : c == 'D'               ? std::optional<Profile>(Profile::Lintel)
               : (c == '#' || c == 'B') ? std::optional<Profile>(Profile::Solid)
                                        : std::nullopt;
    };
    // The step is copied into plain ints: the web build's compiler cannot capture a structured
    // binding in the lambdas below.
    for (const std::pair<int, int>& step : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        for (const RoomKind& kind : kRooms)
            for (Profile profile : {Profile::Solid, Profile::Window, Profile::Lintel}) {
                const int dr = step.first, dc = step.second;
                auto faces = [&](int r, int c) {
                    return profileOf(at(r, c)) == profile && at(r + dr, c + dc) == kind.symbol;
                };
                for (const CellRect& rect : mergeCells(height, width, faces)) {
                    float x0 = xOf(rect.c0), x1 = xOf(rect.c1), z1 = zOf(rect.r0), z0 = zOf(rect.r1);
                    // The face's plane and the box from it into the room, `depth` deep.
                    // The finish on a wall throws the wall's shadow: an inner wall itself is not
                    // drawn (see above), and the sun through a window must not light the next room.
                    auto slab = [&](float y0, float y1, float depth, const Look& look, bool casts = true) {
                        Vec3 lo{x0, y0, z0}, hi{x1, y1, z1};
                        if (dr < 0) lo.z = z1, hi.z = z1 + depth; // the room lies towards +z
                        if (dr > 0) lo.z = z0 - depth, hi.z = z0;
                        if (dc < 0) lo.x = x0 - depth, hi.x = x0;
                        if (dc > 0) lo.x = x1, hi.x = x1 + depth;
                        addFinish(lo, hi, look, casts);
                    };
                    if (profile == Profile::Lintel) {
                        slab(doorHeight, wallHeight, kLining, kind.walls);
                        continue;
                    }
                    if (profile == Profile::Window) {
                        slab(0.0f, windowSill, kLining, kind.walls);
                        slab(windowTop, wallHeight, kLining, kind.walls);
                    } else {
                        slab(0.0f, wallHeight, kLining, kind.walls);
                    }
                    if (kind.skirting)
                        slab(0.0f, kSkirtingHeight, kLining + kSkirtingDepth, kind.symbol == 'a' ? kDarkTrim : kTrim,
                             false);
                }
            }

    // Every room has a ceiling of its own just under the wall tops (under the storey above, or
    // the plan's own slab), so no room shows the floor of the one over it; attics slope instead.
    for (const RoomKind& kind : kRooms) {
        if (!kind.flatCeiling) continue;
        for (const CellRect& rect : mergeCells(height, width, [&](int r, int c) { return at(r, c) == kind.symbol; }))
            addFinish({xOf(rect.c0), wallHeight - kLining, zOf(rect.r1)}, {xOf(rect.c1), wallHeight, zOf(rect.r0)},
                      kind.ceiling);
    }
    // An attic's ceiling follows the roof: from its walls at knee height up to a ridge along x
    // over its middle, boarded like its walls, with the gable ends closed and a ridge beam.
    const RoomKind& attic = *roomKind('a');
    const float slope = glm::radians(kAtticPitch);
    for (const CellRect& rect : mergeCells(height, width, [&](int r, int c) { return at(r, c) == 'a'; })) {
        const float x0 = xOf(rect.c0), x1 = xOf(rect.c1), z1 = zOf(rect.r0), z0 = zOf(rect.r1);
        const float half = 0.5f * (z1 - z0), rise = half * std::tan(slope);
        const float ridge = kAtticKnee + rise, middle = 0.5f * (z0 + z1), length = half / std::cos(slope);
        for (float side : {-1.0f, 1.0f}) {
            GameObject& board = sc.createObject("AtticSlope", &gameObject());
            board.transform().setLocalPosition(
                {0.5f * (x0 + x1), kAtticKnee + 0.5f * rise, middle + side * 0.5f * half});
            // A positive pitch tilts +z down: the north slope falls towards +z, the south one rises.
            board.transform().setLocalEulerAngles({side * kAtticPitch, 0.0f, 0.0f});
            auto& mesh = board.addComponent<MeshRenderer>();
            paint(mesh, attic.ceiling);
            mesh.settings.size = {x1 - x0, 2.0f * kLining, length};
            mesh.settings.castShadows = false;
        }
        for (float x : {x0, x1 - 2.0f * kLining}) {
            auto& gable = finishes.addComponent<MeshRenderer>();
            paint(gable, attic.walls);
            gable.settings.mesh = MeshKind::Wedge;
            gable.settings.offset = {x + kLining, kAtticKnee + 0.5f * rise, middle};
            gable.settings.size = {2.0f * kLining, rise, z1 - z0};
            gable.settings.castShadows = false;
        }
        // The beam reaches a little over the boards' meeting line, so no slit shows along the ridge.
        addFinish({x0, ridge - 0.16f, middle - 0.08f}, {x1, ridge + 0.06f, middle + 0.08f}, kDarkTrim);
    }

    // Door frames: a jamb each side of the opening and a head that closes the opening down to the
    // door's own height (no light over a shut door), standing a little out of the finishes.
    for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) { return at(rr, cc) == 'D'; })) {
        int along = r.c1 - r.c0, across = r.r1 - r.r0;
        bool alongX = along > across || (along == across && (isWall(at(r.r0, r.c0 - 1)) || isWall(at(r.r0, r.c1))));
        const float x0 = xOf(r.c0), x1 = xOf(r.c1), z1 = zOf(r.r0), z0 = zOf(r.r1);
        const float head = std::min(doorLeafHeight, doorHeight);
        auto frame = [&](float a0, float a1, float y0, float y1) {
            // a0..a1 along the wall; across it the frame spans the wall and stands proud of it.
            if (alongX)
                addFinish({a0, y0, z0 - kLining - kFrameProud}, {a1, y1, z1 + kLining + kFrameProud}, kTrim);
            else
                addFinish({x0 - kLining - kFrameProud, y0, a0}, {x1 + kLining + kFrameProud, y1, a1}, kTrim);
        };
        const float a0 = alongX ? x0 : z0, a1 = alongX ? x1 : z1, jamb = 0.5f * kJambWidth;
        frame(a0 - jamb, a0 + jamb, 0.0f, doorHeight);
        frame(a1 - jamb, a1 + jamb, 0.0f, doorHeight);
        frame(a0 + jamb, a1 - jamb, head, doorHeight + kJambWidth);
    }

    // The fence keeps its box collider over the whole run; what is seen is a hedge filling that
    // box, in panels along the run's longer side.
    auto isFence = [](char c) { return c == '='; };
    for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) { return isFence(at(rr, cc)); })) {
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
    // The storey's own slab over its rooms (the upper storey's floor is its own plan); not over
    // an attic, whose ceiling rises into the roof. It is felt, not seen: the rooms' ceilings are
    // under it, the roof over it, and the walls drawn up to its top hide its edge.
    if (ceiling)
        for (const CellRect& r : mergeCells(height, width, [&](int rr, int cc) {
                 const char c = at(rr, cc);
                 return c != 'a' && (isWallCell(c) || roomKind(c));
             }))
            addBox("Ceiling", r, wallHeight, wallHeight + floorThickness, kBrick)
                .getComponent<MeshRenderer>()
                ->setEnabled(false);
    return m_pieces;
}

} // namespace sneak
