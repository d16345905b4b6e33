/*
 * Plays one level as a small state machine that runs once a frame. sceneReady rebuilds the
 * per-scene state and raises m_ready last; endFrame then checks for an outcome, judges whether the
 * previous frame's move got anywhere, and hands over to decideWin or decideIdle. Both walk through
 * goTo, which consumes the planner's corners and door crossing and gives way to fleeing or hiding.
 * Movement ends in move or standStill, which pass a Command to m_driver. The first outcome is
 * kept, and no later frame acts after it.
 */
#include "app/autopilot/Autopilot.h"

#include "engine/core/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "game/house/FloorPlan.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/ApproachCue.h"
#include "game/neighbour/NeighborAI.h"
#include "game/neighbour/Sound.h"
#include "engine/core/Camera.h"
#include "app/autopilot/AutopilotTuning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sneak::autopilot {

using namespace tuning;

namespace {

// The whole name must be a number: "10" gives 10, while "4b", an empty name or a value too big for
// int gives 0, which stands for no level.
int levelOf(const std::string& name) {
    int level = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    if (name.empty() || ec != std::errc() || ptr != name.data() + name.size()) return 0;
    return level;
}

} // namespace

// Unsigned arithmetic wraps, so any seed is valid: seed 0 gives the witness 1, and seed 1 gives it
// 2654435762.
Autopilot::Autopilot(Engine& engine, Mode mode, uint32_t seed) : m_engine(engine), m_mode(mode), m_aimRandom(seed) {
    // The witness's jitter draws from its own stream, so aim and reaction vary independently.
    m_witnessSeed = seed * 2654435761u + 1u;
}

Autopilot::~Autopilot() = default;

// m_outcome is not reset here, so a scene loaded after the run has ended is set up but not played.
void Autopilot::sceneReady(Scene& scene) {
    // A scene starts the run afresh.
    m_ready = false;
    // Has to come before the object loop below, which fills the doors again for this scene.
    m_doors.clear();
    m_step = 0;
    m_idlePlace.reset();
    // The level's clock starts again at 0: no moment of the last scene may count here.
    m_straightInSince = -1.0;
    m_progressSince = 0.0;
    m_unstickUntil = -1.0;
    m_wantedToMove = false;
    m_player = nullptr;
    m_playerObject = nullptr;
    m_neighbour = nullptr;
    m_level = levelOf(scene.name());
    m_physics = m_engine.service<PhysicsWorld>();
    m_nav = m_engine.service<NavMeshSystem>();

    // Gathered during the object loop and handed to the lookout afterwards, because the neighbour
    // may come later in the list than the doors.
    std::vector<DoorView> doorViews;
    for (const auto& object : scene.objects()) {
        if (!object || !object->isAlive()) continue;
        if (auto* fpc = object->getComponent<FirstPersonController>()) {
            m_player = fpc;
            m_playerObject = object.get();
        }
        if (auto* ai = object->getComponent<NeighborAI>()) m_neighbour = ai;
        if (auto* control = object->getComponent<DoorControl>()) {
            const Transform& t = object->transform();
            m_doors.addAnimated({control, t.position(), glm::normalize(flat(t.forward())), -1.0});
            DoorView view;
            view.control = control;
            view.rotation = t.rotation();
            std::vector<Collider*> colliders;
            object->getComponentsInChildren<Collider>(colliders, true);
            for (Collider* c : colliders) {
                auto* box = dynamic_cast<BoxCollider*>(c);
                // Only a trigger box on the control's own object sets the door's zone; triggers on
                // its children are passed over. The size is scaled and halved: a side of 2 at
                // scale 1.5 gives a half size of 1.5.
                if (c->isTrigger() && box && &c->gameObject() == object.get()) {
                    view.centre = t.transformPoint(box->center());
                    view.halfSize = box->size() * t.lossyScale() * 0.5f;
                } else if (!c->isTrigger()) {
                    view.panels.push_back(c);
                }
            }
            doorViews.push_back(std::move(view));
        }
        if (auto* door = object->getComponent<Door>()) {
            const Transform& t = object->transform();
            m_doors.addHinged({door, object.get(), t.position(), glm::normalize(flat(t.forward()))});
        }
    }
    // Returning here leaves m_ready false, so endFrame does nothing and the run can end only
    // through finish, as a timeout.
    if (!m_player || !m_nav || !m_physics || !m_nav->hasMesh()) {
        logError("Autopilot: scene '{}' has no player, no navigation mesh or no physics: nothing to play",
                 scene.name());
        return;
    }
    FirstPersonController& player = *m_player;
    m_doors.attach(*m_physics, player.m_DoorButtonObject);

    auto* prefs = m_engine.service<PrefsStore>();
    bool joystick = prefs && prefkeys::isJoystickScheme(*prefs);
    // The swipe scheme turns by a twentieth of the look sensitivity per unit.
    float perUnit = player.m_MouseLook.XSensitivity * (joystick ? 1.0f : 1.0f / 20.0f);
    // With a sensitivity of 2, perUnit is 2 for the joystick and 0.1 for the swipe scheme.
    m_driver.attach(m_engine, m_playerObject->transform(), joystick, perUnit);

    // Fresh objects drop what was attached in the last scene. This must precede the belief's
    // address being taken below, since the lookout keeps reading from this witness.
    m_lookout = Lookout();
    m_witness = Witness();
    if (m_neighbour) {
        auto* agent = m_neighbour->getComponent<NavMeshAgent>();
        if (agent)
            m_lookout.attach(*m_physics, *m_nav, *m_neighbour, *agent, m_neighbour->gameObject(),
                             m_playerObject->getComponent<Collider>(), std::move(doorViews));
        if (m_mode == Mode::Fair) {
            // The player's eye: the camera under the player that draws the screen (not the minimap's).
            std::vector<Camera*> cameras;
            m_playerObject->getComponentsInChildren<Camera>(cameras, true);
            const Camera* eye = nullptr;
            // There is no break, so if several cameras draw to the screen the last one found is
            // used.
            for (const Camera* c : cameras)
                if (c->settings.targetTexture.empty()) eye = c;
            // Where the level places him: read once as the level starts, as a player learns it.
            const Vec3 start = m_neighbour->gameObject().transform().position();
            m_witness.attach(*m_physics, *m_playerObject, m_playerObject->getComponent<Collider>(), eye,
                             m_neighbour->gameObject(), start, m_playerObject->getComponentInChildren<Sound>(),
                             m_witnessSeed);
            // The HUD's edge warning, read as drawn.
            const ApproachCue* edge = nullptr;
            for (GameObject* root : scene.roots())
                if (!edge) edge = root->getComponentInChildren<ApproachCue>(true);
            m_witness.readCue(edge);
            m_lookout.useBelief(&m_witness.belief(), start);
        }
    }
    Vec3 pivot = m_playerObject->transform().position();
    // A pivot at height 1.2 over mesh at 0.3 gives a lift of 0.9. If no mesh point is found, the
    // earlier value stays. It must be settled before feet() is used, as every planning position is
    // derived from it.
    if (auto under = m_nav->sampleNearest(pivot)) m_pivotLift = std::clamp(pivot.y - under->y, 0.0f, 1.0f);

    const Vec3 start = pivot - vec3::up * m_pivotLift;
    m_hiding.reset(scene, *m_nav, start);
    m_doors.findRefuges(*m_nav, start);
    m_route.reset(*m_nav, start);
    // Idle mode gets no steps and no error. In the other modes an empty list still lets the run go
    // on, with decideWin standing still.
    m_steps = m_mode != Mode::Idle ? walkthroughFor(m_level) : std::vector<Step>{};
    if (m_mode != Mode::Idle && m_steps.empty())
        logError("Autopilot: scene '{}' is not a level (1 to 10): no way to win it is known", scene.name());
    m_ready = true;
}

// Lowering m_ready keeps endFrame away from the scene's objects while they go, and releasing the
// input stops a held key from carrying over into the next scene.
void Autopilot::sceneUnloading(Scene&) {
    m_ready = false;
    m_driver.releaseAll();
}

// --- the run ------------------------------------------------------------------------------------

void Autopilot::endFrame() {
    if (!m_ready || m_outcome != Outcome::None || !m_player) return;
    const double now = m_engine.time().timeSinceLevelLoad;
    // The win is tested first, so a frame in which both flags are set counts as won.
    if (m_player->m_HasWon) return conclude(Outcome::Won, now);
    if (m_player->m_IsCaught) return conclude(Outcome::Caught, now);

    m_driver.beginFrame();
    if (now < kSettleTime) return standStill();
    m_doors.watchOpenings(now);
    // The flag still describes the frame just finished. It is cleared before deciding, and only
    // move() sets it again.
    bool moving = m_wantedToMove;
    m_wantedToMove = false;
    if (moving)
        stuck(now);
    else {
        // While the player stands on purpose the reference point follows him, so time spent
        // waiting never counts as being stuck.
        m_progressAt = feet();
        m_progressSince = now;
    }
    // Perceiving comes before deciding, so that the lookout's prediction works from this frame's
    // belief.
    if (m_mode == Mode::Fair) m_witness.perceive(now);
    if (m_mode == Mode::Idle)
        decideIdle(now);
    else
        decideWin(now);
}

void Autopilot::conclude(Outcome outcome, double now) {
    m_outcome = outcome;
    m_outcomeTime = now;
    m_driver.releaseAll();
    m_engine.app().quit();
}

// Does nothing once an outcome is set, so it can be called after a win or a catch without changing
// the result.
void Autopilot::finish() {
    if (m_outcome != Outcome::None) return;
    m_outcome = Outcome::Timeout;
    m_outcomeTime = m_engine.time().timeSinceLevelLoad;
}

// A run that has no outcome yet also reads as a timeout. A full line looks like "won level 4 at
// 83.2 s".
std::string Autopilot::report() const {
    const char* what = m_outcome == Outcome::Won      ? "won level"
                       : m_outcome == Outcome::Caught ? "caught in level"
                                                      : "timeout in level";
    char line[96];
    std::snprintf(line, sizeof line, "%s %d at %.1f s", what, m_level, m_outcomeTime);
    return line;
}

// A timeout fails in every mode, and so does an idle player who wins.
int Autopilot::exitCode() const {
    if (m_mode != Mode::Idle) return m_outcome == Outcome::Won ? 0 : 1;
    return m_outcome == Outcome::Caught ? 0 : 1;
}

// --- deciding -----------------------------------------------------------------------------------

bool Autopilot::stepDone(const Step& step) const {
    Scene& scene = m_engine.activeScene();
    const FirstPersonController& p = *m_player;
    switch (step.kind) {
    case Step::Kind::PickUp: {
        // Any object other than the two named here is checked against the money icon.
        const Ref<GameObject>* icon = step.object == "Gas_Can"    ? &p.m_GasCanIcon
                                      : step.object == "Scissors" ? &p.m_ScissorsIcon
                                                                  : &p.m_MoneyIcon;
        GameObject* item = scene.find(step.object, true);
        // Either sign is enough: the icon is showing, or the item has left the scene or is about
        // to.
        return shown(*icon) || !item || item->isDestroying();
    }
    // Visit and Press are opposite tests on a button: arriving makes it appear, and pressing it
    // makes it go away.
    case Step::Kind::Visit: return shown(Ref<GameObject>(scene.find(step.button, true)));
    case Step::Kind::Press: return !shown(Ref<GameObject>(scene.find(step.button, true)));
    // These two never finish by themselves; they last until the level is won or lost.
    case Step::Kind::StayHidden:
    case Step::Kind::GoHome: return false;
    }
    return false;
}

// The prediction is refreshed before any step is looked at, since goTo and the hiding rely on it.
// The loop can pass several finished steps in one frame.
void Autopilot::decideWin(double now) {
    if (m_lookout.attached()) m_lookout.predict(kPredictHorizon, now);
    while (m_step < m_steps.size() && stepDone(m_steps[m_step])) {
        const Step& done = m_steps[m_step];
        // A task button that went away without its task done (the player stepped out of the
        // place): back to the place.
        if (done.kind == Step::Kind::Press && m_step > 0 && !shown(m_player->m_CarFire) &&
            done.button == "BurnCarButton" && !m_player->m_HasWon) {
            // If the step before is a Visit to the same button, its test fails while the button is
            // hidden, so the loop stops there and the player walks back. A Press at index 5 thus
            // returns to index 4.
            --m_step;
            continue;
        }
        ++m_step;
        // The planned way led to the finished step's place, so the next step must plan its own.
        m_route.forget();
        logInfo("Autopilot: step {} of {} done at {:.1f} s", m_step, m_steps.size(), now);
    }
    if (m_step >= m_steps.size()) return standStill();
    const Step& step = m_steps[m_step];
    Scene& scene = m_engine.activeScene();
    switch (step.kind) {
    case Step::Kind::PickUp:
    case Step::Kind::Visit:
    case Step::Kind::GoHome: {
        GameObject* place = scene.find(step.object, true);
        if (!place) return standStill();
        // The result is ignored: reaching the place does not complete a step, only stepDone does.
        goTo(place->transform().position(), step.kind != Step::Kind::GoHome, true, now);
        return;
    }
    case Step::Kind::Press: {
        // Movement is stopped first so the player doesn't walk out of the place that shows the
        // button while pressing it.
        standStill();
        m_driver.tap(scene.find(step.button, true));
        return;
    }
    case Step::Kind::StayHidden: return stayHidden(now);
    }
}

void Autopilot::decideIdle(double now) {
    if (!m_neighbour) return standStill();
    // Into his round: the waypoint of it nearest to where the level starts the player, picked
    // once; there it stands until his round brings him by.
    if (!m_idlePlace) {
        const Vec3 start = feet();
        // Null waypoints are skipped and, at equal distance, the earlier one wins. With no usable
        // waypoint the player waits where he started.
        float best = 1e9f;
        for (const auto& wp : m_neighbour->Waypoints)
            if (wp && flatDistance(wp->transform().position(), start) < best) {
                best = flatDistance(wp->transform().position(), start);
                m_idlePlace = wp->transform().position();
            }
        if (!m_idlePlace) m_idlePlace = start;
    }
    // Not careful, so he neither flees nor hides and never runs: being caught is the aim.
    if (goTo(*m_idlePlace, false, false, now)) standStill();
}

// --- walking ------------------------------------------------------------------------------------

bool Autopilot::goTo(Vec3 target, bool straightIn, bool careful, double now) {
    Vec3 me = feet();
    m_route.setRoundTrip(straightIn);
    // Read before planning, which may replace the crossing; a passage already begun must not be
    // broken off to hide.
    bool crossingUnderWay = m_route.crossingUnderWay();
    m_route.planIfDue(target, now);

    // A chase overrides the route, the door crossing and the waiting decision alike.
    if (careful && m_lookout.attached() && m_lookout.chasing()) {
        m_hiding.flee(now);
        return false;
    }
    std::vector<Vec3>& corners = m_route.corners();
    std::optional<Crossing>& crossing = m_route.crossing();
    dropReached(corners, me);
    bool atGoal = corners.empty() && !crossing;
    // Whether to go on or to hide, decided a few times a second; not once through a door.
    if (careful && m_lookout.attached() && !atGoal && !crossingUnderWay && m_hiding.shouldWait(me, now)) {
        m_hiding.hide(now, &corners);
        return false;
    }
    if (corners.empty()) {
        if (crossing) {
            // A crossing that fails is dropped together with its route, so a new way is planned
            // instead of trying the same door again.
            if (!m_doors.cross(*crossing, now)) {
                crossing.reset();
                m_route.forget();
            }
            return false;
        }
        // The mesh ends short of things on furniture, so the last bit is walked directly. It is
        // timed because something solid may keep the player from ever getting close enough; when
        // the time is up he stands and the call reports arrival.
        if (straightIn && flatDistance(me, target) > kStraightInReached) {
            if (m_straightInSince < 0.0) m_straightInSince = now;
            if (now - m_straightInSince < kStraightInTime) {
                move(target - me, false);
                return false;
            }
        }
        standStill();
        return true;
    }
    // Walking corners again means a new approach, which gets its full time for the last bit.
    m_straightInSince = -1.0;
    // He runs only on careful trips and only while the next corner is far enough off, which slows
    // him before turns.
    m_doors.walk(corners, careful && flatDistance(me, corners.front()) > kRunBeyond, now);
    return false;
}

void Autopilot::stayHidden(double now) {
    if (!m_lookout.attached()) return standStill();
    m_hiding.hide(now, nullptr);
}

// --- the player ---------------------------------------------------------------------------------

Vec3 Autopilot::feet() const {
    // The inverse of pivotAt: with a lift of 0.9, a pivot at 1.2 has its feet at 0.3. Without a
    // player it gives the origin.
    return m_playerObject ? m_playerObject->transform().position() - vec3::up * m_pivotLift : Vec3(0.0f);
}

Vec3 Autopilot::pivotAt(Vec3 feetPoint) const { return feetPoint + vec3::up * m_pivotLift; }

void Autopilot::move(Vec3 towards, bool run, std::optional<Vec3> face) {
    const double now = m_engine.time().timeSinceLevelLoad;
    m_wantedToMove = true;
    Command command;
    command.move = flat(towards);
    command.run = run;
    command.face = face;
    if (m_mode == Mode::Fair) {
        // A hand on the stick and mouse is not exact: the error drifts and returns to zero.
        std::normal_distribution<float> kick(0.0f, kAimNoise);
        // Each call removes a share of the error and adds a random kick, in degrees. Walking and
        // facing are turned by the same angle, so they stay consistent with each other.
        m_aimError += -m_aimError * kAimSettle + kick(m_aimRandom);
        Quat turn = glm::angleAxis(glm::radians(m_aimError), vec3::up);
        command.move = turn * command.move;
        if (command.face) command.face = turn * *command.face;
    }
    // Stepping aside replaces the wanted direction, without aim noise and at a walk, while the
    // face stays on the given point or the original way.
    if (now < m_unstickUntil) {
        command.move = m_unstickDir;
        command.run = false;
        command.face = face ? face : std::optional<Vec3>(flat(towards));
    }
    m_driver.apply(command, m_player ? m_player->m_Stamina : 0.0f);
}

void Autopilot::standStill(std::optional<Vec3> face) {
    Command command;
    command.face = face;
    m_driver.apply(command, 0.0f);
}

bool Autopilot::stuck(double now) {
    Vec3 me = feet();
    // Distance is measured from the last reference point, not from the previous frame, so slow but
    // steady movement still counts as progress.
    if (glm::distance(me, m_progressAt) > kProgressStep) {
        m_progressAt = me;
        m_progressSince = now;
        return false;
    }
    if (now - m_progressSince < kStuckTime) return false;
    // Walked into something (a door swinging, the neighbour's path, a corner): step aside, then
    // plan the way again.
    static const Vec3 kSides[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    // The clock picks one of four world directions, so repeated attempts can try different sides.
    // At a rate of 2 per second, 3.7 s would give 7, and 7 % 4 = 3 picks the last.
    m_unstickDir = kSides[static_cast<size_t>(now * kSideChangesPerSecond) % 4];
    m_unstickUntil = now + kStepAsideTime;
    // Restarting the timer gives the sidestep and the new route a full kStuckTime before the next
    // attempt.
    m_progressSince = now;
    m_route.forget();
    return true;
}

} // namespace sneak::autopilot
