/*
 * Runs the neighbour as a small state machine in update, driven by three flags: Waiting and
 * Chasing hold back the patrol, and Alerted drives the pursuit. Two timed sequences, StayAlerted
 * and PauseAtWaypoint, raise their flag at once and lower it after a wait, while update reads the
 * flags every frame. The sight ray decides between patrol and pursuit, and checkCatch ends the
 * level through the player's controller. start must find its references first, otherwise update
 * returns without doing anything.
 */
#include "game/neighbour/NeighborAI.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighbourSteps.h"
#include "game/neighbour/Sound.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sneak {

namespace {

constexpr const char* kWalkSpeed = "WalkSpeed";

/// Angle between d and f in degrees, 0 when either is (nearly) zero.
float sightAngle(Vec3 d, Vec3 f) {
    // The lengths are divided out here, so neither vector needs to be normalised. For d = (1, 0,
    // 1) and f = (0, 0, 1) the dot product is 1 and n is 1.414, which gives 45 degrees.
    const double n = std::sqrt(static_cast<double>(glm::dot(d, d)) * static_cast<double>(glm::dot(f, f)));
    if (n < 1e-15) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    const double c = std::clamp(static_cast<double>(glm::dot(d, f)) / n, -1.0, 1.0);
    return static_cast<float>(std::acos(c)) * 57.29578f;
}

} // namespace

void NeighborAI::start() {
    FootstepSource.reset(getComponent<AudioSource>());
    // The player is found once, here: his tag must be set by the time the scene starts.
    if (GameObject* player = engine().findWithTag("Player")) {
        PlayerController.reset(player->getComponent<FirstPersonController>());
        PlayerObject.reset(player);
        PlayerSound.reset(player->getComponentInChildren<Sound>());
    }
    NavAgent.reset(getComponent<NavMeshAgent>());
    m_steps.reset(getComponent<NeighbourSteps>());
    NeighbourAnimator.reset(getComponent<Animator>());
    m_physics = engine().service<PhysicsWorld>();
    if (NeighbourAnimator) m_walkSpeedParameter = NeighbourAnimator->parameterId(kWalkSpeed);

    // Only the first gap is reported, going from the player's object to its parts, so the message
    // names the cause and not what follows from it. NeighbourSteps is not checked, because update
    // falls back on FootstepClip without it.
    const char* missing = nullptr;
    if (!PlayerObject)
        missing = "no object tagged \"Player\" in the scene";
    else if (!PlayerController)
        missing = "the object tagged \"Player\" has no FirstPersonController";
    else if (!PlayerSound)
        missing = "the object tagged \"Player\" has no Sound on itself or a child";
    else if (!FootstepSource)
        missing = "the object has no AudioSource for the footsteps";
    else if (!NavAgent)
        missing = "the object has no NavMeshAgent";
    else if (!NeighbourAnimator)
        missing = "the object has no Animator";
    else if (!m_physics)
        missing = "no physics service for the sight ray";
    if (missing) {
        logError("NeighborAI on '{}': {}; the neighbour stands still", gameObject().path(), missing);
        return;
    }
    m_ready = true;
}

float NeighborAI::currentSpeed() const { return glm::length(NavAgent->velocity()); }

void NeighborAI::setWalkSpeed(float value) {
    // The id stays at -1 when no animator was found, and a negative id skips the call.
    if (m_walkSpeedParameter >= 0) NeighbourAnimator->setFloat(m_walkSpeedParameter, value);
}

void NeighborAI::update() {
    // A player or agent destroyed during play leaves nothing to chase.
    if (!m_ready || !PlayerObject || !PlayerController || !PlayerSound || !NavAgent || !NeighbourAnimator ||
        !FootstepSource)
        return;
    const Vec3 self = transform().position();
    // The player's transform is looked up each frame through his handle, never kept.
    const Transform& playerTransform = PlayerObject->transform();
    const Vec3 player = playerTransform.position();

    // Footsteps: a playing step is never cut off, and one that ended after he stopped stays off.
    if (currentSpeed() > FootstepSpeed && !FootstepSource->isPlaying()) {
        FootstepSource->setClip(m_steps ? m_steps->nextStep(currentSpeed(), *FootstepSource, FootstepClip)
                                        : FootstepClip);
        FootstepSource->play();
    }

    if (!Chasing && !Waypoints.empty()) {
        if (GameObject* target = Waypoints[static_cast<size_t>(WaypointIndex)].get()) {
            // The index moves on before the pause, so this already tests the next waypoint.
            // Without the Waiting test, a next waypoint that is also within reach would start
            // another pause each frame; a list of one wraps to itself and is such a case.
            if (glm::distance(target->transform().position(), self) < WaypointReach && !Waiting) {
                WaypointIndex = (WaypointIndex + 1) % static_cast<int>(Waypoints.size());
                setWalkSpeed(0.0f);
                // The sequence runs up to its first wait at once, so Waiting is already true at
                // the test below.
                startSequence(PauseAtWaypoint());
            }
        }
        // While the pause runs the destination stays on the waypoint just reached.
        if (!Waiting) {
            if (GameObject* next = Waypoints[static_cast<size_t>(WaypointIndex)].get()) {
                NavAgent->setDestination(next->transform().position());
                setWalkSpeed(currentSpeed());
            }
        }
    }

    // The sight ray runs one unit above, and parallel to, the line between the two pivots.
    const Vec3 d = player - self;
    const float angle = sightAngle(d, transform().forward());
    const Vec3 origin = self + vec3::up;
    // When nothing is hit, the decision and the pursuit below are both skipped, even during an
    // alert.
    const auto hit = m_physics->raycast(origin, d, SightRange);
    const float length = glm::length(d);
    // Scales the drawn line to the length of the ray: with the player 4 m away and a range of 10
    // m, d is stretched by 2.5.
    if (length > 0.0f) engine().debugDraw().ray(origin, d * (SightRange / length), Color{1.0f, 0.0f, 0.0f, 1.0f});
    // Nothing on the ray: he keeps his destination and speed.
    if (!hit) return;
    const bool seesPlayer = hit->transform == &playerTransform;

    // During an alert neither branch below runs, so another sighting does not extend it: one made
    // 5 s into a 13 s alert leaves the end at 13 s.
    const bool wasAlerted = Alerted;
    // The angle counts to either side of his facing, so the default of 160 leaves only a cone of
    // 20 degrees around his back unseen.
    if (seesPlayer && angle < SightAngle && !wasAlerted) {
        startSequence(StayAlerted());
        Chasing = true;
        Waiting = false;
        NavAgent->setDestination(player);
        setWalkSpeed(currentSpeed());
        checkCatch(self, player);
    } else if (!wasAlerted) {
        // Also reached when the ray meets the player outside SightAngle. Clearing Chasing lets the
        // patrol step of the next frame set the waypoint as his destination again.
        NavAgent->setSpeed(PatrolSpeed);
        Chasing = false;
        PlayerSound->PlayMusicSound();
    }

    // Read again: a sighting this frame pursues at once.
    if (Alerted) {
        if (!PlayerController->m_HasWon) PlayerSound->PlayCatchSound();
        Chasing = true;
        Waiting = false;
        NavAgent->setDestination(player);
        NavAgent->setSpeed(PursuitSpeed);
        setWalkSpeed(currentSpeed());
        checkCatch(self, player);
    }
}

void NeighborAI::checkCatch(Vec3 self, Vec3 player) {
    // A player at exactly CatchDistance is not caught yet.
    if (glm::distance(self, player) >= CatchDistance) return;
    // By default this is 3 m against a catch distance of 0.5 m, so he is already inside it and has
    // no need to come closer.
    NavAgent->setStoppingDistance(CaughtStoppingDistance);
    setWalkSpeed(0.0f);
    // GameOver marks the player caught at once, so a second check in the same frame stops here.
    if (!PlayerController->m_IsCaught && !PlayerController->m_HasWon) {
        logInfo("NeighborAI on '{}': caught the player", gameObject().path());
        PlayerController->GameOver();
    }
}

Sequence NeighborAI::StayAlerted() {
    // Must be set before the wait, because update reads it again right after starting this
    // sequence.
    Alerted = true;
    co_await wait(AlertSeconds);
    Alerted = false;
}

Sequence NeighborAI::PauseAtWaypoint() {
    Waiting = true;
    co_await wait(PauseSeconds);
    Waiting = false;
}

void NeighborAI::registerType(TypeRegistry& registry) {
    registry.add<NeighborAI>("NeighborAI")
        .field("FootstepClip", &NeighborAI::FootstepClip)
        .field("SightRange", &NeighborAI::SightRange, Limit::atLeast(0).in("m"))
        .field("CatchDistance", &NeighborAI::CatchDistance, Limit::atLeast(0).in("m"))
        .field("Waypoints", &NeighborAI::Waypoints)
        .field("FootstepSpeed", &NeighborAI::FootstepSpeed, Limit::atLeast(0).in("m/s"))
        .field("WaypointReach", &NeighborAI::WaypointReach, Limit::atLeast(0).in("m"))
        .field("PatrolSpeed", &NeighborAI::PatrolSpeed, Limit::atLeast(0).in("m/s"))
        .field("PursuitSpeed", &NeighborAI::PursuitSpeed, Limit::atLeast(0).in("m/s"))
        .field("CaughtStoppingDistance", &NeighborAI::CaughtStoppingDistance, Limit::atLeast(0).in("m"))
        .field("SightAngle", &NeighborAI::SightAngle, Limit::atLeast(0).atMost(180).in("degrees"))
        .field("AlertSeconds", &NeighborAI::AlertSeconds, Limit::atLeast(0).in("s"))
        .field("PauseSeconds", &NeighborAI::PauseSeconds, Limit::atLeast(0).in("s"))
        .validate([](NeighborAI& n, Validation& v) {
            // An empty entry would hold up the patrol: update neither heads for it nor moves the
            // index past it. The error names the entry by its place counted from 0, such as
            // Waypoints[2] for the third.
            for (size_t i = 0; i < n.Waypoints.size(); ++i)
                if (!n.Waypoints[i]) v.error("Waypoints[" + std::to_string(i) + "]", "must name a scene object");
            const GameObject& self = n.gameObject();
            if (!self.getComponent<NavMeshAgent>()) v.error("", "needs a NavMeshAgent on the same object");
            if (!self.getComponent<Animator>()) v.error("", "needs an Animator on the same object");
            if (!self.getComponent<AudioSource>())
                v.error("", "needs an AudioSource on the same object for the footsteps");
        });
}

} // namespace sneak
