#pragma once
// The autopilot's numbers and small helpers, shared by its source files (Autopilot.cpp: the run
// and its decisions; AutopilotWays.cpp: ways and doors; AutopilotHiding.cpp: hiding).

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cmath>

namespace sneak::autopilot::tuning {

/// The level is left to settle (controllers land, doors make their hinges) before the first step.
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
/// A place to wait in must stay out of his sight at least this long once the player is there:
/// time enough to get to another one (a door on the way included) when he comes on. [Units: s]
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
/// Distance from an animated door's plane at which the player stops to press the door button; the
/// panel (0.9 m) swings clear of him there. [Units: m]
inline constexpr float kDoorStandOff = 1.35f;
/// The open animation of an animated door. [Units: s]
inline constexpr double kDoorOpenTime = 1.1;
/// Where the player stands to push a hinged door, from its plane. [Units: m]
inline constexpr float kHingedStandOff = 1.4f;
/// Time to walk the last bit into a pick-up before the way is planned again. [Units: s]
inline constexpr double kStraightInTime = 2.0;
/// No progress for this long while walking is being stuck. [Units: s]
inline constexpr double kStuckTime = 1.5;

/// The fair player's aim error: its kick each frame, and the share of it that settles back each
/// frame (about 4° wander either way). [Units: degrees]
inline constexpr float kAimNoise = 1.2f;
inline constexpr float kAimSettle = 0.08f;

inline Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
inline float flatDistance(Vec3 a, Vec3 b) { return glm::length(flat(a - b)); }

inline bool shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

/// A door whose floor is at `doorFloor` stands on the storey of someone with feet at `feet`.
inline bool onFloorOf(Vec3 feet, Vec3 doorFloor) { return std::abs(feet.y - doorFloor.y) < 1.5f; }

} // namespace sneak::autopilot::tuning
