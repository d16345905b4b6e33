/*
 * Checks mesh and light components from scene data to what the renderer reads. Scenes loaded from
 * JSON must fill the settings structs or fail with a message that helps the author, and the
 * RenderWorld service must list just the components that are shown and enabled as objects are
 * switched, destroyed and reloaded. The last test builds its object in code and follows a shape's
 * offset and size through the object's transform.
 */
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

TEST(MeshRendererTest, SettingsLoadFromSceneDataByWordOrNumber) {
    SceneFixture f;
    // A's mesh word is capitalised and its pattern word is not, and both must be understood. B
    // gives the enum values as numbers: counting from box = 0, mesh 4 is the cylinder.
    ASSERT_TRUE(f.loadJson(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "MeshRenderer",
            "mesh": "Capsule", "color": [0.1, 0.2, 0.3], "pattern": "planks", "patternScale": 0.25,
            "patternContrast": 0.5, "emission": 0.2, "castShadows": false, "offset": [0, 1, 0], "size": [1, 2, 3]}]},
        {"id": "b", "name": "B", "components": [{"type": "MeshRenderer", "mesh": 4, "pattern": 3}]},
        {"id": "c", "name": "C", "components": [{"type": "Light", "kind": "directional", "intensity": 2}]}
    ]})"));
    const MeshRendererSettings& a = f.find("A")->getComponent<MeshRenderer>()->settings;
    EXPECT_EQ(a.mesh, MeshKind::Capsule);
    EXPECT_EQ(a.pattern, SurfacePattern::Planks);
    // The scene gives three numbers; the alpha is filled in as 1.
    EXPECT_EQ(a.color, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(a.patternScale, 0.25f);
    EXPECT_FLOAT_EQ(a.emission, 0.2f);
    EXPECT_FALSE(a.castShadows);
    EXPECT_EQ(a.size, Vec3(1, 2, 3));
    const MeshRendererSettings& b = f.find("B")->getComponent<MeshRenderer>()->settings;
    EXPECT_EQ(b.mesh, MeshKind::Cylinder);
    EXPECT_EQ(b.pattern, SurfacePattern::Tiles);
    const LightSettings& c = f.find("C")->getComponent<Light>()->settings;
    EXPECT_EQ(c.kind, LightKind::Directional);
    EXPECT_FLOAT_EQ(c.intensity, 2.0f);
}

TEST(MeshRendererTest, BadSettingsFailTheLoadNamingTheField) {
    struct Case {
        const char* component;
        // Only a part of the message is compared, so the rest of its wording can change freely.
        const char* expectedPart;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "cube"})",
         "unknown value 'cube' (expected one of box, plane, sphere, capsule, cylinder, wedge, hip)"},
        {R"({"type": "MeshRenderer", "pattern": 9})", "value 9 is out of range"},
        {R"({"type": "MeshRenderer", "size": [1, 0, 1]})", "field 'size'"},
        {R"({"type": "MeshRenderer", "patternScale": 0})", "field 'patternScale'"},
        {R"({"type": "Light", "range": -1})", "field 'range'"},
        {R"({"type": "Light", "kind": "spot"})", "unknown value 'spot'"},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine, so nothing left by one failed load can affect the next.
        SceneFixture f;
        std::string scene =
            std::string(R"({"objects": [{"id": "x", "name": "Lamp", "components": [)") + c.component + "]}]}";
        LoadResult r = f.engine().loadSceneFromJson(scene, "Bad");
        ASSERT_FALSE(r.ok()) << c.component;
        EXPECT_NE(r.message().find(c.expectedPart), std::string::npos) << r.message();
        // The object is called Lamp in every case, so this shows that the message says which
        // object is at fault.
        EXPECT_NE(r.message().find("Lamp"), std::string::npos) << r.message();
    }
}

TEST(MeshRendererTest, OnlyShownAndEnabledShapesAndLightsAreListed) {
    SceneFixture f;
    ASSERT_TRUE(f.loadJson(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "MeshRenderer"}, {"type": "Light"}]},
        {"id": "b", "name": "B", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"id": "c", "name": "C", "components": [{"type": "MeshRenderer"}]}
    ]})"));
    RenderWorld& world = *f.engine().service<RenderWorld>();
    // B is inactive from the start, which leaves the shapes of A and C, and A's light.
    EXPECT_EQ(world.renderers().size(), 2u);
    EXPECT_EQ(world.lights().size(), 1u);

    // The stamp is compared only for being different, so the test does not depend on how it
    // counts.
    uint64_t stamp = world.membershipStamp();
    f.find("A")->setActive(false);
    EXPECT_EQ(world.renderers().size(), 1u);
    EXPECT_EQ(world.lights().size(), 0u);
    EXPECT_NE(world.membershipStamp(), stamp);
    f.find("B")->setActive(true);
    f.find("C")->getComponent<MeshRenderer>()->setEnabled(false);
    // A is inactive and C's shape is disabled, so B alone is left. The size is asserted because
    // the next line reads the first element.
    ASSERT_EQ(world.renderers().size(), 1u);
    EXPECT_EQ(&world.renderers()[0]->gameObject(), f.find("B"));

    // The list is read only after a step, so B need not vanish the moment destroy() is called.
    f.engine().destroy(f.find("B"));
    f.step();
    EXPECT_TRUE(world.renderers().empty());
    // A reload drops everything of the old scene.
    f.find("C")->getComponent<MeshRenderer>()->setEnabled(true);
    // C is listed again before the reload; with an already empty list, the last check would prove
    // nothing.
    EXPECT_EQ(world.renderers().size(), 1u);
    ASSERT_TRUE(f.loadJson(R"({"objects": []})"));
    EXPECT_TRUE(world.renderers().empty());
}

TEST(MeshRendererTest, ShapeSitsAtItsOffsetAndSizeInsideTheObject) {
    SceneFixture f;
    GameObject& o = f.scene().createObject("Thing");
    o.transform().setPosition({10, 0, 0});
    o.transform().setEulerAngles({0, 90, 0});
    o.transform().setLocalScale({2, 2, 2});
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.settings.offset = {0, 0, 1};
    r.settings.size = {1, 3, 1};
    f.step();
    Mat4 m = r.shapeToWorld();
    // Local +z (the offset) turns to world +x under a yaw of 90°, scaled by 2.
    Vec3 centre = Vec3(m * Vec4(0, 0, 0, 1));
    // The offset of 1 doubles with the object's scale and is added to its position: 10 + 1 × 2 =
    // 12.
    EXPECT_NEAR(centre.x, 12.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-4f);
    // The top of the unit box is 0.5 × 3 × 2 = 3 m up.
    EXPECT_NEAR((m * Vec4(0, 0.5f, 0, 1)).y, 3.0f, 1e-4f);
    // Both are filled in by worldBounds() through its arguments; radius holds no value until then.
    Vec3 c;
    float radius;
    r.worldBounds(c, radius);
    EXPECT_NEAR(glm::distance(c, centre), 0.0f, 1e-4f);
    // The half height is 3, so a smaller sphere would cut off the shape's top; a looser one still
    // passes.
    EXPECT_GE(radius, 3.0f);
}

} // namespace
} // namespace sneak
