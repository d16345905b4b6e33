/*
 * Tells the player from other objects by address alone, and adds entries and exits of those others
 * to one shared count.
 */
#include "bench/peer_level/TriggerCounter.h"

#include "engine/physics/Collider.h"

namespace sneak::peer {

void TriggerCounter::onTriggerEnter(Collider& other) {
    if (&other.gameObject() == m_player.get())
        ++m_enters;
    else
        ++m_otherEvents;
}

void TriggerCounter::onTriggerExit(Collider& other) {
    if (&other.gameObject() == m_player.get())
        ++m_exits;
    else
        ++m_otherEvents;
}

} // namespace sneak::peer
