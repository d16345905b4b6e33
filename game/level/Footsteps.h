#pragma once
// The player's steps heard: a step cycle advanced by the walk, a footstep clip at each step, the
// take-off and landing sounds. The clips and the cycle's length are the player's scene settings.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sneak {

class AudioSource;
class FirstPersonController;
class Random;

class Footsteps {
public:
    explicit Footsteps(FirstPersonController& settings) : m_settings(settings) {}

    /// The level's start: the cycle from 0, the sounds out of `audio` (none: silent steps).
    void start(AudioSource* audio);
    /// One physics step: `velocity` is the controller's, `speed` the step's walk or run speed;
    /// the cycle moves only while the stick is held. A footstep plays as the cycle passes the
    /// next step, if `grounded`.
    void advance(Vec3 velocity, float speed, Vec2 moveInput, float dt, bool grounded, Random& random);
    void playTakeOff();
    /// The landing sound; the next footstep waits half a step.
    void playLanding();

private:
    void playFootstep(Random& random);

    FirstPersonController& m_settings;
    /// Step-cycle accumulator.
    float m_StepDistance = 0.0f;
    /// Step-cycle value at which the next footstep plays.
    float m_NextStepAt = 0.0f;
    /// The audio source on the player's object.
    Ref<AudioSource> m_FootAudio;
};

} // namespace sneak
