#pragma once
// The warning before the neighbour sees the player: a soft glow at the edge of the screen on the
// side he is coming from, while he is near and coming closer and has not seen the player yet.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <vector>

namespace sneak {

class Canvas;
class FirstPersonController;
class Image;
class NeighborAI;
class RectLayout;
class TypeRegistry;

/// Sits on a full-screen HUD object. Finds the neighbour (the object tagged "Neighbor" with a
/// NeighborAI) and the player when the scene starts. Every frame, while he is within
/// `WarnDistance` of the player on the player's storey, has come closer at `ClosingSpeed` or
/// more over the last moments, and has not seen the player (NeighborAI::alerted is false), `Glow`
/// stands on the edge of the screen where he is as seen from above the player: ahead at the top,
/// behind at the bottom, to the sides on the sides. It grows stronger as he nears. It goes while he
/// stands, walks away or has seen the player (the warning of ThreatCue takes over), and at the
/// catch and the win. Reads his state and changes nothing of it.
/// Limits and units of its settings are given once, in its registration.
class ApproachCue : public Behaviour {
public:
    /// The glow; give it a RectLayout. Every Image on it and under it fades with its strength.
    Ref<GameObject> Glow;
    /// He is warned of from this close.
    float WarnDistance = 10.0f;
    /// He counts as coming closer at this speed towards the player or more.
    float ClosingSpeed = 0.3f;
    /// He is on the player's storey when their feet are less than this apart in height.
    float StoreyHeight = 1.5f;
    /// Length and thickness of the glow along the edge.
    Vec2 GlowSize{320.0f, 22.0f};
    /// Space between the glow and the screen's edge.
    float EdgeMargin = 6.0f;

    /// The glow is up now.
    bool shown() const;
    /// Where the glow stands, as the player sees it: a unit direction from the screen's middle
    /// (+x right, +y up: ahead). Meaningful while shown.
    Vec2 direction() const { return m_direction; }
    /// How strong the glow is drawn: 0 faint (at WarnDistance) to 1 (close). Meaningful while shown.
    float strength() const { return m_strength; }

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;
    void lateUpdate() override;

private:
    bool warns(float distance, float dt);
    void place(Vec3 toHim);

    Ref<NeighborAI> m_neighbour;
    Ref<FirstPersonController> m_player;
    Ref<RectLayout> m_layout;
    Ref<Canvas> m_canvas;
    std::vector<std::pair<Ref<Image>, float>> m_images;
    float m_lastDistance = -1.0f;
    /// His speed towards the player, smoothed. [Units: m/s]
    float m_closing = 0.0f;
    Vec2 m_direction{0.0f, 1.0f};
    float m_strength = 0.0f;
};

} // namespace sneak
