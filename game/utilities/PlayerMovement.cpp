/*
 * Walks a rigid body by velocity changes worked out in its own frame, and turns mouse movement
 * into yaw and pitch. PlayerMovement notes a jump press in the frame update and uses it up in the
 * physics step, which also tests the ground, rights the body and applies gravity. FreeLook sets
 * its rotations anew from running totals and the angles captured in start(). The two components do
 * not refer to each other; both read the engine's Input service and do nothing without it.
 */
#include "game/utilities/PlayerMovement.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace sneak::rig {
namespace {
// Lengths up to 0.00001 give a zero vector instead of a division by almost nothing, so zero
// gravity or a view axis parallel to the body's up axis yields no direction rather than NaN.
Vec3 normalizedOrZeroStrict(Vec3 v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : Vec3(0.0f);
}
} // namespace

Rigidbody* PlayerMovement::body() const { return gameObject().getComponent<Rigidbody>(); }

void PlayerMovement::start() {
    m_input = engine().service<Input>();
    m_physics = engine().service<PhysicsWorld>();
    if (Rigidbody* rb = body()) {
        // fixedUpdate() sets the rotation and adds Gravity itself, so the solver must not tip the
        // body and built-in gravity would count a second time.
        rb->setFreezeRotation(true);
        rb->setUseGravity(false);
    }
}

void PlayerMovement::update() {
    // Held until a physics step clears it, because a frame can pass without a step and
    // getButtonDown() would no longer report the press in the next one.
    if (!JumpRequested && m_input) JumpRequested = m_input->getButtonDown("Jump");
}

void PlayerMovement::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb || !m_input) return;
    Transform& t = transform();

    Vec3 down = normalizedOrZeroStrict(Gravity);
    // The ray starts at the object's origin, so its length has to cover the distance from there to
    // the floor. Without a physics service the body counts as airborne.
    bool grounded = m_physics && m_physics->raycast(t.position(), down, GroundCheckLength).has_value();

    // Gravity crossed with the body's right axis gives a level forward direction, so the turn
    // removes tilt but keeps the heading: (0, -9.81, 0) x (1, 0, 0) = (0, 0, 9.81).
    Quat target = lookRotation(glm::cross(Gravity, t.right()), -Gravity);
    rb->setRotation(nlerp(rb->rotation(), target, TurnSmoothing));

    Vec3 up = t.up();
    Vec3 viewRight = ViewTransform ? ViewTransform->transform().right() : t.right();
    Vec3 viewForward = ViewTransform ? ViewTransform->transform().forward() : t.forward();
    // Crossing with the body's up axis and normalizing takes the view's pitch out, so looking up
    // or down does not slow the walk.
    Vec3 forward = normalizedOrZeroStrict(glm::cross(viewRight, up));
    Vec3 right = normalizedOrZeroStrict(glm::cross(up, viewForward));

    Vec3 targetVelocity = MoveSpeed * (forward * m_input->getAxis("Vertical") + right * m_input->getAxis("Horizontal"));
    Quat toLocal = glm::inverse(t.rotation());
    Vec3 localTarget = toLocal * targetVelocity;
    Vec3 localVelocity = toLocal * rb->velocity();
    Vec3 change = localTarget - localVelocity;

    float limit = grounded ? GroundVelocityChange : AirVelocityChange;
    float length = glm::length(change);
    // The vertical part counts towards the limit, but only x and z are scaled.
    if (length > limit) {
        // With a limit of 1 and a change of (3, 4, 0) the length is 5 and x becomes 0.6, so a fast
        // fall also weakens the steering.
        change.x *= limit / length;
        change.z *= limit / length;
    }
    // Subtracting the present vertical speed makes the jump end at JumpSpeed itself: at -1 with a
    // JumpSpeed of 5 the change is 6.
    float vertical = (grounded && JumpRequested) ? JumpSpeed - localVelocity.y : 0.0f;

    rb->addForce(t.rotation() * Vec3(change.x, vertical, change.z), ForceMode::VelocityChange);
    // Multiplied by the mass because a force is divided by it again; heavy and light bodies fall
    // alike.
    rb->addForce(Gravity * rb->mass(), ForceMode::Force);
    // Cleared in the air too, so a press made there is dropped and does not fire on landing.
    JumpRequested = false;
}

void PlayerMovement::registerType(TypeRegistry& registry) {
    registry.add<PlayerMovement>("PlayerMovement")
        .field("ViewTransform", &PlayerMovement::ViewTransform)
        .field("Gravity", &PlayerMovement::Gravity, Limit::unitOnly("m/s²"))
        .field("TurnSmoothing", &PlayerMovement::TurnSmoothing, Limit::atLeast(0).atMost(1))
        .field("MoveSpeed", &PlayerMovement::MoveSpeed, Limit::unitOnly("m/s"))
        .field("GroundVelocityChange", &PlayerMovement::GroundVelocityChange, Limit::unitOnly("m/s"))
        .field("AirVelocityChange", &PlayerMovement::AirVelocityChange, Limit::unitOnly("m/s"))
        .field("JumpSpeed", &PlayerMovement::JumpSpeed, Limit::unitOnly("m/s"))
        .field("GroundCheckLength", &PlayerMovement::GroundCheckLength, Limit::unitOnly("m"))
        .validate([](PlayerMovement& p, Validation& v) {
            if (!p.ViewTransform) v.error("ViewTransform", "the walker needs a view to walk by");
            if (!p.gameObject().getComponent<Rigidbody>()) v.error("", "the walker's object needs a Rigidbody");
        });
}

// --- free look ----------------------------------------------------------------------------------

void FreeLook::start() {
    m_input = engine().service<Input>();
    Vec3 e = transform().localEulerAngles();
    // Just x and y are kept; update() rebuilds the base with z at 0, so a roll set in the scene is
    // lost.
    BaseViewAngles = {e.x, e.y};
    if (Body) {
        Vec3 b = Body->transform().localEulerAngles();
        BaseBodyAngles = {b.x, b.y};
    }
}

void FreeLook::update() {
    if (!m_input) return;
    Quat viewBase = fromEuler(BaseViewAngles.x, BaseViewAngles.y, 0.0f);
    Quat bodyBase = fromEuler(BaseBodyAngles.x, BaseBodyAngles.y, 0.0f);

    Vec2 input{m_input->getAxisRaw("Mouse X"), m_input->getAxisRaw("Mouse Y")};
    input *= LookSensitivity * LookSmoothing;
    for (int i = 0; i < 2; ++i) {
        // A smoothing of 0 gives t = 1/0 = inf, limited to 1; a negative one freezes the axis.
        float t = 1.0f / LookSmoothing[i];
        t = std::min(t, 1.0f);
        if (t < 0.0f || std::isnan(t)) t = 0.0f;
        // With a smoothing of 2 and a raw input of 1 at sensitivity 2, the scaled input is 4 and t
        // is 0.5: the smoothed value reaches 2 in the first frame and 3 in the second.
        LookSmoothed[i] += (input[i] - LookSmoothed[i]) * t;
    }
    LookTotal += LookSmoothed;
    // Half the range lies on either side of the start: a limit of 90 allows -45 to 45.
    if (LookLimits.x < 360.0f) LookTotal.x = std::clamp(LookTotal.x, -LookLimits.x * 0.5f, LookLimits.x * 0.5f);

    // The pitch applied this frame is the sum before its clamp, so a frame pushing against the
    // limit overshoots by its own input.
    Transform& t = transform();
    t.setLocalRotation(angleAxis(-LookTotal.y, viewBase * vec3::right));
    if (LookLimits.y < 360.0f) LookTotal.y = std::clamp(LookTotal.y, -LookLimits.y * 0.5f, LookLimits.y * 0.5f);
    // Multiplied on the right, the base rotation applies first and the look turns the result.
    t.setLocalRotation(t.localRotation() * viewBase);

    if (Body) {
        Transform& b = Body->transform();
        b.setLocalRotation(angleAxis(LookTotal.x, b.up()));
        b.setLocalRotation(b.localRotation() * bodyBase);
    } else {
        // The yaw is multiplied on the right, in the view's own frame, so world up is brought into
        // that frame first. The view then turns about the vertical whatever its pitch.
        Vec3 localUp = glm::inverse(t.rotation()) * vec3::up;
        t.setLocalRotation(t.localRotation() * angleAxis(LookTotal.x, localUp));
    }
}

void FreeLook::registerType(TypeRegistry& registry) {
    registry.add<FreeLook>("MouseLook")
        .field("LookSensitivity", &FreeLook::LookSensitivity)
        .field("LookSmoothing", &FreeLook::LookSmoothing)
        .field("LookLimits", &FreeLook::LookLimits, Limit::unitOnly("degrees"))
        .field("Body", &FreeLook::Body);
}

} // namespace sneak::rig
