#pragma once
// Hiding from the neighbour: when to stop and wait while his round crosses the way, where to wait
// (the place near by that stays out of his sight the longest, or a refuge behind a hinged door he
// cannot open), and running when he is after the player.
// Reads: the navigation mesh, the level's floor plans (to spread hiding places), the doors (through
// DoorPassage), and the neighbour only as the Lookout predicts and sees him (for the fair player,
// from what it has seen).

#include "app/autopilot/Body.h"
#include "app/autopilot/DoorPassage.h"
#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace sneak {
class NavMeshSystem;
class Scene;
} // namespace sneak

namespace sneak::autopilot {

class Lookout;
class RoutePlanner;

class Hiding {
public:
    Hiding(Body& body, DoorPassage& doors, const RoutePlanner& route, const Lookout& lookout)
        : m_body(body), m_doors(doors), m_route(route), m_lookout(lookout) {}

    /// Starts afresh on a level: spreads the hiding places over every storey of its floor plans,
    /// keeping those the player can walk to from `start`.
    void reset(Scene& scene, NavMeshSystem& nav, Vec3 start);
    /// Whether to wait rather than go on along the way being walked, decided a few times a second.
    bool shouldWait(Vec3 me, double now);
    /// Moves to (or stays in) the place near by that the neighbour will not see for the longest,
    /// preferring places along `way` (the way the player wants to go); true when standing in it.
    bool hide(double now, const std::vector<Vec3>* way);
    /// He is after the player: runs to the place farthest from him, out of his sight if it can.
    bool flee(double now);

private:
    /// Hiding in a refuge: walking to it, going in, shutting the door, waiting inside.
    enum class RefugeStage { Going, Entering, Closing, Inside };
    /// Walks into the refuge being hidden in and shuts its door behind.
    void useRefuge(double now);
    /// How long `spot` stays out of his sight once the player has walked `way` to it (out of his
    /// sight), or nothing when the way is seen.
    std::optional<float> hideTimeAt(Vec3 from, Vec3 spot, const std::vector<Vec3>& way) const;

    Body& m_body;
    DoorPassage& m_doors;
    const RoutePlanner& m_route;
    const Lookout& m_lookout;
    NavMeshSystem* m_nav = nullptr;

    bool m_hiding = false;
    double m_hidingSince = 0.0;
    double m_nextCheck = 0.0;
    /// Places on the navigation mesh spread over the level, candidates for hiding.
    std::vector<Vec3> m_spots;
    double m_hideCheckAt = 0.0;
    std::optional<Vec3> m_hideSpot;
    std::optional<size_t> m_refuge;
    RefugeStage m_refugeStage = RefugeStage::Going;
    std::vector<Vec3> m_hideCorners;
    double m_hideChosenAt = -10.0;
    std::optional<Vec3> m_fleeSpot;
    std::vector<Vec3> m_fleeCorners;
    double m_fleeChosenAt = -10.0;
};

} // namespace sneak::autopilot
