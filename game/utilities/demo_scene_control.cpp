/*
 * Shows one model at a time and lets buttons step through models and styles. A button changes
 * StyleIndex or ModelIndex and calls ShowModel(), which removes the old model, poses the spawn
 * point and makes the chosen template there. The two indices are independent, so changing the
 * style keeps the place in the list. Meanwhile update() carries this component's own object around
 * the pivot.
 */
#include "game/utilities/demo_scene_control.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UISystem.h"

namespace sneak {

// An index outside 0 to 3 falls back to the first style.
const std::vector<TemplateRef>& demo_scene_control::styleList() const {
    switch (StyleIndex) {
    case 1: return Style2Models;
    case 2: return Style3Models;
    case 3: return Style4Models;
    default: return Style1Models;
    }
}

void demo_scene_control::ShowModel() {
    // The old model goes before any early return, so an unset reference or an empty place leaves
    // nothing shown instead of a stale model.
    if (CurrentModel) engine().destroy(CurrentModel.get());
    CurrentModel.reset();
    if (!SpawnPoint || !Pivot) return;
    Transform& spawn = SpawnPoint->transform();
    Transform& pivot = Pivot->transform();
    // Some places need their own pose: with the pivot at the origin, 4 and 5 stand at (1, 1, 0).
    // Places 6 and 7 take the pivot's rotation, while 4, 5, 10 and 11 ignore it.
    switch (ModelIndex) {
    case 4:
    case 5: spawn.setPositionAndRotation(pivot.position() + Vec3(1, 1, 0), fromEuler(0, -90, 0)); break;
    case 6:
    case 7: spawn.setPositionAndRotation(pivot.position() + Vec3(0, 1, 0), pivot.rotation()); break;
    case 10:
    case 11: spawn.setPositionAndRotation(pivot.position() + Vec3(0, 1, 0), fromEuler(0, 0, 0)); break;
    default: spawn.setPositionAndRotation(pivot.position(), pivot.rotation()); break;
    }
    const auto& list = styleList();
    // The bounds come first in the || chain, so the element is not read with an index outside the
    // list.
    if (ModelIndex < 0 || ModelIndex >= static_cast<int>(list.size()) ||
        list[static_cast<size_t>(ModelIndex)].empty()) {
        // A short list shows nothing at its missing places.
        logInfo("Showcase: style {} has no model {}", StyleIndex + 1, ModelIndex);
        return;
    }
    CurrentModel.reset(
        engine().instantiate(list[static_cast<size_t>(ModelIndex)].name, spawn.position(), spawn.rotation()));
}

void demo_scene_control::start() {
    ShowModel();
    engine().app().setTargetFrameRate(60);
}

void demo_scene_control::update() {
    // A fixed step per frame, not scaled by time: at the 60 frames a second asked for in start()
    // it adds up to 30 per second.
    if (Pivot) transform().rotateAround(Pivot->transform().position(), vec3::up, 0.5f);
}

std::string demo_scene_control::labelFor(const std::string& name) {
    // Cuts by length without looking at the text: "Crate(Clone)" becomes "Crate", but a
    // seven-letter name such as "Lantern" would come out empty.
    return name.size() >= 7 ? name.substr(0, name.size() - 7) : name;
}

void demo_scene_control::onGui() {
    UISystem* ui = engine().service<UISystem>();
    if (!ui) return;
    ImmediateGui& gui = ui->gui();
    gui.label({15, 10, 200, 20}, CurrentModel ? labelFor(CurrentModel->name()) : std::string());
    if (gui.button({290, 30, 90, 30}, "Style1")) {
        StyleIndex = 0;
        ShowModel();
    }
    if (gui.button({390, 30, 90, 30}, "Style 2")) {
        StyleIndex = 1;
        ShowModel();
    }
    if (gui.button({490, 30, 90, 30}, "Style 3")) {
        StyleIndex = 2;
        ShowModel();
    }
    if (gui.button({590, 30, 90, 30}, "Style 4")) {
        StyleIndex = 3;
        ShowModel();
    }
    if (gui.button({10, 30, 40, 30}, "<-")) {
        // Wraps round at the ends: back from 0 leads to 11, and the other button leads from 11 to
        // 0.
        ModelIndex = ModelIndex == 0 ? LastModelIndex : ModelIndex - 1;
        ShowModel();
    }
    if (gui.button({60, 30, 40, 30}, "->")) {
        ModelIndex = ModelIndex >= LastModelIndex ? 0 : ModelIndex + 1;
        ShowModel();
    }
}

void demo_scene_control::registerType(TypeRegistry& registry) {
    registry.add<demo_scene_control>("demo_scene_control")
        .field("SpawnPoint", &demo_scene_control::SpawnPoint)
        .field("Pivot", &demo_scene_control::Pivot)
        .field("Style1Models", &demo_scene_control::Style1Models)
        .field("Style2Models", &demo_scene_control::Style2Models)
        .field("Style3Models", &demo_scene_control::Style3Models)
        .field("Style4Models", &demo_scene_control::Style4Models)
        .op("ShowModel", &demo_scene_control::ShowModel)
        .validate([](demo_scene_control& d, Validation& v) {
            if (!d.SpawnPoint) v.error("SpawnPoint", "the showcase needs a spawn point");
            if (!d.Pivot) v.error("Pivot", "the showcase needs a pivot");
        });
}

} // namespace sneak
