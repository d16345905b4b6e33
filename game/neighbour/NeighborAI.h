#pragma once
// The neighbour: patrols his waypoints, looks for the player once a frame, chases him when he
// sees him, and ends the level when he gets hold of him.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

#include <vector>

namespace sneak {

class Animator;
class AudioSource;
class FirstPersonController;
class NavMeshAgent;
class PhysicsWorld;
class NeighbourSteps;
class Sound;
class Transform;
class TypeRegistry;

/// Sits on the neighbour's object next to his NavMeshAgent, Animator (float parameter
/// "WalkSpeed") and footstep AudioSource. Finds the player by the tag "Player" when the scene
/// starts. Each frame, in this order: footsteps, patrol step, sight ray, decision, pursuit step.
///
/// A sighting (the ray from one unit above his pivot, along the pivot-to-pivot line, meets the
/// player's own transform within `SightAngle` of his facing) alerts him for `AlertSeconds`: he
/// heads for the player at `PursuitSpeed` with the catch clip on the player's Sound; a player
/// closer than `CatchDistance` is caught (`GameOver`, once). Whenever he is calm and the ray meets
/// something else he walks at `PatrolSpeed` with the music on.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class NeighborAI : public Behaviour {
public:
    static void registerType(TypeRegistry& registry);

    /// Played on the footstep source while he moves faster than `FootstepSpeed` (a NeighbourSteps
    /// beside him picks the tread of the floor instead, where it has one).
    AssetRef<AudioClip> FootstepClip;
    /// Length of the sight ray.
    float SightRange = 10.0f;
    /// Pivot-to-pivot distance below which the player is caught.
    float CatchDistance = 0.5f;
    /// The patrol, visited in list order and then from the start again. May be empty.
    std::vector<Ref<GameObject>> Waypoints;
    /// Speed above which his footsteps play.
    float FootstepSpeed = 0.2f;
    /// Distance to a waypoint at which it counts as reached.
    float WaypointReach = 1.2f;
    /// His speed on patrol.
    float PatrolSpeed = 2.0f;
    /// His speed while alerted.
    float PursuitSpeed = 4.0f;
    /// His agent's stopping distance once he has caught the player.
    float CaughtStoppingDistance = 3.0f;
    /// Widest angle between his facing and the player at which a sighting counts.
    float SightAngle = 160.0f;
    /// Length of the alert after a sighting.
    double AlertSeconds = 13.0;
    /// Length of his pause at a reached waypoint.
    double PauseSeconds = 3.0;

    /// The alert after a sighting is running.
    bool alerted() const { return Alerted; }
    /// Index into Waypoints of the current patrol target.
    int waypointIndex() const { return WaypointIndex; }
    /// The patrol is suspended: he goes for the player (or the last place he set out for).
    bool chasing() const { return Chasing; }
    /// He pauses at a reached waypoint.
    bool waiting() const { return Waiting; }

protected:
    void start() override;
    void update() override;

private:
    /// Sets Alerted now and clears it AlertSeconds later.
    Sequence StayAlerted();
    /// Sets Waiting now and clears it PauseSeconds later. Nothing cancels it.
    Sequence PauseAtWaypoint();
    /// Stops him and ends the level when the player is closer than CatchDistance.
    void checkCatch(Vec3 self, Vec3 player);
    /// Length of the agent's current velocity. [Units: m/s]
    float currentSpeed() const;
    void setWalkSpeed(float value);

    Ref<AudioSource> FootstepSource;
    Ref<FirstPersonController> PlayerController;
    Ref<GameObject> PlayerObject;
    Ref<Sound> PlayerSound;
    Ref<NavMeshAgent> NavAgent;
    Ref<Animator> NeighbourAnimator;
    Ref<NeighbourSteps> m_steps;
    PhysicsWorld* m_physics = nullptr;
    int m_walkSpeedParameter = -1;
    /// Every reference was found at scene start.
    bool m_ready = false;

    bool Alerted = false;
    int WaypointIndex = 0;
    bool Chasing = false;
    bool Waiting = false;
};

} // namespace sneak
