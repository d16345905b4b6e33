#pragma once
// A hinged door: swings about a vertical axis between its closed and open yaw, one move at a time.

#include "engine/core/Behaviour.h"
#include "engine/core/EnumWords.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"

namespace sneak {

class GameObject;
class TypeRegistry;

/// Which way the opening swing turns. Scene data names it ("Left") or gives its number (0).
enum class RotationSideType : int { Left = 0, Right = 1 };
/// Whether the door's pivot sits in its middle (it makes a hinge of its own) or on its hinge line.
enum class HingeKind : int { Centered = 0, CorrectlyPositioned = 1 };
/// End of the door at which a made hinge is placed.
enum class HingeSideType : int { Left = 0, Right = 1 };

template <> struct EnumWords<RotationSideType> {
    static constexpr EnumWord<RotationSideType> table[] = {{RotationSideType::Left, "Left"},
                                                           {RotationSideType::Right, "Right"}};
};
template <> struct EnumWords<HingeKind> {
    static constexpr EnumWord<HingeKind> table[] = {{HingeKind::Centered, "Centered"},
                                                    {HingeKind::CorrectlyPositioned, "CorrectlyPositioned"}};
};
template <> struct EnumWords<HingeSideType> {
    static constexpr EnumWord<HingeSideType> table[] = {{HingeSideType::Left, "Left"}, {HingeSideType::Right, "Right"}};
};

/// A door that swings to the other of its two yaw positions each time it is moved. A `Centered`
/// door makes an object named "hinge" at one of its ends when the scene starts, hangs itself under
/// it and from then on turns the hinge; a `CorrectlyPositioned` door turns about its own pivot.
/// The door tags its object "Door" so the aim detection offers it.
///
/// Only one move sequence of a door may run at a time: callers check `Running` before starting
/// the sequence that `Move()` returns.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Door : public Behaviour {
public:
    /// Registers "Door" with its settings.
    static void registerType(TypeRegistry& registry);

    /// The closed yaw is minus this angle; also given to the made hinge. [Units: degrees]
    float InitialAngle = 0.0f;
    /// Size of the opening swing. [Units: degrees]
    float RotationAngle = 90.0f;
    /// Direction of the opening swing.
    RotationSideType RotationSide = RotationSideType::Left;
    /// Moves per second; one move lasts 1 / Speed.
    float Speed = 3.0f;
    /// Moves the door makes in all; 0 means no limit.
    int TimesMoveable = 0;
    /// Whether the door makes a hinge of its own.
    HingeKind HingeType = HingeKind::Centered;
    /// End at which the made hinge sits (Centered doors only).
    HingeSideType HingePosition = HingeSideType::Left;
    /// Place a small coloured cube at the made hinge (Centered doors only).
    bool VisualizeHinge = false;
    /// Colour of that cube.
    Color HingeColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    /// A move sequence of this door is under way. Only the sequence sets and clears it.
    bool Running = false;

    /// A fresh move sequence for this door, not yet started: the caller starts it (its first pass
    /// runs inside that call, each further pass one frame later). Does not look at `Running`.
    Sequence Move();

    /// Tags the object, remembers its rotation and, for a Centered door, builds the hinge.
    void start() override;

    /// Completed moves (counted only while TimesMoveable is not 0).
    int timesMoved() const { return TimesMoved; }
    /// The made "hinge" object, or nullptr.
    GameObject* hinge() const { return Hinge.get(); }

private:
    /// Speed, or the default 3 (warned about once) when Speed is not greater than 0.
    float effectiveSpeed();

    int TimesMoved = 0;
    Quat OpenRotation = identityQuat();
    Quat ClosedRotation = identityQuat();
    int MoveTarget = 0;
    Ref<GameObject> Hinge;
    Quat InitialRotation = identityQuat();
    bool m_warnedSpeed = false;
};

} // namespace sneak
