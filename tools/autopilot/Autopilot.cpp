#include "tools/autopilot/Autopilot.h"

#include "engine/core/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CharacterController.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "game/frontend/PrefKeys.h"
#include "game/house/FloorPlan.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighborAI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sneak::autopilot {

namespace {

/// The level is left to settle (controllers land, doors make their hinges) before the first step.
constexpr double kSettleTime = 0.5;
/// How far ahead in time the neighbour's round is worked out. [Units: s]
constexpr float kPredictHorizon = 40.0f;
/// How often the way and the hiding place are checked again. [Units: s]
constexpr double kCheckInterval = 0.15;
/// Once hiding, the player stays hidden at least this long. [Units: s]
constexpr double kLeastHide = 1.0;
/// Time to get through a hinged door: push it open, walk through (and shut it). [Units: s]
constexpr float kRefugeTime = 3.0f;
/// The way ahead is checked this far, each place at the time the player gets there. [Units: m]
constexpr float kWayCheck = 25.0f;
/// Walking speed the checks count with. [Units: m/s]
constexpr float kWalkSpeed = 3.0f;
/// A place to wait in must stay out of his sight at least this long once the player is there:
/// time enough to get to another one (a door on the way included) when he comes on. [Units: s]
constexpr float kHideHorizon = 6.0f;
/// Places that stay out of his sight longer are better, up to this. [Units: s]
constexpr float kHideLongest = 30.0f;
/// What a refuge is worth against places in the open (it keeps out of his sight for good). [Units: s]
constexpr float kRefugeWorth = 45.0f;
/// Hiding places are sought this far away. [Units: m]
constexpr float kHideReach = 24.0f;
/// The likeliest hiding places whose ways are worked out at each choice.
constexpr int kHideTries = 16;
/// Spacing of the hiding places spread over the level. [Units: m]
constexpr float kSpotSpacing = 2.0f;
/// Shut doors are looked for this far ahead along the way. [Units: m]
constexpr float kLookAhead = 3.0f;
/// Time it takes to open an animated door on the way. [Units: s]
constexpr float kDoorDelay = 1.6f;
constexpr float kReplanInterval = 0.5f;
constexpr float kCornerReached = 0.3f;
/// Distance from an animated door's plane at which the player stops to press the door button; the
/// panel (0.9 m) swings clear of him there. [Units: m]
constexpr float kDoorStandOff = 1.35f;
/// The open animation of an animated door. [Units: s]
constexpr double kDoorOpenTime = 1.1;
/// Where the player stands to push a hinged door, from its plane. [Units: m]
constexpr float kHingedStandOff = 1.4f;
/// Time to walk the last bit into a pick-up before the way is planned again. [Units: s]
constexpr double kStraightInTime = 2.0;
/// No progress for this long while walking is being stuck. [Units: s]
constexpr double kStuckTime = 1.5;

int levelOf(const std::string& name) {
    int level = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    if (name.empty() || ec != std::errc() || ptr != name.data() + name.size()) return 0;
    return level;
}

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
float flatDistance(Vec3 a, Vec3 b) { return glm::length(flat(a - b)); }

bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

/// A door whose floor is at `doorFloor` stands on the storey of someone with feet at `feet`.
bool onFloorOf(Vec3 feet, Vec3 doorFloor) { return std::abs(feet.y - doorFloor.y) < 1.5f; }

} // namespace

Autopilot::Autopilot(Engine& engine, Mode mode) : m_engine(engine), m_mode(mode) {}

Autopilot::~Autopilot() = default;

void Autopilot::sceneReady(Scene& scene) {
    m_ready = false;
    m_animatedDoors.clear();
    m_hingedDoors.clear();
    m_step = 0;
    m_haveTarget = false;
    m_crossing.reset();
    m_hideSpot.reset();
    m_level = levelOf(scene.name());
    m_physics = m_engine.service<PhysicsWorld>();
    m_nav = m_engine.service<NavMeshSystem>();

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
            m_animatedDoors.push_back({control, t.position(), glm::normalize(flat(t.forward())), -1.0});
            DoorView view;
            view.control = control;
            view.rotation = t.rotation();
            std::vector<Collider*> colliders;
            object->getComponentsInChildren<Collider>(colliders, true);
            for (Collider* c : colliders) {
                auto* box = dynamic_cast<BoxCollider*>(c);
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
            m_hingedDoors.push_back({door, object.get(), t.position(), glm::normalize(flat(t.forward()))});
        }
    }
    if (!m_player || !m_nav || !m_physics || !m_nav->hasMesh()) {
        logError("Autopilot: scene '{}' has no player, no navigation mesh or no physics: nothing to play", scene.name());
        return;
    }
    FirstPersonController& player = *m_player;
    m_doorButton = player.m_DoorButtonObject;

    auto* prefs = m_engine.service<PrefsStore>();
    bool joystick = prefs && prefkeys::isJoystickScheme(*prefs);
    // The swipe scheme turns by a twentieth of the look sensitivity per unit.
    float perUnit = player.m_MouseLook.XSensitivity * (joystick ? 1.0f : 1.0f / 20.0f);
    m_driver.attach(m_engine, m_playerObject->transform(), joystick, perUnit);

    if (m_neighbour) {
        auto* agent = m_neighbour->getComponent<NavMeshAgent>();
        if (agent)
            m_lookout.attach(*m_physics, *m_nav, *m_neighbour, *agent, m_neighbour->gameObject(),
                             m_playerObject->getComponent<Collider>(), std::move(doorViews));
    }
    Vec3 pivot = m_playerObject->transform().position();
    if (auto under = m_nav->sampleNearest(pivot)) m_pivotLift = std::clamp(pivot.y - under->y, 0.0f, 1.0f);

    // Places to hide in, spread over every storey of the level: those the player can walk to (not
    // the tops of tables and cars, nor rooms behind hinged doors).
    m_spots.clear();
    const Vec3 start = pivot - vec3::up * m_pivotLift;
    m_mainPoint = start;
    std::vector<Vec3> way;
    for (const auto& object : scene.objects()) {
        auto* plan = object && object->isAlive() ? object->getComponent<FloorPlan>() : nullptr;
        if (!plan || plan->rows.empty()) continue;
        Vec3 origin = object->transform().position();
        float width = 0.0f;
        for (const auto& row : plan->rows) width = std::max(width, static_cast<float>(row.size()) * plan->cell);
        float depth = static_cast<float>(plan->rows.size()) * plan->cell;
        for (float x = kSpotSpacing * 0.5f; x < width; x += kSpotSpacing)
            for (float z = kSpotSpacing * 0.5f; z < depth; z += kSpotSpacing) {
                auto q = m_nav->sampleNearest(origin + Vec3(x, 0.3f, z), Vec3(0.8f, 0.6f, 0.8f));
                if (!q || std::abs(q->y - origin.y) > 0.35f) continue;
                if (m_nav->findPath(start, *q, way) != NavPathStatus::Complete || way.empty() ||
                    glm::distance(way.back(), *q) > 0.3f)
                    continue;
                bool near = false;
                for (const Vec3& o : m_spots) near |= glm::distance(o, *q) < kSpotSpacing * 0.5f;
                if (!near) m_spots.push_back(*q);
            }
    }

    // Hinged doors with one side off the mesh the player walks: rooms the neighbour never enters.
    for (HingedDoor& h : m_hingedDoors) {
        Vec3 floor = h.centre - vec3::up * 1.05f;
        auto a = m_nav->sampleNearest(floor + h.normal * kHingedStandOff, Vec3(0.5f, 0.6f, 0.5f));
        auto b = m_nav->sampleNearest(floor - h.normal * kHingedStandOff, Vec3(0.5f, 0.6f, 0.5f));
        if (!a || !b) continue;
        auto reaches = [&](Vec3 to) {
            return m_nav->findPath(start, to, way) == NavPathStatus::Complete && !way.empty() &&
                   glm::distance(way.back(), to) < 0.3f;
        };
        bool ra = reaches(*a), rb = reaches(*b);
        if (ra == rb) continue;
        h.refuge = true;
        // On the door's middle line, clear of the swung panel.
        h.outside = (ra ? floor + h.normal * kHingedStandOff : floor - h.normal * kHingedStandOff);
        h.inside = (ra ? floor - h.normal * kHingedStandOff : floor + h.normal * kHingedStandOff);
        h.outside.y = (ra ? a : b)->y;
        h.inside.y = (ra ? b : a)->y;
    }
    if (std::getenv("SNEAK_AUTOPILOT_TRACE")) logInfo("spots {}", m_spots.size());
    m_steps = m_mode == Mode::Win ? walkthroughFor(m_level) : std::vector<Step>{};
    if (m_mode == Mode::Win && m_steps.empty())
        logError("Autopilot: scene '{}' is not a level (1 to 10): no way to win it is known", scene.name());
    m_ready = true;
}

void Autopilot::sceneUnloading(Scene&) {
    m_ready = false;
    m_driver.releaseAll();
}

// --- the run ------------------------------------------------------------------------------------

void Autopilot::endFrame() {
    if (!m_ready || m_outcome != Outcome::None || !m_player) return;
    const double now = m_engine.time().timeSinceLevelLoad;
    if (m_player->m_HasWon) return conclude(Outcome::Won, now);
    if (m_player->m_IsCaught) return conclude(Outcome::Caught, now);

    m_driver.beginFrame();
    if (now < kSettleTime) return standStill();
    for (AnimatedDoor& d : m_animatedDoors) {
        bool open = d.control && d.control->IsOpen;
        if (!open) d.openSince = -1.0;
        else if (d.openSince < 0.0) d.openSince = now;
    }
    bool moving = m_wantedToMove;
    m_wantedToMove = false;
    if (moving) stuck(now);
    else {
        m_progressAt = feet();
        m_progressSince = now;
    }
    if (m_mode == Mode::Win) decideWin(now);
    else decideIdle(now);
}

void Autopilot::conclude(Outcome outcome, double now) {
    m_outcome = outcome;
    m_outcomeTime = now;
    m_driver.releaseAll();
    m_engine.app().quit();
}

void Autopilot::finish() {
    if (m_outcome != Outcome::None) return;
    m_outcome = Outcome::Timeout;
    m_outcomeTime = m_engine.time().timeSinceLevelLoad;
}

std::string Autopilot::report() const {
    const char* what = m_outcome == Outcome::Won      ? "won level"
                       : m_outcome == Outcome::Caught ? "caught in level"
                                                      : "timeout in level";
    char line[96];
    std::snprintf(line, sizeof line, "%s %d at %.1f s", what, m_level, m_outcomeTime);
    return line;
}

int Autopilot::exitCode() const {
    if (m_mode == Mode::Win) return m_outcome == Outcome::Won ? 0 : 1;
    return m_outcome == Outcome::Caught ? 0 : 1;
}

// --- deciding -----------------------------------------------------------------------------------

bool Autopilot::stepDone(const Step& step) const {
    Scene& scene = m_engine.activeScene();
    const FirstPersonController& p = *m_player;
    switch (step.kind) {
    case Step::Kind::PickUp: {
        const Ref<GameObject>* icon = step.object == "Gas_Can"    ? &p.m_GasCanIcon
                                      : step.object == "Scissors" ? &p.m_ScissorsIcon
                                                                  : &p.m_MoneyIcon;
        GameObject* item = scene.find(step.object, true);
        return shown(*icon) || !item || item->isDestroying();
    }
    case Step::Kind::Visit:
        return shown(Ref<GameObject>(scene.find(step.button, true)));
    case Step::Kind::Press:
        return !shown(Ref<GameObject>(scene.find(step.button, true)));
    case Step::Kind::StayHidden:
    case Step::Kind::GoHome:
        return false;
    }
    return false;
}

void Autopilot::decideWin(double now) {
    if (m_lookout.attached()) m_lookout.predict(kPredictHorizon, now);
    while (m_step < m_steps.size() && stepDone(m_steps[m_step])) {
        const Step& done = m_steps[m_step];
        // A task button that went away without its task done (the player stepped out of the
        // place): back to the place.
        if (done.kind == Step::Kind::Press && m_step > 0 && !shown(m_player->m_CarFire) &&
            done.button == "BurnCarButton" && !m_player->m_HasWon) {
            --m_step;
            continue;
        }
        ++m_step;
        m_stepStarted = now;
        m_haveTarget = false;
        logInfo("Autopilot: step {} done at {:.1f} s", m_step, now);
    }
    if (const char* at = std::getenv("SNEAK_AUTOPILOT_PREDICT"); at && std::abs(now - std::atof(at)) < 0.009) {
        std::string out;
        for (auto& smp : m_lookout.samples()) out += fmt::format(" [{:.1f}-{:.1f} ({:.1f},{:.1f})]", smp.time, smp.until, smp.feet.x, smp.feet.z);
        logInfo("predicted:{}", out);
        std::string cs;
        for (auto& c : m_corners) cs += fmt::format(" ({:.1f},{:.1f})", c.x, c.z);
        logInfo("my way:{}", cs);
    }
    if (std::getenv("SNEAK_AUTOPILOT_TRACE") && static_cast<long>(now * 60) % 15 == 0) {
        Vec3 me = feet();
        Vec3 n = m_lookout.neighbourFeet();
        auto here = m_lookout.seenWithin(pivotAt(me), 0.0f, 20.0f);
        logInfo("t={:.1f} step={} me=({:.1f},{:.1f},{:.1f}) hiding={} spot={} n=({:.1f},{:.1f},{:.1f}) wait={} chase={} seenHereIn={:.1f}",
                now, m_step, me.x, me.y, me.z, m_hiding, m_hideSpot ? fmt::format("({:.1f},{:.1f})", m_hideSpot->x, m_hideSpot->z) : std::string("-"),
                n.x, n.y, n.z, m_neighbour ? m_neighbour->waiting() : false, m_lookout.chasing(), here ? *here : 99.0f);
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
        goTo(place->transform().position(), step.kind != Step::Kind::GoHome, true, now);
        return;
    }
    case Step::Kind::Press: {
        standStill();
        m_driver.tap(scene.find(step.button, true));
        return;
    }
    case Step::Kind::StayHidden:
        return stayHidden(now);
    }
}

void Autopilot::decideIdle(double now) {
    if (!m_neighbour) return standStill();
    // Into his round: the waypoint he is making for, where he will come.
    Vec3 target = m_neighbour->gameObject().transform().position();
    const auto& waypoints = m_neighbour->Waypoints;
    if (!waypoints.empty()) {
        int index = std::clamp(m_neighbour->waypointIndex(), 0, static_cast<int>(waypoints.size()) - 1);
        if (const GameObject* wp = waypoints[static_cast<size_t>(index)].get()) target = wp->transform().position();
    }
    if (goTo(target, false, false, now)) standStill(m_neighbour->gameObject().transform().position() - feet());
}

void Autopilot::stayHidden(double now) {
    if (!m_lookout.attached()) return standStill();
    hide(now, nullptr);
}

// --- walking ------------------------------------------------------------------------------------

bool Autopilot::goTo(Vec3 target, bool straightIn, bool careful, double now) {
    Vec3 me = feet();
    m_roundTrip = straightIn;
    bool crossingUnderWay = m_crossing && m_crossing->started;
    if (!crossingUnderWay &&
        (!m_haveTarget || glm::distance(target, m_target) > 0.5f || now - m_plannedAt > kReplanInterval))
        plan(target, now);

    if (careful && m_lookout.attached() && m_lookout.chasing()) {
        flee(now);
        return false;
    }
    dropReached(m_corners, me);
    bool atGoal = m_corners.empty() && !m_crossing;
    // Whether to go on or to hide, decided a few times a second; not once through a door.
    if (careful && m_lookout.attached() && !atGoal && !crossingUnderWay) {
        if (now >= m_nextCheck) {
            m_nextCheck = now + kCheckInterval;
            bool wasHiding = m_hiding;
            // Once hiding, it takes a clearly open way to come out again.
            if (!wasHiding || now - m_hidingSince > kLeastHide) m_hiding = !wayAheadIsOpen(me, wasHiding ? 2.0f : 0.0f);
            if (m_hiding && !wasHiding) m_hidingSince = now;
            if (!m_hiding) {
                m_hideSpot.reset();
                m_refuge.reset();
            }
        }
        if (m_hiding) {
            hide(now, &m_corners);
            return false;
        }
    }
    if (m_corners.empty()) {
        if (m_crossing) {
            crossDoor(now);
            return false;
        }
        if (straightIn && flatDistance(me, target) > 0.2f) {
            if (m_straightInSince < 0.0) m_straightInSince = now;
            if (now - m_straightInSince < kStraightInTime) {
                move(target - me, false);
                return false;
            }
        }
        standStill();
        return true;
    }
    m_straightInSince = -1.0;
    walk(m_corners, careful && flatDistance(me, m_corners.front()) > 2.0f, now);
    return false;
}

bool Autopilot::wayAheadIsOpen(Vec3 me, float margin) const {
    if (!m_crossing) {
        if (!wayIsOpen(me, m_corners, margin)) return false;
        if (!m_roundTrip || m_corners.empty()) return true;
        // A pick-up at the end of a dead end is worth nothing if he walks into the way back:
        // the same way back must be open once the thing is taken.
        float total = pathLength(m_corners) + flatDistance(me, m_corners.front());
        if (total > kWayCheck) return true;
        std::vector<Vec3> back(m_corners.rbegin() + 1, m_corners.rend());
        back.push_back(me);
        float arrival = total / kWalkSpeed + kDoorDelay * static_cast<float>(closedDoorsOn(me, m_corners));
        float length = pathLength(back) + flatDistance(m_corners.back(), back.front());
        return clearLength(m_corners.back(), back, kWayCheck, arrival + 0.5f) >= std::min(length, kWayCheck) - 0.01f;
    }
    // Through a hinged door (out of a refuge, say) the way beyond it counts too. Getting through
    // the door takes a while, how long exactly is not known: the way beyond must be open for an
    // early and a late start.
    float toDoor = m_corners.empty() ? flatDistance(me, m_crossing->near)
                                     : pathLength(m_corners) + flatDistance(me, m_corners.front());
    if (!m_corners.empty() && clearLength(me, m_corners, kWayCheck) < std::min(toDoor, kWayCheck) - 0.01f) return false;
    float delay = toDoor / kWalkSpeed;
    if (m_refuge) margin += 2.0f;
    return wayIsOpen(m_crossing->far, m_beyond, margin, delay + 1.0f) &&
           wayIsOpen(m_crossing->far, m_beyond, margin, delay + kRefugeTime);
}

bool Autopilot::walk(std::vector<Vec3>& corners, bool run, double now) {
    Vec3 me = feet();
    if (m_passing) {
        if (flatDistance(me, m_passing->exit) < kCornerReached || now > m_passing->until) {
            m_passing.reset();
        } else {
            move(m_passing->exit - me, false);
            return false;
        }
    }
    dropReached(corners, me);
    if (corners.empty()) return true;
    if (AnimatedDoor* door = doorInTheWay(me, corners)) {
        passDoor(*door, now);
        return false;
    }
    move(corners.front() - me, run);
    return false;
}

void Autopilot::dropReached(std::vector<Vec3>& corners, Vec3 from) const {
    while (!corners.empty() && flatDistance(from, corners.front()) < kCornerReached &&
           std::abs(from.y - corners.front().y) < 1.2f)
        corners.erase(corners.begin());
}

int Autopilot::closedDoorsOn(Vec3 from, const std::vector<Vec3>& corners) const {
    int count = 0;
    for (const AnimatedDoor& d : m_animatedDoors) {
        if (!d.control || d.control->IsOpen || !onFloorOf(from, d.centre)) continue;
        Vec3 a = from;
        for (const Vec3& b : corners) {
            float sa = glm::dot(flat(a - d.centre), d.normal), sb = glm::dot(flat(b - d.centre), d.normal);
            if (sa * sb < 0.0f) {
                Vec3 cross = a + (b - a) * (sa / (sa - sb));
                if (flatDistance(cross, d.centre) < 1.0f) {
                    ++count;
                    break;
                }
            }
            a = b;
        }
    }
    return count;
}

bool Autopilot::reaches(Vec3 from, Vec3 to, std::vector<Vec3>& way) const {
    return m_nav->findPath(from, to, way) == NavPathStatus::Complete && !way.empty() && glm::distance(way.back(), to) < 0.5f;
}

std::optional<Autopilot::Route> Autopilot::routeFrom(Vec3 from, const std::vector<Vec3>& goals) const {
    Route route;
    for (const Vec3& g : goals)
        if (reaches(from, g, route.corners)) {
            route.goal = g;
            return route;
        }
    // Not on this side of the mesh: through one of the hinged doors, which the mesh does not cross.
    float best = 1e9f;
    std::vector<Vec3> toDoor, fromDoor;
    std::optional<Route> found;
    for (const Vec3& g : goals) {
        for (size_t i = 0; i < m_hingedDoors.size(); ++i) {
            const HingedDoor& h = m_hingedDoors[i];
            if (!h.door || !onFloorOf(g, h.centre - vec3::up * 1.05f)) continue;
            for (float side : {1.0f, -1.0f}) {
                Vec3 nearWant = h.centre + h.normal * (side * kHingedStandOff);
                Vec3 farWant = h.centre - h.normal * (side * kHingedStandOff);
                nearWant.y = farWant.y = h.centre.y - 1.05f;
                auto nearP = m_nav->sampleNearest(nearWant, Vec3(0.6f, 1.0f, 0.6f));
                auto farP = m_nav->sampleNearest(farWant, Vec3(0.6f, 1.0f, 0.6f));
                if (!nearP || !farP) continue;
                if (!reaches(from, *nearP, toDoor) || !reaches(*farP, g, fromDoor)) continue;
                float length = pathLength(toDoor) + pathLength(fromDoor);
                if (length >= best) continue;
                best = length;
                // The way through runs on the door's middle line, clear of the swung panel.
                Vec3 nearLine = flatDistance(*nearP, nearWant) < 0.3f ? Vec3(nearWant.x, nearP->y, nearWant.z) : *nearP;
                Vec3 farLine = flatDistance(*farP, farWant) < 0.3f ? Vec3(farWant.x, farP->y, farWant.z) : *farP;
                found = Route{toDoor, Crossing{i, nearLine, farLine}, fromDoor, g};
                found->corners.back() = nearLine;
            }
        }
        if (found) break;
    }
    return found;
}

void Autopilot::plan(Vec3 target, double now) {
    m_target = target;
    m_haveTarget = true;
    m_plannedAt = now;
    m_crossing.reset();
    const Vec3 me = feet();

    // Places on the mesh from which to walk into the target: under it, then around it (the mesh
    // also covers the tops of tables and cars, which no one walks up to), nearest first.
    std::vector<Vec3> goals;
    auto addGoal = [&](Vec3 want) {
        auto q = m_nav->sampleNearest(want, Vec3(0.7f, 1.0f, 0.7f));
        if (!q) return;
        for (const Vec3& g : goals)
            if (glm::distance(g, *q) < 0.2f) return;
        goals.push_back(*q);
    };
    addGoal(target);
    for (float radius : {0.9f, 1.5f, 2.2f, 3.0f})
        for (int k = 0; k < 8; ++k) {
            float angle = static_cast<float>(k) * 0.785398f;
            addGoal(target + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius);
        }
    std::stable_sort(goals.begin(), goals.end(),
                     [&](Vec3 a, Vec3 b) { return flatDistance(a, target) < flatDistance(b, target); });
    if (goals.size() > 8) goals.resize(8);
    if (goals.empty()) {
        m_goal = target;
        m_nav->findPath(me, target, m_corners);
        return;
    }
    if (auto route = routeFrom(me, goals)) {
        m_corners = std::move(route->corners);
        m_crossing = route->crossing;
        m_beyond = std::move(route->beyond);
        m_goal = route->goal;
        return;
    }
    std::vector<Vec3> way;
    if (!reaches(m_mainPoint, me, way)) {
        // In a room behind a hinged door, and the goal not just beyond it: out of the room first.
        for (size_t i = 0; i < m_hingedDoors.size(); ++i) {
            const HingedDoor& h = m_hingedDoors[i];
            if (!h.refuge || !h.door || !reaches(me, h.inside, way)) continue;
            m_corners = way;
            m_crossing = Crossing{i, h.inside, h.outside};
            m_goal = goals.front();
            // The way on is the one that will be walked once out: to the goal, or to the next door.
            if (auto next = routeFrom(h.outside, goals)) m_beyond = std::move(next->corners);
            else m_nav->findPath(h.outside, m_goal, m_beyond);
            return;
        }
    }
    m_goal = goals.front();
    m_nav->findPath(me, m_goal, m_corners);
}

float Autopilot::pathLength(const std::vector<Vec3>& corners) const {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

float Autopilot::clearLength(Vec3 from, const std::vector<Vec3>& corners, float maxLength, float startDelay) const {
    // Each place of the way is checked at the time the player walks through it, a door on the way
    // costing the time to open it.
    const float step = 0.75f;
    Vec3 a = from;
    float walked = 0.0f, delay = startDelay;
    for (const Vec3& b : corners) {
        float len = glm::distance(a, b);
        for (float along = step - std::fmod(walked, step); along <= len; along += step) {
            float at = walked + along;
            if (at > maxLength) return maxLength;
            Vec3 p = a + (b - a) * (along / std::max(len, 1e-4f));
            float t = at / kWalkSpeed + delay;
            // He may come a little earlier than reckoned (he speeds up, cuts corners).
            if (m_lookout.seenWithin(pivotAt(p), t - 0.75f, t + 1.5f)) return std::max(0.0f, at - step);
        }
        delay += kDoorDelay * static_cast<float>(closedDoorsOn(a, {b}));
        walked += len;
        a = b;
    }
    return walked;
}

bool Autopilot::wayIsOpen(Vec3 from, const std::vector<Vec3>& corners, float margin, float startDelay) const {
    // The way must be out of his sight as the player walks it, and the place it ends at for a
    // while after: time to turn round and get out again.
    float total = pathLength(corners) + (corners.empty() ? 0.0f : flatDistance(from, corners.front()));
    if (clearLength(from, corners, kWayCheck, startDelay) < std::min(total, kWayCheck) - 0.01f) return false;
    if (total > kWayCheck || corners.empty()) return true;
    float arrival = startDelay + total / kWalkSpeed + kDoorDelay * static_cast<float>(closedDoorsOn(from, corners));
    return !m_lookout.seenWithin(pivotAt(corners.back()), arrival, arrival + kHideHorizon + margin);
}

Autopilot::AnimatedDoor* Autopilot::doorInTheWay(Vec3 from, const std::vector<Vec3>& corners) {
    // The way ahead: the next corners, a few metres of them.
    std::vector<Vec3> way{from};
    float length = 0.0f;
    for (const Vec3& c : corners) {
        length += flatDistance(way.back(), c);
        way.push_back(c);
        if (length > kLookAhead) break;
    }
    for (AnimatedDoor& d : m_animatedDoors) {
        if (!d.control || !onFloorOf(from, d.centre)) continue;
        float along = glm::dot(flat(from - d.centre), d.normal);
        if (std::abs(along) < 0.3f || std::abs(along) > kDoorStandOff + 0.25f) continue;
        for (size_t i = 1; i < way.size(); ++i) {
            float a = glm::dot(flat(way[i - 1] - d.centre), d.normal);
            float b = glm::dot(flat(way[i] - d.centre), d.normal);
            if (a * b > 0.0f || std::abs(a - b) < 1e-4f) continue;
            Vec3 cross = way[i - 1] + (way[i] - way[i - 1]) * (a / (a - b));
            if (flatDistance(cross, d.centre) < 1.0f) return &d;
        }
    }
    return nullptr;
}

void Autopilot::passDoor(AnimatedDoor& door, double now) {
    // Through a doorway along its middle line: the open panel lies along one side of it.
    Vec3 me = feet();
    float along = glm::dot(flat(me - door.centre), door.normal);
    float side = along < 0.0f ? -1.0f : 1.0f;
    Vec3 across = glm::cross(vec3::up, door.normal);
    float lateral = glm::dot(flat(me - door.centre), across);
    Vec3 standAt = door.centre + door.normal * (side * kDoorStandOff);
    standAt.y = me.y;
    if (std::abs(lateral) > 0.15f || std::abs(along) > kDoorStandOff + 0.1f) {
        move(standAt - me, false, door.centre - me);
        return;
    }
    bool open = door.control->IsOpen && door.openSince >= 0.0 && now - door.openSince >= kDoorOpenTime;
    if (!open) {
        standStill(door.centre - me);
        if (!door.control->IsOpen && shown(m_doorButton) && now - m_lastDoorPress > 1.5) {
            if (m_driver.tap(m_doorButton.get())) m_lastDoorPress = now;
        }
        return;
    }
    Vec3 exit = door.centre - door.normal * (side * 1.0f);
    exit.y = me.y;
    m_passing = Passing{exit, now + 2.5};
    move(exit - me, false);
}

bool Autopilot::doorwayShut(const HingedDoor& h) const {
    // A ray along the door's middle line, through its plane.
    Vec3 from = h.centre + h.normal * 0.9f;
    auto hit = m_physics->raycast(from, -h.normal, 1.8f);
    return hit && hit->collider && &hit->collider->gameObject() == h.object.get();
}

void Autopilot::pushDoor(const HingedDoor& h, Vec3 standAt, double now) {
    Vec3 me = feet();
    // The crosshair goes on the panel, wherever it has swung to.
    Vec3 look = h.object->transform().position() - me;
    if (flatDistance(me, standAt) > 0.15f) {
        move(standAt - me, false, look);
        return;
    }
    standStill(look);
    // The door key is held for one frame while the crosshair rests on the door.
    if (!h.door->Running && std::abs(m_driver.yawTo(look)) < 4.0f && now - m_lastKeyPress > 0.5) {
        m_driver.pressKey("e");
        m_lastKeyPress = now;
    }
}

bool Autopilot::crossDoor(double now) {
    Crossing& c = *m_crossing;
    HingedDoor& h = m_hingedDoors[c.door];
    Vec3 me = feet();
    if (!h.door || !h.object) {
        m_crossing.reset();
        m_haveTarget = false;
        return false;
    }
    if (h.door->Running) {
        standStill(h.centre - me);
        return false;
    }
    float side = glm::dot(flat(c.near - h.centre), h.normal) >= 0.0f ? 1.0f : -1.0f;
    float beyond = glm::dot(flat(me - h.centre), h.normal) * side;
    if (doorwayShut(h) && beyond > 0.2f) {
        if (flatDistance(me, c.near) <= 0.15f) c.started = true;
        pushDoor(h, c.near, now);
        return false;
    }
    c.started = true;
    if (flatDistance(me, c.far) < kCornerReached) {
        m_crossing.reset();
        m_haveTarget = false;
        return true;
    }
    move(c.far - me, false);
    return false;
}

void Autopilot::useRefuge(double now) {
    HingedDoor& h = m_hingedDoors[*m_refuge];
    Vec3 me = feet();
    if (!h.door || !h.object) {
        m_refuge.reset();
        m_hideSpot.reset();
        return standStill();
    }
    switch (m_refugeStage) {
    case RefugeStage::Going:
        if (flatDistance(me, h.outside) > kCornerReached) {
            if (m_hideCorners.empty()) m_hideCorners.push_back(h.outside);
            walk(m_hideCorners, false, now);
            return;
        }
        m_refugeStage = RefugeStage::Entering;
        [[fallthrough]];
    case RefugeStage::Entering:
        if (h.door->Running) return standStill(h.centre - me);
        if (doorwayShut(h) && flatDistance(me, h.inside) > flatDistance(me, h.outside)) return pushDoor(h, h.outside, now);
        if (flatDistance(me, h.inside) > kCornerReached) return move(h.inside - me, false);
        m_refugeStage = RefugeStage::Closing;
        [[fallthrough]];
    case RefugeStage::Closing:
        if (h.door->Running) return standStill(h.centre - me);
        if (!doorwayShut(h)) return pushDoor(h, h.inside, now);
        m_refugeStage = RefugeStage::Inside;
        [[fallthrough]];
    case RefugeStage::Inside:
        return standStill(h.centre - me);
    }
}

bool Autopilot::hide(double now, const std::vector<Vec3>* way) {
    Vec3 me = feet();
    bool choose = !m_hideSpot;
    if (m_refuge && m_refugeStage != RefugeStage::Going) {
        // Inside, with the door shut, it stays the place to be until he could look in at a window.
        const HingedDoor& h = m_hingedDoors[*m_refuge];
        bool stillGood = m_refugeStage != RefugeStage::Inside || !m_lookout.seenWithin(pivotAt(me), 0.0f, kHideHorizon);
        if (stillGood || !h.door) {
            useRefuge(now);
            return m_refugeStage == RefugeStage::Inside;
        }
        m_refuge.reset();
        m_hideSpot.reset();
        choose = true;
    }
    if (m_hideSpot && now >= m_hideCheckAt) {
        m_hideCheckAt = now + kCheckInterval;
        // The place chosen stays while it keeps out of his sight; now and then a better one is sought.
        auto left = hideTimeAt(me, *m_hideSpot, m_hideCorners);
        choose = !left || *left < kHideHorizon * 0.7f || now - m_hideChosenAt > 1.5;
    }
    if (choose) {
        m_hideChosenAt = now;
        // The place near by that stays out of his sight the longest once the player is there, the
        // way there out of his sight as he walks it; standing still is one of the places, and so
        // are the places along the way the player wants to go, which bring him nearer.
        const Vec3 goal = way && !way->empty() ? way->back() : me;
        std::optional<Vec3> best, fallback;
        float bestScore = -1e9f, fallbackSafeFor = -1.0f;
        std::vector<Vec3> path, bestPath, fallbackPath;
        auto consider = [&](Vec3 spot, const std::vector<Vec3>& to, float bonus) {
            float length = to.empty() ? 0.0f : pathLength(to) + flatDistance(me, to.front());
            int doors = closedDoorsOn(me, to);
            auto left = hideTimeAt(me, spot, to);
            if (!left) return;
            float safeFor = *left;
            if (safeFor > fallbackSafeFor) {
                fallbackSafeFor = safeFor;
                fallback = spot;
                fallbackPath = to;
            }
            if (safeFor < kHideHorizon) return;
            // Long out of his sight first: a place he reaches soon is a trap, however near.
            float progress = way ? flatDistance(me, goal) - flatDistance(spot, goal) : 0.0f;
            float score = 3.0f * safeFor - 0.7f * length - 3.0f * static_cast<float>(doors) + 0.8f * progress + bonus;
            if (score > bestScore) {
                bestScore = score;
                best = spot;
                bestPath = to;
            }
        };
        consider(me, {}, 0.5f);
        // The place chosen before stays unless another is clearly better.
        if (m_hideSpot) consider(*m_hideSpot, m_hideCorners, 6.0f);
        if (way) {
            // Along the way, as far as it is out of his sight.
            float clear = clearLength(me, *way, kWayCheck);
            Vec3 a = me;
            float walked = 0.0f;
            std::vector<Vec3> prefix;
            for (const Vec3& b : *way) {
                float len = glm::distance(a, b);
                for (float along = 1.5f; along <= len && walked + along <= clear; along += 1.5f) {
                    Vec3 p = a + (b - a) * (along / len);
                    std::vector<Vec3> to = prefix;
                    to.push_back(p);
                    consider(p, to, 0.0f);
                }
                walked += len;
                if (walked > clear) break;
                prefix.push_back(b);
                a = b;
            }
        }
        // Close by, and the places spread over the whole level, the likeliest first.
        for (float radius : {1.5f, 3.0f}) {
            for (int k = 0; k < 8; ++k) {
                float angle = static_cast<float>(k) * 0.785398f + radius;
                auto spot = m_nav->sampleNearest(me + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius,
                                                 Vec3(0.8f, 1.0f, 0.8f));
                if (!spot || std::abs(spot->y - me.y) > 1.0f) continue;
                if (m_nav->findPath(me, *spot, path) != NavPathStatus::Complete || path.empty() ||
                    glm::distance(path.back(), *spot) > 0.4f || pathLength(path) > radius * 2.0f + 2.0f)
                    continue;
                consider(*spot, path, 0.0f);
            }
        }
        struct Likely {
            Vec3 spot;
            float bound;
        };
        std::vector<Likely> likely;
        for (const Vec3& spot : m_spots) {
            // Another storey is a flight of stairs away.
            float d = flatDistance(me, spot) + 4.0f * std::abs(spot.y - me.y);
            if (d > kHideReach) continue;
            // Walking there takes at least the straight line: this bounds how good it can be.
            float arrival = d / kWalkSpeed;
            auto seen = m_lookout.seenWithin(pivotAt(spot), arrival, arrival + kHideLongest);
            float safeFor = seen ? *seen - arrival : kHideLongest;
            if (safeFor < kHideHorizon) continue;
            float progress = way ? flatDistance(me, goal) - flatDistance(spot, goal) : 0.0f;
            likely.push_back({spot, 3.0f * safeFor - 0.7f * d + 0.8f * progress});
        }
        std::sort(likely.begin(), likely.end(), [](const Likely& a, const Likely& b) { return a.bound > b.bound; });
        if (std::getenv("SNEAK_AUTOPILOT_CHOICE")) {
            std::string ls;
            for (size_t i = 0; i < likely.size() && i < 15; ++i) ls += fmt::format(" ({:.1f},{:.1f})={:.1f}", likely[i].spot.x, likely[i].spot.z, likely[i].bound);
            logInfo("choice at {:.2f}: best so far {:.1f}; likely {}:{}", now, bestScore, likely.size(), ls);
        }
        int tried = 0;
        std::vector<Vec3> tries;
        for (const Likely& l : likely) {
            if (l.bound <= bestScore || tried >= kHideTries) break;
            // Places right by one tried already are much the same: try other parts of the level.
            bool same = false;
            for (const Vec3& t : tries) same |= glm::distance(t, l.spot) < 3.0f;
            if (same) continue;
            ++tried;
            tries.push_back(l.spot);
            if (m_nav->findPath(me, l.spot, path) != NavPathStatus::Complete || path.empty() ||
                glm::distance(path.back(), l.spot) > 0.4f)
                continue;
            consider(l.spot, path, 0.0f);
        }
        // Refuges: out of his sight for good once the door is shut behind.
        std::optional<size_t> refuge;
        for (size_t i = 0; i < m_hingedDoors.size(); ++i) {
            const HingedDoor& h = m_hingedDoors[i];
            if (!h.refuge || !h.door || flatDistance(me, h.outside) > kHideReach || std::abs(h.outside.y - me.y) > 3.5f) continue;
            if (m_nav->findPath(me, h.outside, path) != NavPathStatus::Complete || path.empty() ||
                glm::distance(path.back(), h.outside) > 0.4f)
                continue;
            float length = pathLength(path) + flatDistance(me, path.front());
            if (clearLength(me, path, kWayCheck) < std::min(length, kWayCheck) - 0.01f) continue;
            float arrival = length / kWalkSpeed + kDoorDelay * static_cast<float>(closedDoorsOn(me, path));
            // While the door stands open he must not look in, nor later through a window.
            if (m_lookout.seenWithin(pivotAt(h.outside), arrival, arrival + kRefugeTime)) continue;
            auto seenInside = m_lookout.seenWithin(pivotAt(h.inside), arrival, arrival + kHideLongest);
            float safeFor = seenInside ? *seenInside - arrival : kRefugeWorth;
            if (safeFor < kHideHorizon + kRefugeTime) continue;
            float progress = way ? flatDistance(me, goal) - flatDistance(h.outside, goal) : 0.0f;
            float score = 3.0f * safeFor - 0.7f * length - kRefugeTime + 0.8f * progress;
            if (score > bestScore) {
                bestScore = score;
                refuge = i;
                best = h.outside;
                bestPath = path;
            }
        }
        // Nowhere long out of his sight: the place that is so the longest.
        m_hideSpot = best ? best : fallback;
        m_hideCorners = best ? bestPath : fallbackPath;
        if (refuge != m_refuge) m_refugeStage = RefugeStage::Going;
        m_refuge = refuge;
    }
    if (m_refuge) {
        useRefuge(now);
        return m_refugeStage == RefugeStage::Inside;
    }
    if (!m_hideSpot) return flee(now);
    dropReached(m_hideCorners, me);
    if (m_hideCorners.empty() || flatDistance(me, *m_hideSpot) < kCornerReached) {
        standStill();
        return true;
    }
    walk(m_hideCorners, false, now);
    return false;
}

std::optional<float> Autopilot::hideTimeAt(Vec3 from, Vec3 spot, const std::vector<Vec3>& way) const {
    float length = way.empty() ? flatDistance(from, spot) : pathLength(way) + flatDistance(from, way.front());
    if (!way.empty() && clearLength(from, way, kWayCheck) < std::min(length, kWayCheck) - 0.01f) return std::nullopt;
    float arrival = length / kWalkSpeed + kDoorDelay * static_cast<float>(closedDoorsOn(from, way));
    auto seen = m_lookout.seenWithin(pivotAt(spot), arrival, arrival + kHideLongest);
    return seen ? *seen - arrival : kHideLongest;
}

bool Autopilot::flee(double now) {
    Vec3 me = feet();
    Vec3 him = m_lookout.neighbourFeet();
    if (!m_fleeSpot || now - m_fleeChosenAt > 0.5 || flatDistance(me, *m_fleeSpot) < kCornerReached) {
        m_fleeChosenAt = now;
        m_fleeSpot.reset();
        float bestScore = -1e9f;
        std::vector<Vec3> way;
        for (float radius : {4.0f, 7.0f, 10.0f, 14.0f}) {
            for (int k = 0; k < 16; ++k) {
                float angle = static_cast<float>(k) * 6.2831853f / 16.0f;
                auto spot = m_nav->sampleNearest(me + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius,
                                                 Vec3(1.0f, 1.5f, 1.0f));
                if (!spot || std::abs(spot->y - me.y) > 1.0f) continue;
                if (m_nav->findPath(me, *spot, way) != NavPathStatus::Complete || way.empty()) continue;
                // Not past him: every corner of the way stays farther from him than from us.
                bool pastHim = false;
                for (const Vec3& c : way) pastHim |= flatDistance(c, him) < std::min(2.5f, flatDistance(me, him));
                if (pastHim) continue;
                float score = flatDistance(*spot, him) - 0.4f * pathLength(way) -
                              4.0f * static_cast<float>(closedDoorsOn(me, way)) +
                              (m_lookout.sees(him, pivotAt(*spot)) ? 0.0f : 6.0f);
                if (score > bestScore) {
                    bestScore = score;
                    m_fleeSpot = *spot;
                    m_fleeCorners = way;
                }
            }
        }
    }
    if (!m_fleeSpot) {
        move(flat(me - him), true);
        return false;
    }
    walk(m_fleeCorners, true, now);
    return false;
}

// --- the player ---------------------------------------------------------------------------------

Vec3 Autopilot::feet() const {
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
    if (glm::distance(me, m_progressAt) > 0.3f) {
        m_progressAt = me;
        m_progressSince = now;
        return false;
    }
    if (now - m_progressSince < kStuckTime) return false;
    // Walked into something (a door swinging, the neighbour's path, a corner): step aside, then
    // plan the way again.
    static const Vec3 kSides[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    m_unstickDir = kSides[static_cast<size_t>(now * 3.0) % 4];
    m_unstickUntil = now + 0.4;
    m_progressSince = now;
    m_haveTarget = false;
    return true;
}

} // namespace sneak::autopilot
