/*
 * Converts between world positions and positions on a top-down map picture. start() resolves the
 * targets once into a list of Mark records; lateUpdate() then walks that list, and place()
 * projects a target with the map camera and writes its mark's position and shown state.
 * neighbourMarkOnGround() runs the same conversion backwards from the position last written, so
 * its answer is as recent as the last lateUpdate().
 */
#include "game/utilities/MinimapMarkers.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectLayout.h"

#include <cmath>

namespace sneak {

namespace {
// Compares first, so that setActive() runs on a change and not on every frame in which place()
// asks for the same state.
void setShown(GameObject& object, bool shown) {
    if (object.activeSelf() != shown) object.setActive(shown);
}
} // namespace

// Dereferences the mark, so callers test it first; the target may be null. Children without a
// RectLayout are left out of the dots, and the ones after them move up in the line.
MinimapMarkers::Mark MinimapMarkers::makeMark(const Ref<GameObject>& mark, GameObject* target, bool withFacing) {
    Mark m;
    m.mark = mark;
    m.layout.reset(mark->getComponent<RectLayout>());
    m.target.reset(target);
    if (withFacing)
        for (Transform* child : mark->transform().children())
            if (RectLayout* dot = child->gameObject().getComponent<RectLayout>()) m.dots.emplace_back(dot);
    return m;
}

void MinimapMarkers::start() {
    m_picture.reset(getComponent<RectLayout>());
    m_player.reset(engine().findWithTag("Player"));
    if (PlayerMark) m_marks.push_back(makeMark(PlayerMark, m_player.get(), true));
    if (NeighbourMark) {
        m_marks.push_back(makeMark(NeighbourMark, engine().findWithTag("Neighbor"), true));
        m_marks.back().keepOnEdge = true;
        m_neighbourMark = NeighbourMark;
    }
    // Pairs names and marks by index and stops at the shorter list; an unset mark is skipped
    // without shifting the later pairs.
    for (size_t i = 0; i < TaskMarks.size() && i < TaskNames.size(); ++i)
        if (TaskMarks[i]) m_marks.push_back(makeMark(TaskMarks[i], scene().find(TaskNames[i]), false));
    // Done here as well as in place(), because lateUpdate() can return before it places anything.
    for (Mark& m : m_marks)
        if (!m.target) setShown(*m.mark, false);
}

// Viewport coordinates run from 0 to 1 with y upwards, so the centre is subtracted and y is
// flipped: on a 200 x 200 picture the viewport point (0.75, 0.75) becomes (50, -50).
Vec2 MinimapMarkers::onMap(Vec3 world, Vec2 mapSize) const {
    Vec3 v = MapCamera->worldToViewportPoint(world);
    return {(v.x - 0.5f) * mapSize.x, (0.5f - v.y) * mapSize.y};
}

void MinimapMarkers::place(Mark& m, Vec2 mapSize) {
    if (!m.mark) return;
    if (!m.target || !m.target->activeInHierarchy()) {
        setShown(*m.mark, false);
        return;
    }
    const Transform& t = m.target->transform();
    Vec2 at = onMap(t.position(), mapSize);
    const bool inView = std::abs(at.x) <= 0.5f * mapSize.x && std::abs(at.y) <= 0.5f * mapSize.y;
    const bool onEdge = !inView && m.keepOnEdge && m_player &&
                        std::abs(t.position().y - m_player->transform().position().y) < StoreyHeight &&
                        glm::length(at) > 1e-3f;
    if (m.keepOnEdge) m_neighbourOnEdge = onEdge;
    setShown(*m.mark, inView || onEdge);
    if (!(inView || onEdge) || !m.layout) return;
    if (onEdge) {
        // Where the line from the map's middle to him leaves the map, the mark kept whole inside it.
        const Vec2 room = 0.5f * (mapSize - m.layout->size);
        // The smaller ratio wins, as that border is met first: with room (90, 90) and a point at
        // (180, 60) the ratios are 0.5 and 1.5, which gives (90, 30). The 1e-6 floor prevents a
        // division by zero when one offset is 0.
        at *= std::min(room.x / std::max(std::abs(at.x), 1e-6f), room.y / std::max(std::abs(at.y), 1e-6f));
    }
    m.layout->position = at;
    if (m.dots.empty()) return;
    // A second point one unit ahead is projected too, so the facing takes the camera's own
    // orientation into account. On the edge the offset from the middle already is the direction.
    Vec2 facing = onEdge ? at : onMap(t.position() + t.forward(), mapSize) - at;
    const float length = glm::length(facing);
    // Someone looking straight up or down projects to almost no length; the dots then run towards
    // the top of the picture, since y grows downwards.
    facing = length > 1e-6f ? facing / length : Vec2(0.0f, -1.0f);
    for (size_t i = 0; i < m.dots.size(); ++i)
        if (m.dots[i]) m.dots[i]->position = facing * (FacingSpacing * static_cast<float>(i + 1));
}

bool MinimapMarkers::neighbourMarkOnGround(Vec3& point) const {
    if (!MapCamera || !m_picture || !m_player || !m_neighbourMark || !m_neighbourMark->activeSelf()) return false;
    const RectLayout* layout = m_neighbourMark->getComponent<RectLayout>();
    if (!layout) return false;
    const Vec2 mapSize = pictureSize();
    if (mapSize.x <= 0.0f || mapSize.y <= 0.0f) return false;
    // Undoes onMap(): (50, -50) on a 200 x 200 picture gives (0.75, 0.75) again.
    const Vec2 viewport(0.5f + layout->position.x / mapSize.x, 0.5f - layout->position.y / mapSize.y);
    const Ray ray = MapCamera->viewportPointToRay(viewport);
    // Taking x and z from the ray's origin works because the camera is orthographic and looks
    // straight down. A tilted or perspective camera would need a real intersection with the ground
    // plane.
    point = Vec3(ray.origin.x, m_player->transform().position().y, ray.origin.z);
    return true;
}

Vec2 MinimapMarkers::pictureSize() const {
    // The picture may stretch with the HUD's minimap box (its size then only adds to the span):
    // what counts is the rectangle the last layout gave it, back in reference px.
    const Rect& laid = m_picture->screenRect();
    const float scale = m_picture->uiScale();
    // A laid-out width of 400 at a UI scale of 2 is 200 reference px, the unit in which the marks
    // are positioned.
    if (laid.width > 0.0f && laid.height > 0.0f && scale > 0.0f) return {laid.width / scale, laid.height / scale};
    return m_picture->size; // before the first layout
}

void MinimapMarkers::lateUpdate() {
    if (!MapCamera || !m_picture) return;
    const Vec2 mapSize = pictureSize();
    if (mapSize.x <= 0.0f || mapSize.y <= 0.0f) return;
    for (Mark& m : m_marks) place(m, mapSize);
}

void MinimapMarkers::registerType(TypeRegistry& registry) {
    using M = MinimapMarkers;
    registry.add<M>("MinimapMarkers")
        .field("MapCamera", &M::MapCamera)
        .field("PlayerMark", &M::PlayerMark)
        .field("NeighbourMark", &M::NeighbourMark)
        .field("TaskNames", &M::TaskNames)
        .field("TaskMarks", &M::TaskMarks)
        .field("FacingSpacing", &M::FacingSpacing, Limit::above(0).in("reference px"))
        .field("StoreyHeight", &M::StoreyHeight, Limit::above(0).in("m"))
        .validate([](M& m, Validation& v) {
            if (!m.MapCamera) v.error("MapCamera", "the marks need the minimap camera");
            if (m.TaskNames.size() != m.TaskMarks.size())
                v.error("TaskMarks", "needs one mark for each entry of TaskNames");
        });
}

} // namespace sneak
