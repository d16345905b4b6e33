#include "game/neighbour/ApproachCue.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighborAI.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {
/// The time over which his speed towards the player is averaged, so a turn at a corner does not
/// flash the glow on and off. [Units: s]
constexpr float kSmoothing = 0.4f;
/// Closer than this the glow is at full strength. [Units: m]
constexpr float kFullStrength = 3.0f;

void setShown(const Ref<GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}
} // namespace

void ApproachCue::start() {
    if (GameObject* him = engine().findWithTag("Neighbor")) m_neighbour.reset(him->getComponent<NeighborAI>());
    if (GameObject* player = engine().findWithTag("Player"))
        m_player.reset(player->getComponent<FirstPersonController>());
    if (Glow) {
        m_layout.reset(Glow->getComponent<RectLayout>());
        m_canvas.reset(Glow->getComponentInParent<Canvas>());
        std::vector<Image*> images;
        Glow->getComponentsInChildren<Image>(images, true);
        for (Image* i : images) m_images.emplace_back(Ref<Image>(i), i->color.a);
    }
    setShown(Glow, false);
}

bool ApproachCue::shown() const { return Glow && Glow->activeSelf(); }

bool ApproachCue::warns(float distance, float dt) {
    if (m_lastDistance >= 0.0f && dt > 0.0f) {
        const float rate = (m_lastDistance - distance) / dt;
        m_closing += (rate - m_closing) * std::min(1.0f, dt / kSmoothing);
    }
    m_lastDistance = distance;
    return distance < WarnDistance && m_closing >= ClosingSpeed;
}

void ApproachCue::lateUpdate() {
    const NeighborAI* him = m_neighbour.get();
    const FirstPersonController* player = m_player.get();
    if (!him || !player || !Glow) return;
    const Vec3 toHim = him->transform().position() - player->transform().position();
    const float distance = glm::length(Vec3(toHim.x, 0.0f, toHim.z));
    const bool near = warns(distance, time().deltaTime);
    const bool show =
        near && std::abs(toHim.y) < StoreyHeight && !him->alerted() && !player->playEnded() && distance > 1e-3f;
    setShown(Glow, show);
    if (show) place(toHim);
}

void ApproachCue::place(Vec3 toHim) {
    Camera* camera = engine().mainCamera();
    if (!camera || !m_layout) return;
    // His bearing in the view's own horizontal frame: ahead is up the screen, behind down.
    Vec3 forward = camera->transform().forward();
    forward = glm::length(Vec3(forward.x, 0.0f, forward.z)) > 1e-4f ? glm::normalize(Vec3(forward.x, 0.0f, forward.z))
                                                                    : Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 right = glm::cross(vec3::up, forward);
    Vec2 bearing(glm::dot(toHim, right), glm::dot(toHim, forward));
    const float length = glm::length(bearing);
    m_direction = length > 1e-4f ? bearing / length : Vec2(0.0f, 1.0f);

    const float distance = glm::length(Vec3(toHim.x, 0.0f, toHim.z));
    m_strength = std::clamp((WarnDistance - distance) / std::max(1e-3f, WarnDistance - kFullStrength), 0.0f, 1.0f);
    const float alpha = 0.35f + 0.65f * m_strength;
    for (const auto& [image, base] : m_images)
        if (image) image->color.a = base * alpha;

    // The point where the bearing leaves the screen, kept a margin inside it; reference pixels
    // from the top left, as the layout counts them.
    const Vec2 size = camera->pixelSize();
    // The canvas's scale at its last layout, which also counts the screen's pixels per point.
    const float scale = m_canvas && m_canvas->uiScale() > 0.0f ? m_canvas->uiScale() : 1.0f;
    const Vec2 half = size / (2.0f * scale);
    const Vec2 room = half - Vec2(EdgeMargin + GlowSize.y * 0.5f);
    const float toSide = std::abs(m_direction.x) > 1e-4f ? room.x / std::abs(m_direction.x) : 1e9f;
    const float toTopOrBottom = std::abs(m_direction.y) > 1e-4f ? room.y / std::abs(m_direction.y) : 1e9f;
    const bool onSide = toSide < toTopOrBottom;
    const Vec2 at = half + Vec2(m_direction.x, -m_direction.y) * std::min(toSide, toTopOrBottom);
    // Along the edge it lies on, and not past the corners.
    const Vec2 extent = onSide ? Vec2(GlowSize.y, GlowSize.x) : GlowSize;
    m_layout->anchorMin = m_layout->anchorMax = Vec2(0.0f, 0.0f);
    m_layout->pivot = Vec2(0.5f, 0.5f);
    m_layout->size = extent;
    m_layout->position =
        glm::clamp(at, extent * 0.5f + Vec2(EdgeMargin), 2.0f * half - extent * 0.5f - Vec2(EdgeMargin));
}

void ApproachCue::registerType(TypeRegistry& registry) {
    registry.add<ApproachCue>("ApproachCue")
        .field("Glow", &ApproachCue::Glow)
        .field("WarnDistance", &ApproachCue::WarnDistance, Limit::above(0).in("m"))
        .field("ClosingSpeed", &ApproachCue::ClosingSpeed, Limit::atLeast(0).in("m/s"))
        .field("StoreyHeight", &ApproachCue::StoreyHeight, Limit::above(0).in("m"))
        .field("GlowSize", &ApproachCue::GlowSize, Limit::unitOnly("reference px"))
        .field("EdgeMargin", &ApproachCue::EdgeMargin, Limit::atLeast(0).in("reference px"));
}

} // namespace sneak
