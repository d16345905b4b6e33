#pragma once
// Tells the neighbour's Animator what his AI is doing beyond his pace, so his figure can look
// around while he hunts for the player and grab at the catch.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace sneak {

class Animator;
class FirstPersonController;
class NeighborAI;
class TypeRegistry;

/// On the neighbour's object, beside NeighborAI and the Animator. Every frame it sets the
/// Animator's bools "Hunting" (alerted, or still going for the player's last place) and
/// "Caught" (the player's m_IsCaught). Neither the AI nor the level flow read them back.
class NeighbourPose : public Behaviour {
public:
    void start() override;
    void update() override;

private:
    Ref<NeighborAI> m_ai;
    Ref<Animator> m_animator;
    Ref<FirstPersonController> m_player;
    int m_hunting = -1;
    int m_caught = -1;
};

void registerNeighbourPose(TypeRegistry& registry);

} // namespace sneak
