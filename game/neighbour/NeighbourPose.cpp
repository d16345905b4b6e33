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
    }
}

void NeighbourPose::update() {
    Animator* animator = m_animator.get();
    if (!animator) return;
    if (const NeighborAI* ai = m_ai.get()) animator->setBool(m_hunting, ai->alerted() || ai->chasing());
    if (const FirstPersonController* player = m_player.get()) animator->setBool(m_caught, player->m_IsCaught);
}

void registerNeighbourPose(TypeRegistry& registry) { registry.add<NeighbourPose>("NeighbourPose"); }

} // namespace sneak
