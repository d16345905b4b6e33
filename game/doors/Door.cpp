#include "game/doors/Door.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <utility>

namespace sneak {

namespace {

constexpr float kDefaultSpeed = 3.0f;
/// Two rotations whose dot product passes this are taken as the same position.
constexpr float kSamePositionDot = 0.999999f;

Quat yaw(float degrees) { return fromEuler(0.0f, degrees, 0.0f); }

/// Sets the door's Running flag for the life of one move sequence. A sequence can end early
/// (its owner disabled or destroyed mid-swing); clearing the flag then keeps the door movable.
class RunningFlag {
public:
    explicit RunningFlag(Ref<Door> door) : m_door(std::move(door)) {
        if (m_door) m_door->Running = true;
    }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
    ~RunningFlag() {
        if (m_door) m_door->Running = false;
    }

private:
    Ref<Door> m_door;
};

} // namespace

void Door::start() {
    gameObject().setTag("Door");
    Transform& door = transform();
    InitialRotation = door.rotation();
    if (HingeType == HingeKind::CorrectlyPositioned) return;

    GameObject& hingeObject = scene().createObject("hinge");
    Hinge.reset(&hingeObject);

    float worldYaw = door.eulerAngles().y * kDegToRad;
    float c = std::cos(worldYaw);
    float s = std::sin(worldYaw);
    Vec3 p = door.position();
    Vec3 localEuler = door.localEulerAngles();
    Vec3 scale = door.localScale();
    float hx = 0.5f * scale.x;
    float hz = 0.5f * scale.z;

    // The hinge goes on the door's long horizontal edge: its local x when it is wider along x,
    // otherwise its local z.
    bool left = HingePosition == HingeSideType::Left;
    Vec3 hingePoint;
    if (scale.x > scale.z)
        hingePoint = left ? Vec3(p.x - c * hx, p.y, p.z + s * hx) : Vec3(p.x + c * hx, p.y, p.z - s * hx);
    else
        hingePoint = left ? Vec3(p.x + s * hz, p.y, p.z + c * hz) : Vec3(p.x - s * hz, p.y, p.z - c * hz);

    Transform& hingeTransform = hingeObject.transform();
    hingeTransform.setPosition(hingePoint);
    door.setParent(&hingeTransform, true);
    hingeTransform.setLocalEulerAngles(Vec3(localEuler.x, -InitialAngle, localEuler.z));

    if (VisualizeHinge) {
        // A marker only: it blocks nothing, so it has no collider.
        GameObject& cube = scene().createObject("Cube");
        cube.transform().setPosition(hingePoint);
        cube.transform().setLocalScale(Vec3(0.25f));
        auto& mesh = cube.addComponent<MeshRenderer>();
        mesh.settings.mesh = MeshKind::Box;
        mesh.settings.color = HingeColor;
    }
}

float Door::effectiveSpeed() {
    if (Speed > 0.0f) return Speed;
    if (!m_warnedSpeed) {
        m_warnedSpeed = true;
        logWarning("Door '{}': Speed {} is not greater than 0; moving at {} instead", gameObject().path(), Speed,
                   kDefaultSpeed);
    }
    return kDefaultSpeed;
}

Sequence Door::Move() {
    // The sequence belongs to its caller, so the door (or its hinge) may go away mid-move: hold
    // both by handles and stop when either is gone.
    Ref<Door> self(this);
    RunningFlag running(self);
    float (*rotationcurve)(float) = easeInOut;
    float TimeProgression = 0.0f;
    Ref<GameObject> t(&gameObject());

    ClosedRotation = yaw(-InitialAngle);
    OpenRotation =
        RotationSide == RotationSideType::Left ? yaw(-InitialAngle - RotationAngle) : yaw(RotationAngle - InitialAngle);
    if (HingeType != HingeKind::CorrectlyPositioned) {
        t = Hinge;
        InitialRotation = identityQuat();
    }
    if (!t) co_return;

    if (TimesMoveable != 0 && TimesMoved >= TimesMoveable) co_return;

    // A door already standing at its target heads for the other position instead.
    Quat target = MoveTarget == 1 ? ClosedRotation : OpenRotation;
    if (dot(t->transform().rotation(), target * InitialRotation) > kSamePositionDot) MoveTarget = 1 - MoveTarget;
    Quat FinalRotation = (MoveTarget == 1 ? ClosedRotation : OpenRotation) * InitialRotation;

    // Each pass eases from where the door stands now, so the last pass (x = 1) lands exactly.
    float duration = 1.0f / effectiveSpeed();
    while (TimeProgression <= duration) {
        TimeProgression += time().deltaTime;
        float x = glm::clamp(TimeProgression / duration, 0.0f, 1.0f);
        float k = rotationcurve(x);
        Transform& turned = t->transform();
        turned.setRotation(nlerp(turned.rotation(), FinalRotation, k));
        co_await nextFrame();
        if (!self || !t) co_return;
    }
    if (TimesMoveable != 0) ++TimesMoved;
}

void Door::registerType(TypeRegistry& registry) {
    registry.add<Door>("Door")
        .field("InitialAngle", &Door::InitialAngle)
        .field("RotationAngle", &Door::RotationAngle)
        .field("RotationSide", &Door::RotationSide)
        // A move lasts 1 / Speed: at 0 or below it would never end.
        .field("Speed", &Door::Speed, Limit::above(0).in("1/s"))
        .field("TimesMoveable", &Door::TimesMoveable, Limit::atLeast(0))
        .field("HingeType", &Door::HingeType)
        .field("HingePosition", &Door::HingePosition)
        .field("VisualizeHinge", &Door::VisualizeHinge)
        .field("HingeColor", &Door::HingeColor);
}

} // namespace sneak
