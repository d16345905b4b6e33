#pragma once
// What the player sees when the neighbour is after him: a pulsing warning and a mark over his head.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <vector>

namespace sneak {

class Canvas;
class FirstPersonController;
class NeighborAI;
class RectLayout;
class Text;
class TypeRegistry;

/// Sits on the HUD. Finds the neighbour (the object tagged "Neighbor" with a NeighborAI) when the
/// scene starts. While his alert runs (from the moment he sees the player, NeighborAI::alerted)
/// `Warning` shows with its texts pulsing, and `Mark` stands on screen over his head while his
/// head is in front of the main camera. Both go at the catch and the win. Reads his state and changes nothing of it; a
/// level without him shows neither.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class ThreatCue : public Behaviour {
public:
    /// Shown during the alert; every Text under it pulses.
    Ref<GameObject> Warning;
    /// Placed over his head during the alert; give it a RectLayout in a full-screen parent.
    Ref<GameObject> Mark;
    /// Height of the mark's point above his pivot. [Units: m]
    float HeadHeight = 2.2f;
    /// Pulses per second of the warning.
    float PulseRate = 2.0f;

    /// The warning is up (for tests and the fair test player's reading of the HUD).
    bool warningShown() const;

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;
    void lateUpdate() override;

private:
    void placeMark();

    Ref<NeighborAI> m_neighbour;
    Ref<FirstPersonController> m_player;
    Ref<RectLayout> m_markLayout;
    Ref<Canvas> m_canvas;
    std::vector<std::pair<Ref<Text>, float>> m_pulsing;
};

} // namespace sneak
