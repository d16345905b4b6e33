#pragma once
// Game time of the frame loop.

#include <cstdint>

namespace sneak {

/// Clock values of the current frame. Read-only for behaviours; the engine advances them.
/// Inside fixed steps `deltaTime` reads `fixedDeltaTime`.
struct Time {
    /// Scaled seconds since the previous frame (the fixed step inside fixed steps). [Units: s]
    float deltaTime = 0.0f;
    /// Real seconds since the previous frame, ignoring the time scale. [Units: s]
    float unscaledDeltaTime = 0.0f;
    /// Length of one physics step in scaled time, greater than 0 (Engine::setFixedDeltaTime
    /// refuses the rest). [Units: s]
    float fixedDeltaTime = 0.02f;
    /// Longest catch-up of fixed steps in one frame. [Units: s]
    float maximumDeltaTime = 0.333f;
    /// Game speed: 1 normal, 0 stopped; Engine::setTimeScale holds it at 0 or more.
    float timeScale = 1.0f;
    /// Scaled seconds since the engine started. [Units: s]
    double time = 0.0;
    /// Unscaled seconds since the engine started. [Units: s]
    double unscaledTime = 0.0;
    /// Scaled time of the last fixed step. [Units: s]
    double fixedTime = 0.0;
    /// Scaled seconds since the active scene loaded. [Units: s]
    double timeSinceLevelLoad = 0.0;
    /// Frames since the engine started; the first frame is 1.
    uint64_t frameCount = 0;
    /// True while fixed steps run.
    bool inFixedStep = false;
};

} // namespace sneak
