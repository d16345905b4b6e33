#pragma once
// The autopilot's numbers and small helpers, shared by its parts (Autopilot: the run and which task
// next; RoutePlanner: ways; DoorPassage: doors; Hiding: waiting out of the neighbour's sight).

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace sneak::autopilot::tuning {

/// The level settles (controllers land, doors make their hinges) before the first step. [Units: s]
inline constexpr double kSettleTime = 0.5;
/// How far ahead in time the neighbour's round is worked out. [Units: s]
inline constexpr float kPredictHorizon = 40.0f;
/// How often the way and the hiding place are checked again. [Units: s]
inline constexpr double kCheckInterval = 0.15;
/// Once hiding, the player stays hidden at least this long. [Units: s]
inline constexpr double kLeastHide = 1.0;
/// Time to get through a hinged door: push it open, walk through (and shut it). [Units: s]
inline constexpr float kRefugeTime = 3.0f;
/// The way ahead is checked this far, each place at the time the player gets there. [Units: m]
inline constexpr float kWayCheck = 25.0f;
/// Walking speed the checks count with. [Units: m/s]
inline constexpr float kWalkSpeed = 3.0f;
/// A place to wait in stays out of his sight this long: time to get to another when he comes. [Units: s]
inline constexpr float kHideHorizon = 6.0f;
/// Places that stay out of his sight longer are better, up to this. [Units: s]
inline constexpr float kHideLongest = 30.0f;
/// What a refuge is worth against places in the open (it keeps out of his sight for good). [Units: s]
inline constexpr float kRefugeWorth = 45.0f;
/// Hiding places are sought this far away. [Units: m]
inline constexpr float kHideReach = 24.0f;
/// The likeliest hiding places whose ways are worked out at each choice.
inline constexpr int kHideTries = 16;
/// Spacing of the hiding places spread over the level. [Units: m]
inline constexpr float kSpotSpacing = 2.0f;
/// Shut doors are looked for this far ahead along the way. [Units: m]
inline constexpr float kLookAhead = 3.0f;
/// Time it takes to open an animated door on the way. [Units: s]
inline constexpr float kDoorDelay = 1.6f;
/// The way to the goal is planned again this often. [Units: s]
inline constexpr float kReplanInterval = 0.5f;
/// A corner of the way counts as reached this close. [Units: m]
inline constexpr float kCornerReached = 0.3f;
/// The player presses the door button this far from its plane, clear of the 0.9 m panel. [Units: m]
inline constexpr float kDoorStandOff = 1.35f;
/// The open animation of an animated door. [Units: s]
inline constexpr double kDoorOpenTime = 1.1;
/// Where the player stands to push a hinged door, from its plane. [Units: m]
inline constexpr float kHingedStandOff = 1.4f;
/// Time to walk the last bit into a pick-up before the way is planned again. [Units: s]
inline constexpr double kStraightInTime = 2.0;
/// No progress for this long while walking is being stuck. [Units: s]
inline constexpr double kStuckTime = 1.5;
/// Walking makes progress when the feet get this far from where they were. [Units: m]
inline constexpr float kProgressStep = 0.3f;
/// When stuck, the player steps aside this long before the way is planned again. [Units: s]
inline constexpr double kStepAsideTime = 0.4;
/// The side stepped to turns this often a second (so that two stucks in a row differ). [Units: 1/s]
inline constexpr double kSideChangesPerSecond = 3.0;

// --- ways (RoutePlanner) ------------------------------------------------------------------------
/// A target this far from the one planned for is a new one: plan again. [Units: m]
inline constexpr float kTargetMoved = 0.5f;
/// A way reaches a place when its end is this close to it. [Units: m]
inline constexpr float kGoalReached = 0.5f;
/// A point sampled on the mesh counts as the point wanted this close (flat or along a way). [Units: m]
inline constexpr float kMeshPointReached = 0.3f;
/// Search box (half sizes) for the mesh under and around a target. [Units: m]
inline const Vec3 kGoalSearch{0.7f, 1.0f, 0.7f};
/// Places to walk into a target from closer than this to each other are one. [Units: m]
inline constexpr float kGoalsApart = 0.2f;
/// Rings round a target on which places to walk into it from are sought. [Units: m]
inline constexpr std::array<float, 4> kGoalRings{0.9f, 1.5f, 2.2f, 3.0f};
/// Places on each ring (an eighth of a turn apart).
inline constexpr int kGoalsPerRing = 8;
/// An eighth of a turn. [Units: rad]
inline constexpr float kEighthTurn = 0.785398f;
/// The nearest places to walk into a target from that ways are sought to.
inline constexpr std::size_t kGoalsTried = 8;
/// Search box (half sizes) for the mesh on either side of a hinged door. [Units: m]
inline const Vec3 kCrossingSearch{0.6f, 1.0f, 0.6f};
/// A way's length measured as clear may fall this short of its whole length (rounding). [Units: m]
inline constexpr float kLengthSlack = 0.01f;
/// Time spent at a pick-up before walking the way back. [Units: s]
inline constexpr float kPickUpTime = 0.5f;
/// Extra time the way out of a refuge must stay open: the door is pushed open first. [Units: s]
inline constexpr float kRefugeExitMargin = 2.0f;
/// The earliest the player is through a hinged door once at it. [Units: s]
inline constexpr float kHingedEarliest = 1.0f;
/// Spacing of the places of a way checked against his sight. [Units: m]
inline constexpr float kSightStep = 0.75f;
/// He may see a place of the way this much earlier than reckoned (he speeds up). [Units: s]
inline constexpr float kSightEarly = 0.75f;
/// ... and this much later (he cuts corners, pauses shorter). [Units: s]
inline constexpr float kSightLate = 1.5f;

// --- walking and doors (DoorPassage, Autopilot) -------------------------------------------------
/// A corner counts as reached only on its storey: feet this far above or below it are not. [Units: m]
inline constexpr float kCornerStoreyGap = 1.2f;
/// Height of a door's centre over its floor. [Units: m]
inline constexpr float kDoorCentreHeight = 1.05f;
/// Search box (half sizes) for the mesh at a hinged door's stand-off places. [Units: m]
inline const Vec3 kDoorSideSearch{0.5f, 0.6f, 0.5f};
/// A way crosses a doorway when it crosses the door's plane this close to its centre. [Units: m]
inline constexpr float kDoorwayHalfWidth = 1.0f;
/// Closer than this to an animated door's plane the player is already going through it. [Units: m]
inline constexpr float kDoorNearestStop = 0.3f;
/// Farther than the stand-off plus this from the door's plane it is not yet in the way. [Units: m]
inline constexpr float kDoorFarthestStop = 0.25f;
/// Lined up: this close to the place to stand (or to the door's middle line). [Units: m]
inline constexpr float kLinedUp = 0.15f;
/// Farther than the stand-off plus this from the door's plane the player walks up first. [Units: m]
inline constexpr float kDoorStandSlack = 0.1f;
/// Least time between two taps of the door button (a tap takes a moment to open it). [Units: s]
inline constexpr double kDoorPressInterval = 1.5;
/// The player walks through an animated doorway to this far beyond its plane. [Units: m]
inline constexpr float kDoorExitBeyond = 1.0f;
/// Longest walk through an animated doorway before the way takes over again. [Units: s]
inline constexpr double kDoorPassTime = 2.5;
/// The ray finding a hinged door shut starts this far before its plane, ends as far beyond. [Units: m]
inline constexpr float kDoorwayRayStart = 0.9f;
/// The crosshair rests on the door when the player faces it this closely. [Units: degrees]
inline constexpr float kDoorAimed = 4.0f;
/// Least time between two presses of the door key (a swing takes a moment to start). [Units: s]
inline constexpr double kDoorKeyInterval = 0.5;
/// The player is still before a hinged door's plane when this far from it on the near side. [Units: m]
inline constexpr float kStillBeforeDoor = 0.2f;
/// A pick-up is reached when the feet are this close to it. [Units: m]
inline constexpr float kStraightInReached = 0.2f;
/// On a careful walk the player runs while the next corner is farther than this. [Units: m]
inline constexpr float kRunBeyond = 2.0f;

// --- hiding (Hiding) ----------------------------------------------------------------------------
/// Once hiding, the way must be open this much longer before the player comes out. [Units: s]
inline constexpr float kComeOutMargin = 2.0f;
/// Hiding places are sought on the mesh this high over a floor plan's cells. [Units: m]
inline constexpr float kSpotProbeHeight = 0.3f;
/// Search box (half sizes) for a hiding place over a floor plan cell. [Units: m]
inline const Vec3 kSpotSearch{0.8f, 0.6f, 0.8f};
/// A hiding place is on the floor plan's storey when this close to its height. [Units: m]
inline constexpr float kSpotStoreyGap = 0.35f;
/// A hiding place is reached when a way ends this close to it. [Units: m]
inline constexpr float kHideReached = 0.4f;
/// The place chosen is kept while it stays out of his sight this share of kHideHorizon.
inline constexpr float kHideKeptShare = 0.7f;
/// A better hiding place is sought this often even while the one chosen is good. [Units: s]
inline constexpr double kHideRethink = 1.5;
/// A hiding place's score: seconds out of his sight count this much... [Units: 1/s]
inline constexpr float kSafeWeight = 3.0f;
/// ... metres walked to it count against it this much... [Units: 1/m]
inline constexpr float kLengthWeight = 0.7f;
/// ... each shut animated door on the way to it this much (it opens slowly, in his hearing)...
inline constexpr float kDoorWeight = 3.0f;
/// ... and each metre it brings the player nearer the goal for it this much. [Units: 1/m]
inline constexpr float kProgressWeight = 0.8f;
/// Standing still scores this much over the places around (no step is cheaper than any).
inline constexpr float kStayBonus = 0.5f;
/// The place chosen before scores this much more: it is left only for a clearly better one.
inline constexpr float kKeepBonus = 6.0f;
/// Spacing of the hiding places tried along the way the player wants to go. [Units: m]
inline constexpr float kAlongWaySpacing = 1.5f;
/// Rings round the player on which hiding places close by are tried. [Units: m]
inline constexpr std::array<float, 2> kNearRings{1.5f, 3.0f};
/// Search box (half sizes) for the mesh at a hiding place close by. [Units: m]
inline const Vec3 kNearSearch{0.8f, 1.0f, 0.8f};
/// A place close by is on the player's storey this close to his height. [Units: m]
inline constexpr float kSameStorey = 1.0f;
/// A place close by may take this much more walking than twice its ring's radius. [Units: m]
inline constexpr float kNearDetour = 2.0f;
/// Metres of straight line a storey's height costs (stairs are a long way round).
inline constexpr float kStairsFactor = 4.0f;
/// Hiding places tried closer than this to one tried already are much the same. [Units: m]
inline constexpr float kTriesApart = 3.0f;
/// Refuges are sought up to this far above or below the player (one storey). [Units: m]
inline constexpr float kRefugeStoreyGap = 3.5f;
/// Running from him, the place run to is chosen again this often. [Units: s]
inline constexpr double kFleeRethink = 0.5;
/// Rings round the player on which places to run to are tried. [Units: m]
inline constexpr std::array<float, 4> kFleeRings{4.0f, 7.0f, 10.0f, 14.0f};
/// Directions tried on each ring.
inline constexpr int kFleeDirections = 16;
/// A whole turn. [Units: rad]
inline constexpr float kFullTurn = 6.2831853f;
/// Search box (half sizes) for the mesh at a place to run to. [Units: m]
inline const Vec3 kFleeSearch{1.0f, 1.5f, 1.0f};
/// A way to run never passes closer to him than this (or than the player is now). [Units: m]
inline constexpr float kFleePastHim = 2.5f;
/// A place to run to: metres walked to it count against it this much... [Units: 1/m]
inline constexpr float kFleeLengthWeight = 0.4f;
/// ... each shut animated door on the way this much...
inline constexpr float kFleeDoorWeight = 4.0f;
/// ... and being out of his sight there counts this much for it (its distance from him counts 1/m).
inline constexpr float kFleeUnseenBonus = 6.0f;

/// The fair player's aim error: its random kick each frame (about 4° wander either way). [Units: degrees]
inline constexpr float kAimNoise = 1.2f;
/// The share of the fair player's aim error that settles back each frame.
inline constexpr float kAimSettle = 0.08f;

inline Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
inline float flatDistance(Vec3 a, Vec3 b) { return glm::length(flat(a - b)); }

inline bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

/// A door whose floor is at `doorFloor` stands on the storey of someone with feet at `feet`.
inline bool onFloorOf(Vec3 feet, Vec3 doorFloor) { return std::abs(feet.y - doorFloor.y) < 1.5f; }

} // namespace sneak::autopilot::tuning
