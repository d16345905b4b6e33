#include "app/autopilot/Hiding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/doors/Door.h"
#include "game/house/FloorPlan.h"
#include "app/autopilot/AutopilotTuning.h"
#include "app/autopilot/Lookout.h"
#include "app/autopilot/RoutePlanner.h"

#include <algorithm>
#include <cmath>

namespace sneak::autopilot {

using namespace tuning;

void Hiding::reset(Scene& scene, NavMeshSystem& nav, Vec3 start) {
    m_nav = &nav;
    m_hiding = false;
    m_hideSpot.reset();
    m_refuge.reset();
    m_fleeSpot.reset();
    // The level's clock starts again at 0: no moment of the last level may count here.
    m_hidingSince = 0.0;
    m_nextCheck = 0.0;
    m_hideCheckAt = 0.0;
    m_refugeStage = RefugeStage::Going;
    m_hideCorners.clear();
    m_hideChosenAt = -10.0;
    m_fleeCorners.clear();
    m_fleeChosenAt = -10.0;
    // Places to hide in, spread over every storey of the level: those the player can walk to (not
    // the tops of tables and cars, nor rooms behind hinged doors).
    m_spots.clear();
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
                auto q = nav.sampleNearest(origin + Vec3(x, kSpotProbeHeight, z), kSpotSearch);
                if (!q || std::abs(q->y - origin.y) > kSpotStoreyGap) continue;
                if (nav.findPath(start, *q, way) != NavPathStatus::Complete || way.empty() ||
                    glm::distance(way.back(), *q) > kMeshPointReached)
                    continue;
                bool near = false;
                for (const Vec3& o : m_spots) near |= glm::distance(o, *q) < kSpotSpacing * 0.5f;
                if (!near) m_spots.push_back(*q);
            }
    }
}

bool Hiding::shouldWait(Vec3 me, double now) {
    if (now >= m_nextCheck) {
        m_nextCheck = now + kCheckInterval;
        bool wasHiding = m_hiding;
        // Once hiding, it takes a clearly open way to come out again.
        if (!wasHiding || now - m_hidingSince > kLeastHide)
            m_hiding = !m_route.wayAheadIsOpen(me, wasHiding ? kComeOutMargin : 0.0f, m_refuge.has_value());
        if (m_hiding && !wasHiding) m_hidingSince = now;
        if (!m_hiding) {
            m_hideSpot.reset();
            m_refuge.reset();
        }
    }
    return m_hiding;
}

void Hiding::useRefuge(double now) {
    const HingedDoor& h = m_doors.hinged()[*m_refuge];
    Vec3 me = m_body.feet();
    if (!h.door || !h.object) {
        m_refuge.reset();
        m_hideSpot.reset();
        return m_body.standStill();
    }
    switch (m_refugeStage) {
    case RefugeStage::Going:
        if (flatDistance(me, h.outside) > kCornerReached) {
            if (m_hideCorners.empty()) m_hideCorners.push_back(h.outside);
            m_doors.walk(m_hideCorners, false, now);
            return;
        }
        m_refugeStage = RefugeStage::Entering;
        [[fallthrough]];
    case RefugeStage::Entering:
        if (h.door->Running) return m_body.standStill(h.centre - me);
        if (m_doors.doorwayShut(h) && flatDistance(me, h.inside) > flatDistance(me, h.outside))
            return m_doors.pushDoor(h, h.outside, now);
        if (flatDistance(me, h.inside) > kCornerReached) return m_body.move(h.inside - me, false);
        m_refugeStage = RefugeStage::Closing;
        [[fallthrough]];
    case RefugeStage::Closing:
        if (h.door->Running) return m_body.standStill(h.centre - me);
        if (!m_doors.doorwayShut(h)) return m_doors.pushDoor(h, h.inside, now);
        m_refugeStage = RefugeStage::Inside;
        [[fallthrough]];
    case RefugeStage::Inside: return m_body.standStill(h.centre - me);
    }
}

bool Hiding::hide(double now, const std::vector<Vec3>* way) {
    Vec3 me = m_body.feet();
    bool choose = !m_hideSpot;
    if (m_refuge && m_refugeStage != RefugeStage::Going) {
        // Inside, with the door shut, it stays the place to be until he could look in at a window.
        const HingedDoor& h = m_doors.hinged()[*m_refuge];
        bool stillGood =
            m_refugeStage != RefugeStage::Inside || !m_lookout.seenWithin(m_body.pivotAt(me), 0.0f, kHideHorizon);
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
        choose = !left || *left < kHideHorizon * kHideKeptShare || now - m_hideChosenAt > kHideRethink;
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
            int doors = m_doors.closedDoorsOn(me, to);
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
            float score = kSafeWeight * safeFor - kLengthWeight * length - kDoorWeight * static_cast<float>(doors) +
                          kProgressWeight * progress + bonus;
            if (score > bestScore) {
                bestScore = score;
                best = spot;
                bestPath = to;
            }
        };
        consider(me, {}, kStayBonus);
        // The place chosen before stays unless another is clearly better.
        if (m_hideSpot) consider(*m_hideSpot, m_hideCorners, kKeepBonus);
        if (way) {
            // Along the way, as far as it is out of his sight.
            float clear = m_route.clearLength(me, *way, kWayCheck);
            Vec3 a = me;
            float walked = 0.0f;
            std::vector<Vec3> prefix;
            for (const Vec3& b : *way) {
                float len = glm::distance(a, b);
                for (float along = kAlongWaySpacing; along <= len && walked + along <= clear;
                     along += kAlongWaySpacing) {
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
        for (float radius : kNearRings) {
            for (int k = 0; k < kGoalsPerRing; ++k) {
                float angle = static_cast<float>(k) * kEighthTurn + radius;
                auto spot =
                    m_nav->sampleNearest(me + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius, kNearSearch);
                if (!spot || std::abs(spot->y - me.y) > kSameStorey) continue;
                if (m_nav->findPath(me, *spot, path) != NavPathStatus::Complete || path.empty() ||
                    glm::distance(path.back(), *spot) > kHideReached || pathLength(path) > radius * 2.0f + kNearDetour)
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
            float d = flatDistance(me, spot) + kStairsFactor * std::abs(spot.y - me.y);
            if (d > kHideReach) continue;
            // Walking there takes at least the straight line: this bounds how good it can be.
            float arrival = d / kWalkSpeed;
            auto seen = m_lookout.seenWithin(m_body.pivotAt(spot), arrival, arrival + kHideLongest);
            float safeFor = seen ? *seen - arrival : kHideLongest;
            if (safeFor < kHideHorizon) continue;
            float progress = way ? flatDistance(me, goal) - flatDistance(spot, goal) : 0.0f;
            likely.push_back({spot, kSafeWeight * safeFor - kLengthWeight * d + kProgressWeight * progress});
        }
        std::sort(likely.begin(), likely.end(), [](const Likely& a, const Likely& b) { return a.bound > b.bound; });
        int tried = 0;
        std::vector<Vec3> tries;
        for (const Likely& l : likely) {
            if (l.bound <= bestScore || tried >= kHideTries) break;
            // Places right by one tried already are much the same: try other parts of the level.
            bool same = false;
            for (const Vec3& t : tries) same |= glm::distance(t, l.spot) < kTriesApart;
            if (same) continue;
            ++tried;
            tries.push_back(l.spot);
            if (m_nav->findPath(me, l.spot, path) != NavPathStatus::Complete || path.empty() ||
                glm::distance(path.back(), l.spot) > kHideReached)
                continue;
            consider(l.spot, path, 0.0f);
        }
        // Refuges: out of his sight for good once the door is shut behind.
        std::optional<size_t> refuge;
        for (size_t i = 0; i < m_doors.hinged().size(); ++i) {
            const HingedDoor& h = m_doors.hinged()[i];
            if (!h.refuge || !h.door || flatDistance(me, h.outside) > kHideReach ||
                std::abs(h.outside.y - me.y) > kRefugeStoreyGap)
                continue;
            if (m_nav->findPath(me, h.outside, path) != NavPathStatus::Complete || path.empty() ||
                glm::distance(path.back(), h.outside) > kHideReached)
                continue;
            float length = pathLength(path) + flatDistance(me, path.front());
            if (m_route.clearLength(me, path, kWayCheck) < std::min(length, kWayCheck) - kLengthSlack) continue;
            float arrival = length / kWalkSpeed + kDoorDelay * static_cast<float>(m_doors.closedDoorsOn(me, path));
            // While the door stands open he must not look in, nor later through a window.
            if (m_lookout.seenWithin(m_body.pivotAt(h.outside), arrival, arrival + kRefugeTime)) continue;
            auto seenInside = m_lookout.seenWithin(m_body.pivotAt(h.inside), arrival, arrival + kHideLongest);
            float safeFor = seenInside ? *seenInside - arrival : kRefugeWorth;
            if (safeFor < kHideHorizon + kRefugeTime) continue;
            float progress = way ? flatDistance(me, goal) - flatDistance(h.outside, goal) : 0.0f;
            float score = kSafeWeight * safeFor - kLengthWeight * length - kRefugeTime + kProgressWeight * progress;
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
        m_body.standStill();
        return true;
    }
    m_doors.walk(m_hideCorners, false, now);
    return false;
}

std::optional<float> Hiding::hideTimeAt(Vec3 from, Vec3 spot, const std::vector<Vec3>& way) const {
    float length = way.empty() ? flatDistance(from, spot) : pathLength(way) + flatDistance(from, way.front());
    if (!way.empty() && m_route.clearLength(from, way, kWayCheck) < std::min(length, kWayCheck) - kLengthSlack)
        return std::nullopt;
    float arrival = length / kWalkSpeed + kDoorDelay * static_cast<float>(m_doors.closedDoorsOn(from, way));
    auto seen = m_lookout.seenWithin(m_body.pivotAt(spot), arrival, arrival + kHideLongest);
    return seen ? *seen - arrival : kHideLongest;
}

bool Hiding::flee(double now) {
    Vec3 me = m_body.feet();
    Vec3 him = m_lookout.neighbourFeet();
    if (!m_fleeSpot || now - m_fleeChosenAt > kFleeRethink || flatDistance(me, *m_fleeSpot) < kCornerReached) {
        m_fleeChosenAt = now;
        m_fleeSpot.reset();
        float bestScore = -1e9f;
        std::vector<Vec3> way;
        for (float radius : kFleeRings) {
            for (int k = 0; k < kFleeDirections; ++k) {
                float angle = static_cast<float>(k) * kFullTurn / static_cast<float>(kFleeDirections);
                auto spot =
                    m_nav->sampleNearest(me + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius, kFleeSearch);
                if (!spot || std::abs(spot->y - me.y) > kSameStorey) continue;
                if (m_nav->findPath(me, *spot, way) != NavPathStatus::Complete || way.empty()) continue;
                // Not past him: every corner of the way stays farther from him than from us.
                bool pastHim = false;
                for (const Vec3& c : way)
                    pastHim |= flatDistance(c, him) < std::min(kFleePastHim, flatDistance(me, him));
                if (pastHim) continue;
                float score = flatDistance(*spot, him) - kFleeLengthWeight * pathLength(way) -
                              kFleeDoorWeight * static_cast<float>(m_doors.closedDoorsOn(me, way)) +
                              (m_lookout.sees(him, m_body.pivotAt(*spot)) ? 0.0f : kFleeUnseenBonus);
                if (score > bestScore) {
                    bestScore = score;
                    m_fleeSpot = *spot;
                    m_fleeCorners = way;
                }
            }
        }
    }
    if (!m_fleeSpot) {
        m_body.move(flat(me - him), true);
        return false;
    }
    m_doors.walk(m_fleeCorners, true, now);
    return false;
}

} // namespace sneak::autopilot
