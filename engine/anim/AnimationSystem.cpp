/*
 * Keeps an unordered list of animators and advances them once a frame; each animator stores its
 * own slot, so removal needs no search.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"

namespace sneak {

void AnimationSystem::afterUpdate(float dt) {
    for (Animator* a : m_animators) a->advance(dt);
}

void AnimationSystem::add(Animator& animator) {
    animator.m_systemIndex = m_animators.size();
    m_animators.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    const size_t i = animator.m_systemIndex;
    // An animator that is not in the list fails this test and nothing changes.
    if (i >= m_animators.size() || m_animators[i] != &animator) return;
    m_animators[i] = m_animators.back();
    m_animators[i]->m_systemIndex = i;
    m_animators.pop_back();
}

} // namespace sneak
