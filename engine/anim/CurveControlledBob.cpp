/*
 * Turns walking speed into a bobbed camera position by advancing one wrapped phase and reading the
 * same curve twice, for sway and for lift. setup() has to come first, since it captures the rest
 * position and the step interval the phase is measured in. Each doHeadBob() call moves the phase
 * on and only returns a position; placing the camera is left to the caller.
 */
#include "engine/anim/CurveControlledBob.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sneak {

void CurveControlledBob::describe(StructBuilder<CurveControlledBob>& b) {
    b.field("horizontalRange", &CurveControlledBob::horizontalRange, Limit::atLeast(0).atMost(0.5).in("m"))
        .field("verticalRange", &CurveControlledBob::verticalRange, Limit::atLeast(0).atMost(0.5).in("m"))
        .field("curve", &CurveControlledBob::curve)
        .field("verticalToHorizontalRatio", &CurveControlledBob::verticalToHorizontalRatio, Limit::above(0))
        .validate("curve keys at times 0 to 1 with values -1 to 1", [](const CurveControlledBob& bob, Validation& v) {
            for (size_t i = 0; i < bob.curve.size(); ++i) {
                const Vec2 key = bob.curve[i];
                // The negated range test also rejects a NaN coordinate, for which each comparison
                // is false.
                if (!(key.x >= 0.0f && key.x <= 1.0f && key.y >= -1.0f && key.y <= 1.0f))
                    v.error("curve[" + std::to_string(i) + "]",
                            fmt::format("must be a key [time 0 to 1, value -1 to 1] (got [{}, {}])", key.x, key.y));
            }
        });
}

void CurveControlledBob::setup(Camera& camera, float baseInterval) {
    m_camera.reset(&camera);
    m_origin = camera.transform().localPosition();
    // The lower bound keeps doHeadBob() from dividing by zero.
    m_interval = std::max(baseInterval, 1e-3f);
    m_cycle = 0.0f;
}

Vec3 CurveControlledBob::doHeadBob(float speed) {
    Camera* camera = m_camera.get();
    // With no camera the step is 0 s, so the phase stands still.
    return doHeadBob(speed, camera ? camera->engine().time().deltaTime : 0.0f);
}

Vec3 CurveControlledBob::doHeadBob(float speed, float dt) {
    // One sideways cycle is one stride: two footsteps.
    m_cycle += speed * dt / (2.0f * m_interval);
    // Keeps the fraction only: 1.25 becomes 0.25, and -0.25 from a negative speed becomes 0.75.
    m_cycle -= std::floor(m_cycle);
    const float sideways = evaluateCurveLooped(curve, m_cycle) * horizontalRange;
    const float vertical = evaluateCurveLooped(curve, m_cycle * verticalToHorizontalRatio) * verticalRange;
    return m_origin + Vec3(sideways, vertical, 0.0f);
}

} // namespace sneak
