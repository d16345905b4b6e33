/*
 * Turns movement into sound with two running numbers: the distance accumulated so far and the mark
 * where the next footstep falls. The physics step adds to the first and pushes the mark on when it
 * is passed; a landing moves the mark as well. Each sound asks for the floor's clips at that
 * moment and falls back to the controller's own. The audio source arrives in start, and without
 * one the cycle still runs, silently.
 */
#include "game/level/Footsteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Random.h"
#include "game/level/FirstPersonController.h"
#include "game/level/FootstepSurfaces.h"

#include <utility>

namespace sneak {

namespace {

/// The next footstep after a landing waits this much of the step cycle.
constexpr float kStepDelayAfterLanding = 0.5f;

} // namespace

void Footsteps::start(AudioSource* audio) {
    m_StepDistance = 0.0f;
    m_NextStepAt = 0.0f;
    m_FootAudio = audio;
    m_surfaces.reset(m_settings.getComponent<FootstepSurfaces>());
}

SurfaceClips* Footsteps::floorClips() const {
    return m_surfaces ? m_surfaces->clipsAt(m_settings.transform().position()) : nullptr;
}

void Footsteps::advance(Vec3 velocity, float speed, Vec2 moveInput, float dt, bool grounded, Random& random) {
    const float stepFactor = m_settings.m_IsWalking ? 1.0f : m_settings.m_RunstepLenghten;
    // At velocity 3, speed 3 and factor 1, a step of 0.02 s adds (3 + 3) × 0.02 = 0.12.
    if (glm::dot(velocity, velocity) > 0.0f && (moveInput.x != 0.0f || moveInput.y != 0.0f))
        m_StepDistance += (glm::length(velocity) + speed * stepFactor) * dt;

    if (!(m_StepDistance > m_NextStepAt)) return;
    // Counted from the distance reached, not from the old mark, so one call plays at most one
    // footstep. It also moves on in the air, so steps passed there are not made up after landing.
    m_NextStepAt = m_StepDistance + m_settings.m_StepInterval;
    if (grounded) playFootstep(random);
}

void Footsteps::playFootstep(Random& random) {
    SurfaceClips* floor = floorClips();
    // A reference, so the swap below reorders the list in use and each list remembers its own last
    // clip.
    auto& clips = floor && !floor->Steps.empty() ? floor->Steps : m_settings.m_FootstepSounds;
    if (!m_FootAudio || clips.empty()) return;
    if (clips.size() == 1) {
        m_FootAudio->setClip(clips[0]);
        m_FootAudio->playOneShot(clips[0]);
        return;
    }
    // Entry 0 is the clip played last; picking from the others never repeats it.
    const int n = random.range(1, static_cast<int>(clips.size()));
    m_FootAudio->setClip(clips[static_cast<size_t>(n)]);
    m_FootAudio->playOneShot(clips[static_cast<size_t>(n)]);
    std::swap(clips[static_cast<size_t>(n)], clips[0]);
}

void Footsteps::playTakeOff() {
    if (!m_FootAudio) return;
    const SurfaceClips* floor = floorClips();
    m_FootAudio->setClip(floor && floor->Jump ? floor->Jump : m_settings.m_JumpSound);
    m_FootAudio->play();
}

void Footsteps::playLanding() {
    if (m_FootAudio) {
        const SurfaceClips* floor = floorClips();
        m_FootAudio->setClip(floor && floor->Land ? floor->Land : m_settings.m_LandSound);
        m_FootAudio->play();
    }
    // Outside the audio check, so the timing holds without sound: landing at 12.0 puts the next
    // footstep past 12.5.
    m_NextStepAt = m_StepDistance + kStepDelayAfterLanding;
}

} // namespace sneak
