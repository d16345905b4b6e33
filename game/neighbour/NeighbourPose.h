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
/// Animator's bools "Hunting" (alerted, or still going for the player's last place),
/// "Suspicious" (on his rounds, the player unseen within `SuspiciousDistance`: he turns his head
/// when he stops) and "Caught" (the player's m_IsCaught). Neither the AI nor the level flow read
/// them back: the figure shows what he does and changes none of it.
/// Limits and units of its settings are given once, in its registration.
class NeighbourPose : public Behaviour {
public:
    /// Distance from the player within which he looks about on his rounds.
    float SuspiciousDistance = 6.0f;

    static void registerType(TypeRegistry& registry);

    void start() override;
    void update() override;

private:
    Ref<NeighborAI> m_ai;
    Ref<Animator> m_animator;
    Ref<FirstPersonController> m_player;
    int m_hunting = -1;
    int m_caught = -1;
    int m_suspicious = -1;
};

} // namespace sneak
