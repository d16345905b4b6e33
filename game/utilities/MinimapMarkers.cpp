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
void setShown(GameObject& object, bool shown) {
    if (object.activeSelf() != shown) object.setActive(shown);
}
} // namespace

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
    if (PlayerMark) m_marks.push_back(makeMark(PlayerMark, engine().findWithTag("Player"), true));
    if (NeighbourMark) m_marks.push_back(makeMark(NeighbourMark, engine().findWithTag("Neighbor"), true));
    for (size_t i = 0; i < TaskMarks.size() && i < TaskNames.size(); ++i)
        if (TaskMarks[i]) m_marks.push_back(makeMark(TaskMarks[i], scene().find(TaskNames[i]), false));
    for (Mark& m : m_marks)
        if (!m.target) setShown(*m.mark, false);
}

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
    const Vec2 at = onMap(t.position(), mapSize);
    const bool inView = std::abs(at.x) <= 0.5f * mapSize.x && std::abs(at.y) <= 0.5f * mapSize.y;
    setShown(*m.mark, inView);
    if (!inView || !m.layout) return;
    m.layout->position = at;
    if (m.dots.empty()) return;
    Vec2 facing = onMap(t.position() + t.forward(), mapSize) - at;
    const float length = glm::length(facing);
    facing = length > 1e-6f ? facing / length : Vec2(0.0f, -1.0f);
    for (size_t i = 0; i < m.dots.size(); ++i)
        if (m.dots[i]) m.dots[i]->position = facing * (FacingSpacing * static_cast<float>(i + 1));
}

void MinimapMarkers::lateUpdate() {
    if (!MapCamera || !m_picture) return;
    const Vec2 mapSize = m_picture->size;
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
        .validate([](M& m, Validation& v) {
            if (!m.MapCamera) v.error("MapCamera", "the marks need the minimap camera");
            if (m.TaskNames.size() != m.TaskMarks.size())
                v.error("TaskMarks", "needs one mark for each entry of TaskNames");
        });
}

} // namespace sneak
