/*
 * Turns what the middle of the view rests on into a prompt and a door move. start must run first:
 * it looks up the services, key code and virtual button that update and openHeld then read. Each
 * update gets a camera from viewCamera and casts the ray, then either raises the prompt and takes
 * the hit through doorOn to Door::Move, or calls hidePrompt. The prompt flag and the last hit
 * object carry over between frames, so a prompt is made and a door looked up when the aim changes,
 * not on every frame.
 */
#include "game/doors/Detection.h"

#include "engine/core/AppServices.h"
#include "engine/core/Camera.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/KeyNames.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/doors/Door.h"

#include <algorithm>
#include <optional>

namespace sneak {

namespace {
constexpr const char* kPlayer = "Player";
constexpr const char* kDoorTag = "Door";
constexpr const char* kKeyLabel = "Label";
constexpr const char* kTouchLabel = "TouchLabel";
} // namespace

void Detection::start() {
    gameObject().setName(kPlayer);
    gameObject().setTag(kPlayer);

    Engine& e = engine();
    m_physics = e.service<PhysicsWorld>();
    m_input = e.service<Input>();
    m_onPhone = e.app().isMobile();
    // Both control sets show the on-screen door button, and a desktop player may click it too.
    m_virtualInput = e.service<CrossPlatformInputManager>();
    if (m_virtualInput) m_doorButton = m_virtualInput->buttonId(kDoorButton);
    if (!m_onPhone && m_input) {
        m_openKey = m_input->keyCode(OpenKey);
        if (m_openKey == kNoKey)
            logWarning("Detection '{}': OpenKey \"{}\" is not a key name", gameObject().path(), OpenKey);
    }

    if (CrosshairTemplate.empty()) {
        logInfo("<color=yellow><b>No CrosshairPrefab was found.</b></color>");
    } else if (GameObject* crosshair = e.instantiate(CrosshairTemplate.name)) {
        CrosshairInstance.reset(crosshair);
        crosshair->transform().setParent(&transform(), true);
    }
    if (TextTemplate.empty()) logInfo("<color=yellow><b>No TextPrefab was found.</b></color>");

    DebugRayColor.a = DebugRayTransparency;
}

bool Detection::openHeld() const {
    if (m_virtualInput && m_virtualInput->getButton(m_doorButton)) return true;
    return !m_onPhone && m_input && m_input->getKey(m_openKey);
}

void Detection::showPromptFor(GameObject& prompt) const {
    // A phone has no keyboard: its prompt names the on-screen button.
    Transform* keyLabel = prompt.transform().findChild(kKeyLabel);
    Transform* touchLabel = prompt.transform().findChild(kTouchLabel);
    // A prompt without a touch label is left as its template made it, even on a phone.
    if (!touchLabel) return;
    touchLabel->gameObject().setActive(m_onPhone);
    if (keyLabel) keyLabel->gameObject().setActive(!m_onPhone);
}

void Detection::hidePrompt() {
    // Reached on every frame without a door in view and again from onDisable, so repeated calls
    // must cost nothing.
    if (!TextShown) return;
    if (TextInstance) engine().destroy(TextInstance.get());
    TextInstance.reset();
    TextShown = false;
}

Camera* Detection::viewCamera() {
    Camera* camera = m_camera.get();
    if (camera && camera->isActiveAndEnabled() && camera->gameObject().compareTag("MainCamera") &&
        camera->settings.targetTexture.empty())
        return camera;
    // A kept camera that now draws into a texture no longer gives the screen's view, so it is
    // replaced here like a disabled one.
    camera = engine().mainCamera();
    m_camera.reset(camera);
    return camera;
}

Door* Detection::doorOn(GameObject& object) {
    // A null result is kept too: a "Door" collider without a Door is searched once, not on each
    // frame the ray rests on it.
    if (m_doorObject.get() != &object) {
        m_doorObject.reset(&object);
        m_door.reset(object.getComponent<Door>());
    }
    return m_door.get();
}

void Detection::update() {
    Camera* camera = viewCamera();
    if (!camera || !m_physics) {
        // Without a view there is nothing to aim at: the prompt goes, and no door moves.
        if (!camera && !m_warnedNoCamera) {
            m_warnedNoCamera = true;
            logWarning("Detection '{}': the scene has no main camera; door aim detection is off", gameObject().path());
        }
        hidePrompt();
        return;
    }

    Ray ray = camera->viewportPointToRay(Vec2(0.5f, 0.5f));
    std::optional<RaycastHit> hit = m_physics->raycast(ray, Reach);
    GameObject* hitObject = hit ? &hit->collider->gameObject() : nullptr;

    if (hitObject && hitObject->compareTag(kDoorTag)) {
        if (!TextShown && !TextTemplate.empty()) {
            GameObject* prompt = engine().instantiate(TextTemplate.name);
            TextInstance.reset(prompt);
            // Set even when instantiate gives null, so a failing template is not tried again until
            // the aim leaves the door.
            TextShown = true;
            if (prompt) {
                prompt->transform().setParent(&transform(), true);
                showPromptFor(*prompt);
            }
        }
        // A "Door" collider without a hinged door still shows the prompt; the key does nothing.
        Door* door = doorOn(*hitObject);
        // Without the Running test a held key would start rival sequences turning the same door.
        // Once a move ends, a key still held starts the next one, back the other way; with
        // TimesMoveable at 2 and none used, the door makes two moves and then stays.
        if (door && !door->Running && openHeld()) startSequence(door->Move());
    } else {
        hidePrompt();
        // Forces a fresh lookup when the ray returns; m_door may stay stale because only doorOn
        // reads it.
        m_doorObject.reset();
    }

    engine().debugDraw().ray(ray.origin, ray.direction * Reach, DebugRayColor);
}

void Detection::registerType(TypeRegistry& registry) {
    registry.add<Detection>("Detection")
        .field("Reach", &Detection::Reach, Limit::atLeast(0).in("m"))
        .field("OpenKey", &Detection::OpenKey)
        .field("TextTemplate", &Detection::TextTemplate)
        .field("CrosshairTemplate", &Detection::CrosshairTemplate)
        .field("DebugRayColor", &Detection::DebugRayColor)
        .field("DebugRayTransparency", &Detection::DebugRayTransparency, Limit::atLeast(0).atMost(1))
        .validate("OpenKey a key name", [](Detection& d, Validation& v) {
            auto names = keyNames();
            if (std::find(names.begin(), names.end(), d.OpenKey) == names.end())
                v.error("OpenKey", "\"" + d.OpenKey + "\" is not a key name");
        });
}

} // namespace sneak
