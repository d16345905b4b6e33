/*
 * Keeps lists of plain pointers to what can be drawn, and a copy of the active scene's look. Each
 * listed item holds its own index in renderSlot, so joining and leaving need no search; both
 * advance one stamp shared by the three lists.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"

namespace sneak {

namespace {

// A negative renderSlot means "not listed", so adding an item twice neither duplicates it nor
// moves the stamp.
template <class T> void addTo(std::vector<T*>& list, T& item, uint64_t& stamp) {
    if (item.renderSlot >= 0) return;
    item.renderSlot = static_cast<int32_t>(list.size());
    list.push_back(&item);
    ++stamp;
}

// Swap-remove: the last item takes the freed slot.
template <class T> void removeFrom(std::vector<T*>& list, T& item, uint64_t& stamp) {
    int32_t slot = item.renderSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(list.size()) || list[static_cast<size_t>(slot)] != &item) return;
    T* last = list.back();
    list[static_cast<size_t>(slot)] = last;
    last->renderSlot = slot;
    list.pop_back();
    // Must follow the write to last->renderSlot: when the item is itself the last, both writes hit
    // the same field and -1 has to win.
    item.renderSlot = -1;
    ++stamp;
}

} // namespace

void RenderWorld::add(MeshRenderer& renderer) { addTo(m_renderers, renderer, m_stamp); }
void RenderWorld::remove(MeshRenderer& renderer) { removeFrom(m_renderers, renderer, m_stamp); }
void RenderWorld::add(Light& light) { addTo(m_lights, light, m_stamp); }
void RenderWorld::remove(Light& light) { removeFrom(m_lights, light, m_stamp); }
void RenderWorld::add(ParticleEmitter& emitter) { addTo(m_emitters, emitter, m_stamp); }
void RenderWorld::remove(ParticleEmitter& emitter) { removeFrom(m_emitters, emitter, m_stamp); }

void RenderWorld::sceneReady(Scene& scene) {
    // The loader has read and checked the section (registerRenderTypes describes it).
    const SceneLook* look = scene.section<SceneLook>();
    // A scene without the section gets the defaults, not the previous scene's look.
    m_look = look ? *look : SceneLook{};
}

} // namespace sneak
