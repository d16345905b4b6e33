#pragma once
// Counts the player's entries into and exits from one trigger volume of the peer level.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace sneak::peer {

/// Sits on the trigger's object. Only the player counts (the Godot areas watch the player's
/// layer alone); entries and exits of anything else are counted apart.
class TriggerCounter : public Behaviour {
public:
    void setup(GameObject& player) { m_player = &player; }

    int enters() const { return m_enters; }
    int exits() const { return m_exits; }
    /// Entries and exits of other objects (the enemy walking through).
    int otherEvents() const { return m_otherEvents; }

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    Ref<GameObject> m_player;
    int m_enters = 0;
    int m_exits = 0;
    int m_otherEvents = 0;
};

} // namespace sneak::peer
