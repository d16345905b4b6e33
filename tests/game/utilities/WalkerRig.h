#pragma once
// The rig's walker for its tests: a floor, and on it a capsule with a rigid body, the
// PlayerMovement behaviour and a view 0.6 m above its pivot.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/utilities/PlayerMovement.h"
#include "tests/support/SceneFixture.h"

namespace sneak::testing {

struct WalkerRig {
    GameObject* walker = nullptr;
    Rigidbody* body = nullptr;
    rig::PlayerMovement* move = nullptr;
};

/// One physics step per frame from now on; a floor `floorSide` metres across, the walker standing
/// `height` above it with its view turned `viewYaw` degrees to the right; then one frame.
inline WalkerRig buildWalker(SceneFixture& fx, float height, float floorSide, float viewYaw = 0.0f) {
    fx.frameTime = 0.02f;
    Scene& s = fx.scene();
    GameObject& floor = s.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({floorSide, 1, floorSide});
    WalkerRig rig;
    rig.walker = &s.createObject("Walker");
    rig.walker->transform().setPosition({0, 1.0f + height, 0});
    auto& capsule = rig.walker->addComponent<CapsuleCollider>();
    capsule.setRadius(0.5f);
    capsule.setHeight(2.0f);
    rig.body = &rig.walker->addComponent<Rigidbody>();
    GameObject& view = s.createObject("View", rig.walker);
    view.transform().setLocalPosition({0, 0.6f, 0});
    if (viewYaw != 0.0f) view.transform().setLocalRotation(fromEuler(0.0f, viewYaw, 0.0f));
    rig.move = &rig.walker->addComponent<rig::PlayerMovement>();
    rig.move->ViewTransform.reset(&view);
    fx.step();
    return rig;
}

} // namespace sneak::testing
