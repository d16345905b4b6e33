#pragma once
// The player's steps heard: a step cycle advanced by the walk, a footstep clip at each step, the
// take-off and landing sounds. The clips and the cycle's length are the player's scene settings;
// with a FootstepSurfaces beside the controller the clips follow the floor under the player.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sneak {

class AudioSource;
class FirstPersonController;
class FootstepSurfaces;
class Random;
struct SurfaceClips;

class Footsteps {
public:
    explicit Footsteps(FirstPersonController& settings) : m_settings(settings) {}

    /// The level's start: the cycle from 0, the sounds out of `audio` (none: silent steps), by
    /// the floor when the player's object has a FootstepSurfaces.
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
    /// The floor's sounds under the player, or nullptr for the controller's own clips.
    SurfaceClips* floorClips() const;

    FirstPersonController& m_settings;
    /// Step-cycle accumulator.
    float m_StepDistance = 0.0f;
    /// Step-cycle value at which the next footstep plays.
    float m_NextStepAt = 0.0f;
    /// The audio source on the player's object.
    Ref<AudioSource> m_FootAudio;
    Ref<FootstepSurfaces> m_surfaces;
};

} // namespace sneak
