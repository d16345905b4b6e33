/*
 * Plays the neighbour frame by frame in a test room and checks his patrol, sighting, chase and
 * catch. A test edits the scene's JSON before NeighbourRoom loads it, asserts loaded(), then steps
 * frames and reads the AI beside its nav agent, the music and the player's controller. Frame
 * counts assume 60 frames a second, while durations are read from the engine's clock with a
 * tolerance of one and a half frames. An alert is the timed state that a sighting starts;
 * chasing() can stay true after it has run out. The last test runs the room unedited.
 */
#include "game/neighbour/NeighborAI.h"

#include "engine/physics/PhysicsWorld.h"
#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

// Counted in the captured log to tell one catch from repeated ones: m_IsCaught alone would look
// the same after a second catch.
const char* kCaughtLine = "NeighborAI on 'Neighbour': caught the player";

/// Scene edits, applied before the room loads.
struct Edit : sneak::testing::RoomEdit {
    // Returns a reference into the scene, so assignments change the JSON that is about to load. It
    // relies on the neighbour's first override being the one that holds the AI's settings.
    static json& ai(json& scene) { return NeighbourRoom::object(scene, "neighbour")["overrides"][0]["settings"]; }
    // Replaces the whole list rather than adding to it; ids come without the "#" that marks an
    // object reference in the scene. An empty list leaves him without a patrol, so he stands where
    // he was placed until he sights the player.
    static void waypoints(json& scene, std::vector<std::string> ids) {
        json list = json::array();
        for (auto& id : ids) list.push_back("#" + id);
        ai(scene)["Waypoints"] = list;
    }
};

// The bound is strict and in metres, 1 mm by default, and height counts too: callers that care
// only about the floor plan must flatten y first.
bool near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return glm::distance(a, b) < tolerance; }

} // namespace

// Logs each change of target and each start and end of a pause, then checks the lists after the
// loop. The frame limit of one minute only stops a patrol that hangs.
TEST(NeighborAITest, PatrolVisitsTheWaypointsInOrderAndWrapsWithThreeSecondPauses) {
    NeighbourRoom room([](json& s) { Edit::hidePlayer(s); });
    ASSERT_TRUE(room.loaded());
    const Vec3 wp[] = {{-7, 0, -7}, {7, 0, -7}, {7, 0, 7}, {-7, 0, 7}};
    std::vector<int> targets;
    std::vector<double> pauseStarts, pauseEnds;
    // Starting from false makes a pause that is already on in the first frame count as a start.
    bool wasWaiting = false, stepsHeard = false;
    // Until the fifth pause has begun: the first one again, after a full round.
    for (int frame = 0; frame < 60 * 60 && pauseStarts.size() < 5; ++frame) {
        room.fx.step();
        const double t = room.fx.engine().time().time;
        if (targets.empty() || targets.back() != room.ai->waypointIndex()) targets.push_back(room.ai->waypointIndex());
        if (room.ai->waiting() && !wasWaiting) pauseStarts.push_back(t);
        if (!room.ai->waiting() && wasWaiting) pauseEnds.push_back(t);
        if (room.ai->waiting()) {
            // Standing: the walk cycle is off and the destination stays on the reached waypoint
            // (the pause on the starting waypoint comes before any destination).
            ASSERT_EQ(room.walkSpeed(), 0.0f) << "at " << t;
            // The index moves on to the next waypoint as the pause begins, so the reached one is a
            // step back. Adding 3 modulo 4 does that without going negative: index 1 gives 0, and
            // index 0 gives 3.
            const int reached = (room.ai->waypointIndex() + 3) % 4;
            if (pauseStarts.size() > 1) {
                ASSERT_TRUE(near(Vec3(room.agent->destination().x, 0, room.agent->destination().z), wp[reached]))
                    << "at " << t;
            }
        }
        // Needs one frame in which he is really moving and his audio source plays; sound during a
        // pause does not count.
        stepsHeard |= room.ai->waiting() == false && glm::length(room.agent->velocity()) > 0.2f &&
                      room.neighbour->getComponent<AudioSource>()->isPlaying();
        // Must come after the start and end checks above, which compare this frame with the one
        // before.
        wasWaiting = room.ai->waiting();
        EXPECT_FALSE(room.ai->alerted());
    }
    // He starts on the first waypoint, so the first pause begins at once and targets the second.
    EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 0, 1}));
    // The loop stops as the fifth pause begins, so four have ended; the assertion also guards the
    // indexing below.
    ASSERT_GE(pauseEnds.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(pauseEnds[i] - pauseStarts[i], 3.0, 1.5 / 60.0) << "pause " << i;
    EXPECT_TRUE(stepsHeard);
    EXPECT_FLOAT_EQ(room.agent->speed(), 2.0f);
}

TEST(NeighborAITest, ASingleWaypointPausesAgainAndAgain) {
    NeighbourRoom room([](json& s) {
        Edit::hidePlayer(s);
        Edit::waypoints(s, {"wp1"});
    });
    ASSERT_TRUE(room.loaded());
    room.fx.step();
    // The frame just stepped has already begun the first pause, so the count starts at 1 and
    // wasWaiting at true. Later pauses are counted only if a frame without waiting lies between
    // them.
    int pauses = 1;
    bool wasWaiting = true;
    const Vec3 start = room.neighbour->transform().position();
    for (int frame = 1; frame < 10 * 60; ++frame) {
        room.fx.step();
        if (room.ai->waiting() && !wasWaiting) ++pauses;
        wasWaiting = room.ai->waiting();
        ASSERT_EQ(room.ai->waypointIndex(), 0);
        ASSERT_EQ(room.walkSpeed(), 0.0f);
    }
    // After 600 frames, or 10 s, he is inside the fourth pause, which runs from 9 s to 12 s.
    ASSERT_TRUE(room.ai->waiting());
    // Pauses start at 0, 3, 6 and 9 s; he never leaves the spot.
    EXPECT_EQ(pauses, 4);
    EXPECT_LT(glm::distance(room.neighbour->transform().position(), start), 0.01f);
}

TEST(NeighborAITest, TwoWaypointsCloserThanTheReachChainTheirPauses) {
    NeighbourRoom room([](json& s) {
        Edit::hidePlayer(s);
        // Puts wp2 1 m from wp1, so he already counts as having arrived when it becomes his
        // target.
        Edit::place(s, "wp2", Vec3(-7, 0, -6));
        Edit::waypoints(s, {"wp1", "wp2", "wp3"});
    });
    ASSERT_TRUE(room.loaded());
    std::vector<double> pauseStarts;
    std::vector<int> targets;
    bool wasWaiting = false;
    // Two chained pauses take about 6 s, so 7 s ends the run early in the walk to the third
    // waypoint, index 2.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        room.fx.step();
        if (room.ai->waiting() && !wasWaiting) {
            pauseStarts.push_back(room.fx.engine().time().time);
            targets.push_back(room.ai->waypointIndex());
        }
        wasWaiting = room.ai->waiting();
    }
    // The second pause follows the first on the next frame, with no walk in between.
    ASSERT_GE(pauseStarts.size(), 2u);
    EXPECT_NEAR(pauseStarts[1] - pauseStarts[0], 3.0 + 1.0 / 60.0, 1.5 / 60.0);
    EXPECT_EQ(targets[0], 1);
    EXPECT_EQ(targets[1], 2);
    EXPECT_FALSE(room.ai->waiting());
    EXPECT_EQ(room.ai->waypointIndex(), 2);
}

TEST(NeighborAITest, ASightingStartsAThirteenSecondAlertAtSpeedFourWithTheCatchClip) {
    NeighbourRoom room([](json& s) {
        Edit::waypoints(s, {});
        // The pen keeps him from reaching the player: at speed 4 he could cover 52 m in 13 s, and
        // a catch would spoil the timing of the alert.
        Edit::penPlayer(s, Vec3(0, 0, -2));
        Edit::place(s, "neighbour", Vec3(0, 0, -8), 0.0f);
    });
    ASSERT_TRUE(room.loaded());
    room.fx.step();
    ASSERT_TRUE(room.ai->alerted());
    const double sightedAt = room.fx.engine().time().time;
    EXPECT_TRUE(room.ai->chasing());
    EXPECT_FLOAT_EQ(room.agent->speed(), 4.0f);
    EXPECT_EQ(room.music->clip(), room.sound->CatchClip.asset);
    EXPECT_TRUE(room.music->isPlaying());
    EXPECT_TRUE(near(room.agent->destination(), room.player->transform().position()));

    // The destination follows the player inside his pen.
    room.placePlayer(Vec3(0.5f, 0.45f, -1.6f));
    room.fx.step(2);
    EXPECT_TRUE(near(room.agent->destination(), room.player->transform().position()));

    // The alert is not extended while he stays in view: it ends 13 s after the sighting, and the
    // next frame that sees him starts a new one.
    double endedAt = -1;
    // One second more than the alert should last. If it never ends, endedAt stays at -1 and the
    // check after the loop fails.
    while (room.fx.engine().time().time < sightedAt + 14.0) {
        room.fx.step();
        if (!room.ai->alerted()) {
            endedAt = room.fx.engine().time().time;
            break;
        }
        ASSERT_EQ(room.music->clip(), room.sound->CatchClip.asset);
    }
    EXPECT_NEAR(endedAt - sightedAt, 13.0, 1.5 / 60.0);
    // Chasing outlasts the alert: in the frame where the alert has ended he is still after the
    // player.
    EXPECT_TRUE(room.ai->chasing());
    room.fx.step();
    EXPECT_TRUE(room.ai->alerted());
    EXPECT_FALSE(room.controller->m_IsCaught);
}

TEST(NeighborAITest, APlayerBehindHimIsOutOfSight) {
    struct Case {
        float yaw;
        bool sighted;
    };
    const Case cases[] = {
        {0.0f, true},    // facing the player
        {150.0f, true},  // turned well away, still inside the cone
        {165.0f, false}, // past 160°
        {180.0f, false}, // straight behind
    };
    // The player stands straight along +z from him, so the yaw is itself the angle between his
    // view and the player.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        NeighbourRoom room([&](json& s) {
            Edit::waypoints(s, {});
            Edit::place(s, "player", Vec3(0, 0.45f, -2));
            Edit::place(s, "neighbour", Vec3(0, 0, -7), c.yaw);
        });
        ASSERT_TRUE(room.loaded());
        room.fx.step(3);
        EXPECT_EQ(room.ai->alerted(), c.sighted);
        EXPECT_FLOAT_EQ(room.agent->speed(), c.sighted ? 4.0f : 2.0f);
        EXPECT_EQ(room.music->clip(), c.sighted ? room.sound->CatchClip.asset : room.sound->MusicClip.asset);
        EXPECT_TRUE(room.music->isPlaying());
    }
}

TEST(NeighborAITest, BeyondSightRangeWithNothingOnTheRayTheFrameEndsAfterTheRay) {
    NeighbourRoom room([](json& s) {
        Edit::waypoints(s, {});
        Edit::place(s, "player", Vec3(-2, 0.45f, -7));
        Edit::place(s, "neighbour", Vec3(-7, 0, -7), 90.0f);
    });
    ASSERT_TRUE(room.loaded());
    room.fx.step();
    ASSERT_TRUE(room.ai->alerted());
    // The last place he saw the player, about 5 m ahead; the destination must stay here once the
    // player is out of range.
    const Vec3 seenAt = room.agent->destination();
    // 15.5 m down the south side: the ray ends in the open.
    room.placePlayer(Vec3(8.5f, 0.45f, -7.0f));
    room.fx.step();
    const Vec3 self = room.neighbour->transform().position();
    // Checks the premise: the ray, raised 1 m and 10 m long, must hit nothing, or the test would
    // exercise another case.
    ASSERT_FALSE(room.fx.engine().service<PhysicsWorld>()->raycast(self + vec3::up,
                                                                   room.player->transform().position() - self, 10.0f));
    // In half a second at speed 4 he gains at most 2 m, so the player stays at least 13.5 m away,
    // beyond the 10 m range, and the alert is still running.
    room.fx.step(30);
    EXPECT_TRUE(near(room.agent->destination(), seenAt));
    EXPECT_FLOAT_EQ(room.agent->speed(), 4.0f);
    EXPECT_TRUE(room.ai->chasing());
    // The debug view shows the sight ray in red, SightRange long.
    const auto& lines = room.fx.engine().debugDraw().lines();
    ASSERT_FALSE(lines.empty());
    // Searches all the lines, since the sight ray need not be the first or the only one drawn.
    bool found = false;
    for (const DebugLine& l : lines)
        found |= l.color.r == 1.0f && l.color.g == 0.0f && std::abs(glm::distance(l.from, l.to) - 10.0f) < 1e-3f;
    EXPECT_TRUE(found);
}

TEST(NeighborAITest, AWallBetweenThemDuringTheAlertStillLetsTheCatchHappen) {
    NeighbourRoom room([](json& s) {
        Edit::waypoints(s, {});
        Edit::place(s, "player", Vec3(3, 0.45f, -3));
        Edit::place(s, "neighbour", Vec3(0, 0, -6), 0.0f);
    });
    ASSERT_TRUE(room.loaded());
    room.fx.step();
    ASSERT_TRUE(room.ai->alerted());
    // He slips behind the free-standing wall.
    room.placePlayer(Vec3(0.0f, 0.45f, 1.0f));
    room.fx.step();
    const Vec3 self = room.neighbour->transform().position();
    auto hit = room.fx.engine().service<PhysicsWorld>()->raycast(self + vec3::up,
                                                                 room.player->transform().position() - self, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform->gameObject().name(), "Wall");
    // During an alert the destination still follows the player although the ray stops at the wall.
    EXPECT_TRUE(near(room.agent->destination(), room.player->transform().position()));
    // The 10 s limit is shorter than the 13 s alert, so the catch has to come from the first
    // sighting.
    ASSERT_TRUE(room.fx.stepUntil([&] { return room.controller->m_IsCaught; }, 10 * 60));
    EXPECT_TRUE(room.ai->alerted());
    EXPECT_EQ(room.fx.log().count(kCaughtLine), 1);
}

TEST(NeighborAITest, ASightingWithinCatchDistanceEndsTheLevelOnceInThatFrame) {
    NeighbourRoom room([](json& s) {
        Edit::waypoints(s, {});
        // The gap is 1.5 m along the floor, about 1.57 m with the height difference, so the first
        // sighting is already within the catch distance of 2 m.
        Edit::ai(s)["CatchDistance"] = 2.0;
        Edit::place(s, "player", Vec3(0, 0.45f, -5.5f));
        Edit::place(s, "neighbour", Vec3(0, 0, -7), 0.0f);
    });
    ASSERT_TRUE(room.loaded());
    room.fx.step();
    ASSERT_TRUE(room.ai->alerted());
    EXPECT_TRUE(room.controller->m_IsCaught);
    EXPECT_EQ(room.fx.log().count(kCaughtLine), 1);
    EXPECT_FLOAT_EQ(room.agent->stoppingDistance(), 3.0f);
    EXPECT_EQ(room.walkSpeed(), 0.0f);
    // He goes on chasing; the caught player is not caught again.
    room.fx.step(120);
    EXPECT_EQ(room.fx.log().count(kCaughtLine), 1);
}

TEST(NeighborAITest, AfterAWinThereIsNoCatchAndNoCatchSound) {
    NeighbourRoom room([](json& s) {
        Edit::waypoints(s, {});
        Edit::place(s, "player", Vec3(0, 0.45f, -3));
        Edit::place(s, "neighbour", Vec3(0, 0, -8), 180.0f);
    });
    ASSERT_TRUE(room.loaded());
    // Out of sight first: the music plays.
    room.fx.step();
    EXPECT_EQ(room.music->clip(), room.sound->MusicClip.asset);
    // The win and the turn both come before the next step, so his first sighting already finds the
    // game won.
    room.controller->WinGame();
    room.neighbour->transform().setRotation(fromEuler(Vec3(0.0f)));
    bool reached = false;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        room.fx.step();
        ASSERT_NE(room.music->clip(), room.sound->CatchClip.asset);
        const Vec3 d = room.neighbour->transform().position() - room.player->transform().position();
        // Shows that he did come within catch distance; without this the missing catch could just
        // mean that he never got there.
        reached |= glm::length(d) < room.ai->CatchDistance;
    }
    EXPECT_TRUE(room.ai->chasing());
    EXPECT_TRUE(reached);
    EXPECT_FALSE(room.controller->m_IsCaught);
    EXPECT_EQ(room.fx.log().count(kCaughtLine), 0);
}

TEST(NeighborAITest, TenMinutesInTheRoomPatrolSightChaseAndCatch) {
    NeighbourRoom room;
    ASSERT_TRUE(room.loaded());
    // -1 means not yet happened, and the guards below keep only the first time of each event. One
    // that never happens breaks the chain of comparisons at the end.
    double visitedSecond = -1, sighting = -1, caught = -1;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        room.fx.step();
        const double t = room.fx.engine().time().time;
        // The index becomes 2 when he reaches the second waypoint, not when he sets out for it.
        if (visitedSecond < 0 && room.ai->waypointIndex() == 2) visitedSecond = t;
        if (sighting < 0 && room.ai->alerted()) sighting = t;
        if (caught < 0 && room.controller->m_IsCaught) caught = t;
    }
    RecordProperty("ReachedSecondWaypointAt", std::to_string(visitedSecond));
    RecordProperty("SightedAt", std::to_string(sighting));
    RecordProperty("CaughtAt", std::to_string(caught));
    // He walks the patrol to the second waypoint, sights the player standing on the third leg,
    // runs at him and catches him; the level is over once.
    EXPECT_GT(visitedSecond, 0.0);
    EXPECT_GT(sighting, visitedSecond);
    EXPECT_GT(caught, sighting);
    // Inside the 13 s of the first alert, so no second sighting was needed.
    EXPECT_LT(caught, sighting + 13.0);
    EXPECT_EQ(room.fx.log().count(kCaughtLine), 1);
}
