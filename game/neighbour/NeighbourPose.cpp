/*
 * Mirrors the neighbour's AI state and the player's catch into animator bools each frame. start()
 * resolves the components and parameter ids once, and update() depends on them, doing nothing
 * without an animator. An absent AI leaves the hunting bool untouched, and an absent player leaves
 * the other two.
 */
#include "game/neighbour/NeighbourPose.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighborAI.h"

namespace sneak {

void NeighbourPose::start() {
    m_ai.reset(getComponent<NeighborAI>());
    m_animator.reset(getComponent<Animator>());
    if (GameObject* player = engine().findWithTag("Player"))
        m_player.reset(player->getComponent<FirstPersonController>());
    if (m_animator) {
        m_hunting = m_animator->parameterId("Hunting");
        m_caught = m_animator->parameterId("Caught");
        m_suspicious = m_animator->parameterId("Suspicious");
    }
}

void NeighbourPose::update() {
    Animator* animator = m_animator.get();
    if (!animator) return;
    const NeighborAI* ai = m_ai.get();
    const bool hunting = ai && (ai->alerted() || ai->chasing());
    if (ai) animator->setBool(m_hunting, hunting);
    if (const FirstPersonController* player = m_player.get()) {
        animator->setBool(m_caught, player->m_IsCaught);
        if (m_suspicious >= 0) {
            const float d = glm::length(player->transform().position() - transform().position());
            // The length includes height, so a player on another floor counts as farther off. The
            // comparison is strict: at the default 6.0 a player 5.9 away qualifies and one at
            // exactly 6.0 does not.
            animator->setBool(m_suspicious, !hunting && !player->playEnded() && d < SuspiciousDistance);
        }
    }
}

void NeighbourPose::registerType(TypeRegistry& registry) {
    registry.add<NeighbourPose>("NeighbourPose")
        .field("SuspiciousDistance", &NeighbourPose::SuspiciousDistance, Limit::atLeast(0).in("m"));
}

} // namespace sneak
