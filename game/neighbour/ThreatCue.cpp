/*
 * Shows the neighbour's alert on the HUD. start() caches the neighbour, the player, the warning's
 * texts and the mark's layout, then hides both objects. lateUpdate() decides once per frame
 * whether the alert holds, pulses the texts and leaves the mark to placeMark(), which projects a
 * point above the neighbour into canvas coordinates or hides the mark when it cannot.
 */
#include "game/neighbour/ThreatCue.h"

#include "engine/core/AppServices.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighborAI.h"

#include <cmath>

namespace sneak {

namespace {
constexpr const char* kNeighbourTag = "Neighbor";
constexpr float kTwoPi = 6.2831853f;
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}
} // namespace

void ThreatCue::start() {
    if (GameObject* him = engine().findWithTag(kNeighbourTag)) m_neighbour.reset(him->getComponent<NeighborAI>());
    if (GameObject* player = engine().findWithTag("Player"))
        m_player.reset(player->getComponent<FirstPersonController>());
    if (Warning) {
        std::vector<Text*> texts;
        Warning->getComponentsInChildren<Text>(texts, true);
        // The alpha stored here stays the base for every pulse; scaling the current colour instead
        // would shrink it frame by frame.
        for (Text* t : texts) m_pulsing.emplace_back(Ref<Text>(t), t->color.a);
    }
    if (Mark) {
        m_markLayout.reset(Mark->getComponent<RectLayout>());
        m_canvas.reset(Mark->getComponentInParent<Canvas>());
    }
    setShown(Warning, false);
    setShown(Mark, false);
}

bool ThreatCue::warningShown() const { return Warning && Warning->activeSelf(); }

void ThreatCue::lateUpdate() {
    // A missing player counts as play still running, while a missing neighbour means no alert.
    const bool alert = m_neighbour && m_neighbour->alerted() && !(m_player && m_player->playEnded());
    setShown(Warning, alert);
    // The factor swings between 0.2 and 1.0, so the texts dim without disappearing. At a PulseRate
    // of 2 it peaks at time 0, reaches its low at 0.25 s and peaks again at 0.5 s.
    if (alert) {
        // Real time: the pulse goes on while the task panel stops the game.
        const float pulse = 0.6f + 0.4f * std::cos(kTwoPi * PulseRate * static_cast<float>(time().unscaledTime));
        for (auto& [text, alpha] : m_pulsing)
            if (text) text->color.a = alpha * pulse;
    }
    if (alert)
        placeMark();
    else
        setShown(Mark, false);
}

void ThreatCue::placeMark() {
    Camera* camera = engine().mainCamera();
    if (!camera || !m_markLayout || !m_neighbour) {
        setShown(Mark, false);
        return;
    }
    const Vec3 head = m_neighbour->transform().position() + HeadHeight * vec3::up;
    const Vec3 screen = camera->worldToScreenPoint(head);
    const Vec2 size = camera->pixelSize();
    // Behind the camera the projection folds over: no mark then.
    if (screen.z <= 0.0f) {
        setShown(Mark, false);
        return;
    }
    // The canvas's scale at its last layout, which also counts the screen's pixels per point.
    const float scale = m_canvas && m_canvas->uiScale() > 0.0f ? m_canvas->uiScale() : 1.0f;
    // Screen pixels from the bottom left; the layout counts reference pixels from the top left.
    m_markLayout->anchorMin = m_markLayout->anchorMax = Vec2(0.0f, 0.0f);
    m_markLayout->pivot = Vec2(0.5f, 1.0f);
    // On a screen 1080 high, a point at (960, 800) from the bottom left lies 280 below the top; at
    // scale 2 the layout position becomes (480, 140).
    m_markLayout->position = Vec2(screen.x, size.y - screen.y) / scale;
    setShown(Mark, true);
}

void ThreatCue::registerType(TypeRegistry& registry) {
    registry.add<ThreatCue>("ThreatCue")
        .field("Warning", &ThreatCue::Warning)
        .field("Mark", &ThreatCue::Mark)
        .field("HeadHeight", &ThreatCue::HeadHeight)
        .field("PulseRate", &ThreatCue::PulseRate, Limit::above(0).in("1/s"));
}

} // namespace sneak
