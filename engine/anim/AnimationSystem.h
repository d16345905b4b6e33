#pragma once
// Advances every live Animator once a frame.

#include "engine/core/EngineService.h"

#include <cstddef>
#include <vector>

namespace sneak {

class Animator;

/// Runs in afterUpdate, after the navigation agents have moved: each live Animator advances by
/// the frame's scaled time, so animators stand still while the time scale is 0.
class AnimationSystem : public EngineService {
public:
    void afterUpdate(float dt) override;

    void add(Animator& animator);
    void remove(Animator& animator);
    size_t animatorCount() const { return m_animators.size(); }

private:
    std::vector<Animator*> m_animators;
};

} // namespace sneak
