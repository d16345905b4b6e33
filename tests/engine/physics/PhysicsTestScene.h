#pragma once
// Small scenes built in code for the physics tests: a floor, boxes, controllers, recorders.

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

namespace sneak::testing {

/// A static box of `size` centred at `position`.
inline GameObject& addBox(Scene& scene, const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
                          GameObject* parent = nullptr) {
    GameObject& o = scene.createObject(name, parent);
    o.transform().setPosition(position);
    auto& box = o.addComponent<BoxCollider>();
    box.setSize(size);
    box.setTrigger(trigger);
    return o;
}

/// The 40 × 40 floor with its top at y = 0.
inline GameObject& addFloor(Scene& scene) { return addBox(scene, "Floor", {0, -0.5f, 0}, {40, 1, 40}); }

/// Writes every trigger and controller report it gets, as "enter X", "exit X", "hit X".
class ReportLog : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<CollisionFlags> flagsSeenInHits;
    void onTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name()); }
    void onControllerColliderHit(const ControllerColliderHit& hit) override {
        events.push_back("hit " + hit.collider->gameObject().name());
        flagsSeenInHits.push_back(hit.controller->collisionFlags());
    }
    int count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
};

/// Moves its controller by `velocity` every fixed step, with gravity when `gravity` is set, and
/// keeps the flags of each move.
class ControllerDriver : public Behaviour {
public:
    Vec3 velocity{0.0f};
    bool gravity = true;
    float fallSpeed = 0.0f;
    CollisionFlags lastFlags = CollisionFlags::None;
    void fixedUpdate() override {
        auto* cc = getComponent<CharacterController>();
        float dt = time().deltaTime;
        fallSpeed = cc->isGrounded() ? 1.0f : fallSpeed + 9.81f * dt;
        Vec3 d = velocity * dt;
        if (gravity) d.y -= fallSpeed * dt;
        lastFlags = cc->move(d);
    }
};

/// A player-sized controller (radius 0.5, height 2) standing with its feet at `feet`.
inline GameObject& addController(Scene& scene, Vec3 feet, const std::string& name = "Player") {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(feet + Vec3(0, 1.0f + 0.08f, 0));
    o.addComponent<CharacterController>();
    return o;
}

} // namespace sneak::testing
