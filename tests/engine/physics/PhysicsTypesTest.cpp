/*
 * Loads scenes from JSON text to check how physics settings are read and refused. One test puts a
 * single bad component into an otherwise plain scene and looks for the faulty field in the error
 * text. The other loads good world settings first and then feeds bad ones to the same engine, so
 * it can also check that a failed load changes nothing.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace sneak::testing {
namespace {

TEST(PhysicsTypesTest, BadColliderSettingsFailTheLoadNamingTheField) {
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        // A box without volume.
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "object 'Thing' (id 'thing'), component 'BoxCollider', field "
                                                          "'size': every value must be greater than 0 (got 0)"},
        // A negative radius.
        {R"({"type": "SphereCollider", "radius": -0.5})",
         "component 'SphereCollider', field 'radius': must be greater than 0 (got -0.5)"},
        {R"({"type": "CapsuleCollider", "direction": 3})",
         "field 'direction': must be 0 or more and at most 2 (got 3)"},
        {R"({"type": "Rigidbody", "mass": 0})", "component 'Rigidbody', field 'mass': must be greater than 0"},
        {R"({"type": "CharacterController", "slopeLimit": 120})",
         "field 'slopeLimit': must be 0 or more and at most 90 (got 120)"},
        // A setting of the wrong kind is the loader's error, with the field named too.
        {R"({"type": "BoxCollider", "isTrigger": 1})", "field 'isTrigger'"},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        // The id and the name differ in case, which lets the first row check that the message
        // prints each in its own place.
        std::string text =
            std::string(R"({"objects": [{"id": "thing", "name": "Thing", "components": [)") + c.component + "]}]}";
        LoadResult r = f.engine().loadSceneFromJson(text, "Bad");
        ASSERT_FALSE(r.ok()) << c.component;
        // The expected text may stand anywhere in the message, so a row can give just the part it
        // cares about, such as the field and its range.
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
}

TEST(PhysicsTypesTest, SceneSettingsAreReadAndAWrongOneFailsTheLoadNamingIt) {
    SceneFixture f;
    ASSERT_TRUE(f.loadJson(R"({"settings": {"physics": {"queriesHitTriggers": true, "gravity": [0, -5, 0]}},
                               "objects": []})"));
    // This reference is kept across the failing loads below, so the last check reads the same
    // world that took gravity -5 here.
    auto& physics = *f.engine().service<PhysicsWorld>();
    EXPECT_TRUE(physics.queriesHitTriggers());
    EXPECT_EQ(physics.gravity(), Vec3(0, -5, 0));

    struct Row {
        const char* settings;
        const char* message;
    } rows[] = {
        {R"({"queriesHitTriggers": "yes"})",
         "Bad: settings 'physics', field 'queriesHitTriggers': expected true or false, got a string"},
        {R"({"solverIterations": 0})", "Bad: settings 'physics', field 'solverIterations': must be 1 or more"},
        {R"({"gravty": [0, -1, 0]})", "Bad: settings 'physics', field 'gravty': unknown setting"},
    };
    for (const Row& row : rows) {
        LoadResult r = f.engine().loadSceneFromJson(
            std::string(R"({"settings": {"physics": )") + row.settings + R"(}, "objects": []})", "Bad");
        ASSERT_FALSE(r.ok()) << row.settings;
        // rfind with position 0 can match at the start alone, so the message has to begin with the
        // scene name "Bad", unlike the looser search in the test above.
        EXPECT_EQ(r.message().rfind(row.message, 0), 0u) << r.message();
    }
    // The scene that failed to load left the world as it was.
    EXPECT_EQ(physics.gravity(), Vec3(0, -5, 0));
}

} // namespace
} // namespace sneak::testing
