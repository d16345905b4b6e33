#pragma once
// The fair player's senses: what a person at the screen knows of the neighbour, and when.
//
// Each frame it notes whether he can be perceived, and only then where he stands and which way he
// faces:
//   - in view: inside the camera's frustum and reached by a ray from the player's eye (walls, doors,
//     furniture and the window panes, which are drawn opaque, stop it);
//   - on the minimap: within its square around the player on the same storey (the map cuts the
//     storeys above away and the floor slab hides those below);
//   - heard: whether the level's music has switched to the catch clip (he is after the player);
//   - the edge warning, as drawn: which side of the screen it stands on and how strong it is,
//     taken for his bearing and distance (within its 10 m), he coming closer. It gives a rough
//     place only: it is kept beside the belief (`cue`), as a place to keep away from, and never
//     moves what was perceived of his body.
// His minimap mark waiting on the map's edge says only that he is beyond the map (12 m, out of
// his sight's reach) in that direction; the player does not steer by it.
// Before any of that it knows where the level places him (a player learns it on the first try).
// Nothing else of him is read: not his waypoint index, pause timer, alert state or destination.
// What it noted reaches the player a reaction time late (0.3 s and a little jitter drawn from the
// run's seed), as a Belief: where he was last perceived, his heading then and whether he stood.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <deque>
#include <random>

namespace sneak {
class ApproachCue;
class Camera;
class Collider;
class GameObject;
class PhysicsWorld;
class Sound;
} // namespace sneak

namespace sneak::autopilot {

/// What the player knows of the neighbour at a moment.
struct Belief {
    /// He has been perceived at least once.
    bool seen = false;
    /// Game time of the last perception. [Units: s]
    double at = 0.0;
    Vec3 feet{0.0f};
    /// Flat unit direction he was walking in (or facing, before a walk was made out).
    Vec3 heading{0.0f};
    /// Game time since which he was seen standing still, or < 0 while he walked.
    double standingSince = -1.0;
    /// The catch music plays: he is after the player.
    bool alarm = false;
    /// Not perceived yet: `feet` is where the level placed him, and he set out for his first
    /// waypoint as it started.
    bool fromStart = false;
    /// The edge warning shows him: roughly where, and when it was last read.
    bool cue = false;
    Vec3 cueFeet{0.0f};
    double cueAt = 0.0;
};

class Witness {
public:
    struct Settings {
        /// Time from a perception to the player acting on it. [Units: s]
        double reaction = 0.3;
        /// The reaction time varies by up to this either way, drawn anew twice a second. [Units: s]
        double jitter = 0.06;
        /// Half the side of the minimap's square (its camera's orthographic size). [Units: m]
        float minimapHalfSide = 12.0f;
        /// The minimap shows only his storey: height difference of the feet. [Units: m]
        float storeyHeight = 1.5f;
    };

    Witness() = default;
    explicit Witness(Settings settings) : m_settings(settings) {}

    /// `start`: where the level places him; it is what the player knows of him at first.
    void attach(PhysicsWorld& physics, GameObject& player, const Collider* playerBody, const Camera* eye,
                GameObject& neighbour, Vec3 start, const Sound* sound, uint32_t seed);
    bool attached() const { return m_neighbour.get() != nullptr; }
    /// The HUD's edge warning, read as drawn (null: a level without it).
    void readCue(const ApproachCue* edge);

    /// Notes this frame's perception (call once a frame, after the frame's updates).
    void perceive(double now);
    /// What the player knows now: the perceptions older than the reaction time.
    const Belief& belief() const { return m_belief; }

private:
    struct Perception {
        double at;
        bool seen;
        Vec3 feet;
        Vec3 facing;
        bool alarm;
        bool estimated = false;
    };
    /// His place as the edge warning shows it, when his body is not perceived.
    bool fromCues(Perception& p) const;
    bool inView(Vec3 target) const;
    bool onMinimap(Vec3 feet) const;
    bool heardAlarm() const;
    void fold(const Perception& p);

    Settings m_settings;
    PhysicsWorld* m_physics = nullptr;
    Ref<GameObject> m_player;
    const Collider* m_playerBody = nullptr;
    const Camera* m_eye = nullptr;
    Ref<GameObject> m_neighbour;
    const Sound* m_sound = nullptr;
    Ref<ApproachCue> m_edge;
    std::mt19937 m_random;
    double m_delay = 0.3;
    double m_nextDraw = 0.0;
    std::deque<Perception> m_pending;
    Belief m_belief;
    /// The perception his motion is measured from.
    Vec3 m_anchorFeet{0.0f};
    double m_anchorAt = -1.0;
};

} // namespace sneak::autopilot
