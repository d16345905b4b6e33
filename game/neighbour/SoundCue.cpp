/*
 * Turns the neighbour's steps and door movements into marks on the screen. start() finds the
 * sources and notes their counters; lateUpdate() compares those counters each frame, and a change
 * stores the sound's position and time in the matching Mark. show() then derives closeness,
 * bearing and fade from that record and the current camera, so a mark keeps moving as the player
 * turns. The Reading is filled even when the mark has no layout to place.
 */
#include "game/neighbour/SoundCue.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/PrefKeys.h"
#include "game/doors/AutoOpenDoor.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighbourSteps.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {
constexpr float kDegrees = 57.29578f;
/// A mark at full closeness is this much larger than at the edge of hearing.
constexpr float kNearGrowth = 0.7f;
/// The faintest a mark gets while it shows.
constexpr float kFaintest = 0.35f;

void setShown(const Ref<GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}
} // namespace

void SoundCue::start() {
    const PrefsStore* prefs = engine().service<PrefsStore>();
    const AudioSystem* audio = engine().service<AudioSystem>();
    const bool heard = audio && audio->output() == AudioOutput::Device;
    m_on = prefs ? prefkeys::soundCuesOn(*prefs, heard) : !heard;

    if (GameObject* him = engine().findWithTag("Neighbor")) m_stepSource.reset(him->getComponent<NeighbourSteps>());
    // Starting from the present counts, here and for the doors below, keeps earlier steps and door
    // movements from showing as new.
    if (m_stepSource) m_stepCount = m_stepSource->lastStep().count;
    for (const auto& object : scene().objects())
        if (AutoOpenDoor* volume = object->getComponent<AutoOpenDoor>())
            m_doorVolumes.emplace_back(Ref<AutoOpenDoor>(volume), volume->timesWorked());
    if (GameObject* player = engine().findWithTag("Player"))
        m_player.reset(player->getComponent<FirstPersonController>());
    bind(m_steps, StepMark);
    bind(m_doors, DoorMark);
}

void SoundCue::bind(Mark& mark, const Ref<GameObject>& object) {
    mark.object = object;
    if (!object) return;
    mark.layout.reset(object->getComponent<RectLayout>());
    if (mark.layout) mark.baseSize = mark.layout->size;
    if (!m_canvas) m_canvas.reset(object->getComponentInParent<Canvas>());
    std::vector<Image*> images;
    object->getComponentsInChildren<Image>(images, true);
    // The starting alpha is kept beside each image because show() overwrites color.a while the
    // mark is up. Fading from the current value would compound frame by frame.
    for (Image* i : images) mark.images.emplace_back(Ref<Image>(i), i->color.a);
    std::vector<Text*> texts;
    object->getComponentsInChildren<Text>(texts, true);
    for (Text* t : texts) mark.texts.emplace_back(Ref<Text>(t), t->color.a);
    setShown(object, false);
}

void SoundCue::lateUpdate() {
    const double now = time().unscaledTime;
    if (m_stepSource && m_stepSource->lastStep().count != m_stepCount) {
        m_stepCount = m_stepSource->lastStep().count;
        m_steps.source = m_stepSource->lastStep().position;
        m_steps.heardAt = now;
    }
    // `worked` is a reference into the list, so the assignment below updates the stored count. All
    // doors share one mark: if two change in the same frame, the later one in the list wins.
    for (auto& [volume, worked] : m_doorVolumes) {
        if (!volume || volume->timesWorked() == worked) continue;
        worked = volume->timesWorked();
        m_doors.source = volume->transform().position();
        m_doors.heardAt = now;
    }
    show(m_steps, now);
    show(m_doors, now);
}

void SoundCue::show(Mark& mark, double now) {
    Reading& r = mark.reading;
    // heardAt begins at -1e9, so a mark that has had no sound yet is far too old to show.
    const float age = static_cast<float>(now - mark.heardAt);
    const Camera* camera = engine().mainCamera();
    r.shown = false;
    if (m_on && camera && age >= 0.0f && age < ShowSeconds && !(m_player && m_player->playEnded())) {
        const Vec3 ear = camera->transform().position();
        const Vec3 to = mark.source - ear;
        // With the default range of 18, a sound 4.5 away gives 1 - 0.25 = 0.75. Height counts
        // here, though it drops out of the bearing below.
        r.closeness = std::clamp(1.0f - glm::length(to) / HearingRange, 0.0f, 1.0f);
        // Seen from above: the view's forward and right on the ground.
        const Transform& view = camera->transform();
        Vec3 forward = view.forward();
        // Looking straight down (or up), the top of the screen is the view's up (or its down).
        if (std::abs(forward.y) > 0.9999f) forward = forward.y < 0.0f ? view.up() : -view.up();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        // A quarter turn on the ground: forward (0, 0, 1) gives right (1, 0, 0), so a sound on
        // that side has a positive bearing.
        const Vec3 right(forward.z, 0.0f, -forward.x);
        r.bearing = std::atan2(glm::dot(to, right), glm::dot(to, forward)) * kDegrees;
        r.shown = r.closeness > 0.0f;
    }
    setShown(mark.object, r.shown);
    if (!r.shown || !mark.layout) return;

    const Vec2 pixels = camera->pixelSize();
    const float scale =
        m_canvas ? Canvas::scaleFor(pixels, m_canvas->referenceResolution, m_canvas->matchWidthOrHeight) : 1.0f;
    const Vec2 half = pixels / scale * 0.5f;
    // On the screen, from its middle: ahead is up (the layout counts y downwards), right is right.
    const float b = r.bearing / kDegrees;
    const Vec2 dir(std::sin(b), -std::cos(b));
    // How far the mark can travel along dir before it meets the side edges, and on the next line
    // the top or bottom; the nearer limit wins. On a 1920 by 1080 canvas with a margin of 48, a
    // sound dead ahead gives 540 - 48 = 492 and puts the mark at (960, 48). The 1e9 drops an edge
    // that dir runs parallel to, without dividing by almost zero.
    const float reachX = std::abs(dir.x) > 1e-6f ? (half.x - EdgeMargin) / std::abs(dir.x) : 1e9f;
    const float reachY = std::abs(dir.y) > 1e-6f ? (half.y - EdgeMargin) / std::abs(dir.y) : 1e9f;
    const float reach = std::max(0.0f, std::min(reachX, reachY));
    mark.layout->anchorMin = mark.layout->anchorMax = Vec2(0.0f, 0.0f);
    mark.layout->pivot = Vec2(0.5f, 0.5f);
    mark.layout->position = half + dir * reach;
    mark.layout->size = mark.baseSize * (1.0f + kNearGrowth * r.closeness);
    const float fade = 1.0f - age / ShowSeconds;
    // At closeness 0.75 with half of ShowSeconds gone this is (0.35 + 0.65 * 0.75) * 0.5, about
    // 0.42 of each starting alpha.
    const float alpha = (kFaintest + (1.0f - kFaintest) * r.closeness) * fade;
    for (auto& [image, a] : mark.images)
        if (image) image->color.a = a * alpha;
    for (auto& [text, a] : mark.texts)
        if (text) text->color.a = a * alpha;
}

void SoundCue::registerType(TypeRegistry& registry) {
    registry.add<SoundCue>("SoundCue")
        .field("StepMark", &SoundCue::StepMark)
        .field("DoorMark", &SoundCue::DoorMark)
        .field("HearingRange", &SoundCue::HearingRange, Limit::above(0).in("m"))
        .field("ShowSeconds", &SoundCue::ShowSeconds, Limit::above(0).in("s"))
        .field("EdgeMargin", &SoundCue::EdgeMargin, Limit::atLeast(0).in("px"));
}

} // namespace sneak
