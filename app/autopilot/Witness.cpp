#include "app/autopilot/Witness.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/neighbour/ApproachCue.h"
#include "game/neighbour/Sound.h"

#include <algorithm>
#include <cmath>

namespace sneak::autopilot {

namespace {
/// Points of his body the eye looks for: chest and head over his feet. [Units: m]
constexpr float kChest = 1.2f;
constexpr float kHead = 1.7f;
/// Over this time his motion is measured; slower than `kStandingSpeed` is standing. [Units: s, m/s]
constexpr double kMotionSpan = 0.3;
constexpr float kStandingSpeed = 0.4f;
/// A gap in the perceptions longer than this starts his motion afresh. [Units: s]
constexpr double kLostTrack = 0.5;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

bool partOf(const GameObject& object, const GameObject& whole) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &whole) return true;
    return false;
}
} // namespace

void Witness::attach(PhysicsWorld& physics, GameObject& player, const Collider* playerBody, const Camera* eye,
                     GameObject& neighbour, Vec3 start, const Sound* sound, uint32_t seed) {
    m_physics = &physics;
    m_player = &player;
    m_playerBody = playerBody;
    m_eye = eye;
    m_neighbour = &neighbour;
    m_sound = sound;
    m_random.seed(seed);
    m_pending.clear();
    m_belief = Belief{};
    m_belief.seen = true;
    m_belief.fromStart = true;
    m_belief.feet = start;
    m_anchorAt = -1.0;
    m_nextDraw = 0.0;
}

void Witness::readCue(const ApproachCue* edge) { m_edge.reset(const_cast<ApproachCue*>(edge)); }

bool Witness::fromCues(Perception& p) const {
    const Vec3 me = m_player->transform().position();
    if (const ApproachCue* edge = m_edge.get(); edge && edge->shown() && m_eye) {
        // The glow's side of the screen is his bearing in the view's horizontal frame (ahead at the
        // top); its strength tells how near he is between its 10 m and 3 m.
        Vec3 forward = flat(m_eye->transform().forward());
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0.0f, 0.0f, 1.0f);
        const Vec3 right = glm::cross(vec3::up, forward);
        const Vec3 bearing = right * edge->direction().x + forward * edge->direction().y;
        const float distance = edge->WarnDistance - edge->strength() * (edge->WarnDistance - 3.0f);
        p.feet = flat(me) + bearing * distance + Vec3(0.0f, me.y - 0.4f, 0.0f);
        p.facing = -bearing;
        return true;
    }
    return false;
}

bool Witness::onMinimap(Vec3 feet) const {
    Vec3 me = m_player->transform().position();
    Vec3 d = feet - me;
    // The player's pivot stands a little over his feet; the storey test allows for it.
    return std::abs(d.x) < m_settings.minimapHalfSide && std::abs(d.z) < m_settings.minimapHalfSide &&
           std::abs(d.y) < m_settings.storeyHeight;
}

bool Witness::inView(Vec3 target) const {
    if (!m_eye) return false;
    const Transform& eye = m_eye->transform();
    Vec3 origin = eye.position();
    Vec3 d = target - origin;
    float distance = glm::length(d);
    if (distance < 1e-3f) return true;
    d /= distance;
    // The frustum: within half the vertical field of view up and down, and its horizontal
    // counterpart to the sides.
    Vec3 forward = eye.forward(), right = eye.right(), up = eye.up();
    float z = glm::dot(d, forward);
    if (z <= 0.0f) return false;
    float halfV = glm::radians(m_eye->settings.fieldOfView * 0.5f);
    float halfH = std::atan(std::tan(halfV) * m_eye->aspect());
    if (std::abs(std::atan2(glm::dot(d, right), z)) > halfH || std::abs(std::atan2(glm::dot(d, up), z)) > halfV)
        return false;
    // The eye's ray: over the player's own body, it must reach his. The window glass is drawn
    // opaque, so it stops the eye too (on every layer), though it lets his sight through.
    Vec3 from = origin;
    float remaining = distance;
    for (int hop = 0; hop < 3; ++hop) {
        auto hit = m_physics->raycast(from, d, remaining, kAllLayers);
        if (!hit) return true;
        if (partOf(hit->collider->gameObject(), *m_neighbour)) return true;
        if (hit->collider != m_playerBody) return false;
        float advance = hit->distance + 0.02f;
        from += d * advance;
        remaining -= advance;
        if (remaining <= 0.0f) return true;
    }
    return false;
}

bool Witness::heardAlarm() const {
    const AudioSource* music = m_sound ? m_sound->musicSource() : nullptr;
    return music && m_sound->CatchClip && music->clip() == m_sound->CatchClip.asset && music->isPlaying();
}

void Witness::perceive(double now) {
    if (!attached()) return;
    if (now >= m_nextDraw) {
        std::uniform_real_distribution<double> spread(-m_settings.jitter, m_settings.jitter);
        m_delay = m_settings.reaction + spread(m_random);
        m_nextDraw = now + 0.5;
    }
    Perception p{now, false, Vec3(0.0f), Vec3(0.0f), heardAlarm()};
    // His place is read only once he is perceived: the tests go by his body's points in the world.
    const Transform& him = m_neighbour->transform();
    Vec3 feet = him.position();
    if (onMinimap(feet) || inView(feet + vec3::up * kChest) || inView(feet + vec3::up * kHead)) {
        p.seen = true;
        p.feet = feet;
        p.facing = flat(him.forward());
    } else if (fromCues(p)) {
        p.seen = true;
        p.estimated = true;
    }
    m_pending.push_back(p);
    while (!m_pending.empty() && m_pending.front().at <= now - m_delay) {
        fold(m_pending.front());
        m_pending.pop_front();
    }
}

void Witness::fold(const Perception& p) {
    m_belief.alarm = p.alarm;
    if (!p.seen) return;
    if (p.estimated) {
        // A cue gives a rough place to keep away from; what was perceived of him stays as it was.
        m_belief.cue = true;
        m_belief.cueFeet = p.feet;
        m_belief.cueAt = p.at;
        return;
    }
    const bool tracking = m_belief.seen && p.at - m_belief.at <= kLostTrack && m_anchorAt >= 0.0;
    if (!tracking) {
        m_anchorAt = p.at;
        m_anchorFeet = p.feet;
        m_belief.standingSince = -1.0;
        if (glm::length(p.facing) > 1e-4f) m_belief.heading = glm::normalize(p.facing);
    } else if (p.at - m_anchorAt >= kMotionSpan) {
        Vec3 moved = flat(p.feet - m_anchorFeet);
        float speed = glm::length(moved) / static_cast<float>(p.at - m_anchorAt);
        if (speed > kStandingSpeed) {
            m_belief.heading = moved / glm::length(moved);
            m_belief.standingSince = -1.0;
        } else if (m_belief.standingSince < 0.0) {
            m_belief.standingSince = m_anchorAt;
        }
        m_anchorAt = p.at;
        m_anchorFeet = p.feet;
    }
    m_belief.seen = true;
    m_belief.fromStart = false;
    m_belief.at = p.at;
    m_belief.feet = p.feet;
}

} // namespace sneak::autopilot
