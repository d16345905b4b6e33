#include "tools/autopilot/Autopilot.h"

#include "engine/core/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "game/frontend/PrefKeys.h"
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
constexpr float kPredictHorizon = 7.0f;
/// While walking, the next few metres must stay out of his sight this long. [Units: s]
constexpr float kWalkHorizon = 3.5f;
/// A hiding place must stay out of his sight this long. [Units: s]
constexpr float kHideHorizon = 6.0f;
/// How far ahead along the way the walk is checked. [Units: m]
constexpr float kLookAhead = 3.0f;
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

    std::vector<const Collider*> doorPanels;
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
            std::vector<Collider*> colliders;
            object->getComponentsInChildren<Collider>(colliders, true);
            doorPanels.insert(doorPanels.end(), colliders.begin(), colliders.end());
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
                             m_playerObject->getComponent<Collider>(), std::move(doorPanels));
    }
    Vec3 pivot = m_playerObject->transform().position();
    if (auto under = m_nav->sampleNearest(pivot)) m_pivotLift = std::clamp(pivot.y - under->y, 0.0f, 1.0f);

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
    if (m_lookout.attached()) m_lookout.predict(kPredictHorizon);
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
    if (std::getenv("SNEAK_AUTOPILOT_TRACE") && static_cast<long>(now * 60) % 30 == 0) {
        Vec3 me = feet();
        logInfo("trace t={:.1f} step={} me=({:.1f},{:.1f},{:.1f}) corners={} crossing={} hide={} n=({:.1f},{:.1f}) safe={}",
                now, m_step, me.x, me.y, me.z, m_corners.size(), m_crossing ? 1 : 0, m_hideSpot ? 1 : 0,
                m_lookout.neighbourFeet().x, m_lookout.neighbourFeet().z, m_lookout.safe(pivotAt(me), kWalkHorizon));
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
    Vec3 me = feet();
    if (!m_hideSpot && m_lookout.safe(pivotAt(me), kWalkHorizon)) return standStill();
    if (hide(now) && m_lookout.safe(pivotAt(me), kWalkHorizon)) m_hideSpot.reset();
}

// --- walking ------------------------------------------------------------------------------------

bool Autopilot::goTo(Vec3 target, bool straightIn, bool careful, double now) {
    Vec3 me = feet();
    bool crossingUnderWay = m_crossing && m_corners.empty();
    if (!crossingUnderWay &&
        (!m_haveTarget || glm::distance(target, m_target) > 0.5f || now - m_plannedAt > kReplanInterval))
        plan(target, now);

    Vec3 next = nextCorner(me);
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

    if (careful && m_lookout.attached() && !m_lookout.chasing() && !aheadIsSafe(me)) {
        if (m_lookout.safe(pivotAt(me), kWalkHorizon) && !m_hideSpot) standStill();
        else hide(now);
        return false;
    }
    m_hideSpot.reset();
    if (AnimatedDoor* door = doorInTheWay(me, next)) {
        waitAtDoor(*door, now);
        return false;
    }
    float toCorner = flatDistance(me, next);
    move(next - me, careful && toCorner > 2.0f);
    return false;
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
    auto reaches = [&](Vec3 from, Vec3 to, std::vector<Vec3>& way) {
        return m_nav->findPath(from, to, way) == NavPathStatus::Complete && !way.empty() &&
               glm::distance(way.back(), to) < 0.5f;
    };
    for (const Vec3& g : goals)
        if (reaches(me, g, m_corners)) {
            m_goal = g;
            return;
        }

    // Not on this side of the mesh: through one of the hinged doors, which the mesh does not cross.
    float best = 1e9f;
    std::vector<Vec3> toDoor, fromDoor, bestWay;
    for (const Vec3& g : goals) {
        for (size_t i = 0; i < m_hingedDoors.size(); ++i) {
            const HingedDoor& h = m_hingedDoors[i];
            if (!h.door) continue;
            for (float side : {1.0f, -1.0f}) {
                Vec3 nearWant = h.centre + h.normal * (side * kHingedStandOff);
                Vec3 farWant = h.centre - h.normal * (side * kHingedStandOff);
                nearWant.y = farWant.y = h.centre.y - 1.05f;
                auto nearP = m_nav->sampleNearest(nearWant, Vec3(0.6f, 1.0f, 0.6f));
                auto farP = m_nav->sampleNearest(farWant, Vec3(0.6f, 1.0f, 0.6f));
                if (!nearP || !farP) continue;
                if (!reaches(me, *nearP, toDoor) || !reaches(*farP, g, fromDoor)) continue;
                float length = pathLength(toDoor) + pathLength(fromDoor);
                if (length >= best) continue;
                best = length;
                bestWay = toDoor;
                m_goal = g;
                // The way through runs on the door's middle line, clear of the swung panel.
                Vec3 nearLine = flatDistance(*nearP, nearWant) < 0.3f ? Vec3(nearWant.x, nearP->y, nearWant.z) : *nearP;
                Vec3 farLine = flatDistance(*farP, farWant) < 0.3f ? Vec3(farWant.x, farP->y, farWant.z) : *farP;
                m_crossing = Crossing{i, nearLine, farLine};
            }
        }
        if (m_crossing) break;
    }
    if (m_crossing) {
        m_corners = bestWay;
        m_corners.back() = m_crossing->near;
        return;
    }
    m_goal = goals.front();
    m_nav->findPath(me, m_goal, m_corners);
}

Vec3 Autopilot::nextCorner(Vec3 from) {
    while (!m_corners.empty() && flatDistance(from, m_corners.front()) < kCornerReached &&
           std::abs(from.y - m_corners.front().y) < 1.2f)
        m_corners.erase(m_corners.begin());
    return m_corners.empty() ? from : m_corners.front();
}

float Autopilot::pathLength(const std::vector<Vec3>& corners) const {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

bool Autopilot::aheadIsSafe(Vec3 from) const {
    Vec3 a = from;
    float walked = 0.0f;
    const float step = 0.75f;
    float nextCheck = step;
    for (const Vec3& b : m_corners) {
        float len = glm::distance(a, b);
        while (nextCheck <= walked + len && nextCheck <= kLookAhead) {
            Vec3 p = a + (b - a) * ((nextCheck - walked) / std::max(len, 1e-4f));
            if (!m_lookout.safe(pivotAt(p), kWalkHorizon)) return false;
            nextCheck += step;
        }
        walked += len;
        a = b;
        if (walked > kLookAhead) break;
    }
    return true;
}

Autopilot::AnimatedDoor* Autopilot::doorInTheWay(Vec3 from, Vec3 next) {
    const double now = m_engine.time().timeSinceLevelLoad;
    // The way ahead: to the next corner and a few metres beyond.
    std::vector<Vec3> way{from, next};
    float length = flatDistance(from, next);
    for (size_t i = 1; i < m_corners.size() && length < kLookAhead; ++i) {
        length += flatDistance(m_corners[i - 1], m_corners[i]);
        way.push_back(m_corners[i]);
    }
    for (AnimatedDoor& d : m_animatedDoors) {
        if (!d.control) continue;
        if (d.control->IsOpen && d.openSince >= 0.0 && now - d.openSince >= kDoorOpenTime) continue;
        float along = glm::dot(flat(from - d.centre), d.normal);
        if (std::abs(along) < 0.3f || std::abs(along) > kDoorStandOff + 0.15f) continue;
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

bool Autopilot::waitAtDoor(AnimatedDoor& door, double now) {
    Vec3 me = feet();
    float along = glm::dot(flat(me - door.centre), door.normal);
    Vec3 standAt = door.centre + door.normal * (along < 0.0f ? -kDoorStandOff : kDoorStandOff);
    standAt.y = me.y;
    // Off the door's middle the player may stand outside its volume: no door button there.
    if (!shown(m_doorButton)) {
        if (flatDistance(me, standAt) > 0.15f) move(standAt - me, false);
        else standStill(door.centre - me);
        return false;
    }
    standStill(door.centre - me);
    if (!door.control->IsOpen && now - m_lastDoorPress > 1.5) {
        if (m_driver.tap(m_doorButton.get())) m_lastDoorPress = now;
    }
    return false;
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
    // Is the doorway shut? A ray along the door's middle line, through its plane.
    float side = glm::dot(flat(c.near - h.centre), h.normal) >= 0.0f ? 1.0f : -1.0f;
    Vec3 from = h.centre + h.normal * (side * 0.9f);
    from.y = h.centre.y;
    auto hit = m_physics->raycast(from, -h.normal * side, 1.8f);
    bool shut = hit && hit->collider && &hit->collider->gameObject() == h.object.get();
    float beyond = glm::dot(flat(me - h.centre), h.normal) * side;
    if (shut && beyond > 0.2f) {
        Vec3 look = h.centre - me;
        if (flatDistance(me, c.near) > 0.15f) {
            move(c.near - me, false, look);
            return false;
        }
        standStill(look);
        // The door key is held for one frame while the crosshair rests on the door.
        if (std::abs(m_driver.yawTo(look)) < 4.0f && now - m_lastKeyPress > 0.5) {
            m_driver.pressKey("e");
            m_lastKeyPress = now;
        }
        return false;
    }
    if (flatDistance(me, c.far) < kCornerReached) {
        m_crossing.reset();
        m_haveTarget = false;
        return true;
    }
    move(c.far - me, false);
    return false;
}

bool Autopilot::hide(double now) {
    Vec3 me = feet();
    bool spotStillGood = m_hideSpot && m_lookout.safe(pivotAt(*m_hideSpot), kWalkHorizon);
    if (!spotStillGood || now - m_hideChosenAt > 0.5) {
        m_hideChosenAt = now;
        std::optional<Vec3> best;
        float bestScore = 1e9f;
        std::vector<Vec3> way;
        int ringsAfterFind = 0;
        for (float radius : {1.5f, 3.0f, 4.5f, 6.0f, 8.0f, 11.0f}) {
            for (int k = 0; k < 16; ++k) {
                float angle = static_cast<float>(k) * 6.2831853f / 16.0f;
                Vec3 want = me + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius;
                auto spot = m_nav->sampleNearest(want, Vec3(1.0f, 1.5f, 1.0f));
                if (!spot || std::abs(spot->y - me.y) > 1.0f) continue;
                if (!m_lookout.safe(pivotAt(*spot), kHideHorizon)) continue;
                if (m_nav->findPath(me, *spot, way) != NavPathStatus::Complete || way.empty()) continue;
                float length = pathLength(way);
                if (length > radius * 2.0f + 3.0f) continue;
                // Getting there must not walk into his sight.
                Vec3 halfway = way[way.size() / 2];
                if (way.size() > 2 && !m_lookout.safe(pivotAt(halfway), 1.5f)) continue;
                float score = length - 0.3f * std::min(m_lookout.nearestApproach(*spot, kHideHorizon), 12.0f);
                if (score < bestScore) {
                    bestScore = score;
                    best = *spot;
                }
            }
            if (best && ++ringsAfterFind > 1) break;
        }
        m_hideSpot = best;
    }
    if (!m_hideSpot) {
        // Nowhere out of his sight: away from him.
        Vec3 away = flat(me - m_lookout.neighbourFeet());
        move(away, true);
        return false;
    }
    if (flatDistance(me, *m_hideSpot) < kCornerReached) {
        standStill();
        return true;
    }
    std::vector<Vec3> way;
    Vec3 next = *m_hideSpot;
    if (m_nav->findPath(me, *m_hideSpot, way) != NavPathStatus::None) {
        for (const Vec3& c : way)
            if (flatDistance(me, c) >= kCornerReached) {
                next = c;
                break;
            }
    }
    move(next - me, true);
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
