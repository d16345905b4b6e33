#include "engine/render/RenderWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace sneak {

namespace {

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
    item.renderSlot = -1;
    ++stamp;
}

bool readColor(const nlohmann::json& v, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
        if (!(c[i] >= 0.0f)) return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

} // namespace

void RenderWorld::add(MeshRenderer& renderer) { addTo(m_renderers, renderer, m_stamp); }
void RenderWorld::remove(MeshRenderer& renderer) { removeFrom(m_renderers, renderer, m_stamp); }
void RenderWorld::add(Light& light) { addTo(m_lights, light, m_stamp); }
void RenderWorld::remove(Light& light) { removeFrom(m_lights, light, m_stamp); }

bool parseSceneLook(const nlohmann::json& block, SceneLook& look, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    if (!block.is_object()) {
        errors.push_back(": must be an object of look settings");
        return false;
    }
    for (auto it = block.begin(); it != block.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        Color* color = key == "ambient" || key == "ambientSky" ? &look.ambientSky
                       : key == "ambientGround"                ? &look.ambientGround
                       : key == "fogColor"                     ? &look.fogColor
                                                               : nullptr;
        float* number = key == "fogStart" ? &look.fogStart
                        : key == "fogEnd" ? &look.fogEnd
                        : key == "shadowDistance" ? &look.shadowDistance
                                                  : nullptr;
        if (color) {
            if (!readColor(v, *color)) errors.push_back("." + key + ": expected a colour [r, g, b] with components of 0 or more");
        } else if (number) {
            if (!v.is_number() || !(v.get<float>() >= 0.0f)) errors.push_back("." + key + ": expected a number of 0 or more");
            else *number = v.get<float>();
        } else if (key == "fog") {
            if (!v.is_boolean()) errors.push_back(".fog: expected true or false");
            else look.fog = v.get<bool>();
        } else {
            errors.push_back("." + key + ": unknown look setting");
        }
    }
    if (look.fogEnd <= look.fogStart) errors.push_back(".fogEnd: must be greater than fogStart");
    if (!(look.shadowDistance > 0.0f)) errors.push_back(".shadowDistance: must be greater than 0");
    return errors.size() == before;
}

void RenderWorld::sceneReady(Scene& scene) {
    m_look = SceneLook{};
    auto it = scene.settings().find("render");
    if (it == scene.settings().end()) return;
    std::vector<std::string> errors;
    SceneLook look;
    if (parseSceneLook(*it, look, errors)) {
        m_look = look;
        return;
    }
    for (const std::string& e : errors) logError("Scene '{}': settings.render{}", scene.name(), e);
}

} // namespace sneak
