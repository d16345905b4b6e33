/*
 * Registers a small component type with the engine's type registry and loads one-object scenes
 * from JSON to check how settings are read and refused. The fixture's constructor does the
 * registration, which has to come before a load can recognise the type. Tests then pass a
 * component's JSON to the fixture and compare either the loaded values or the full error sentence.
 * Limits are also tested directly, without an engine.
 */
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace sneak;

namespace {

struct Look {
    float size = 1.0f;
    std::string colour = "grey";
};

struct Span {
    float low = 0.0f;
    float high = 1.0f;
};

// A component whose settings sit in a struct of their own, as the renderer's do, and a nested
// block with a check across its fields, as the player's look has.
class Shape : public Behaviour {
public:
    Look settings;
    Span span;
    int count = 0;
};

struct SettingsShapeTest : ::testing::Test {
    Engine engine;
    // Uses both ways to register a struct member: fieldsOf puts the struct's fields beside the
    // component's own, while nested gives them a block with its own key. In scene data the first
    // is "size": 3 and the second is "span": {"low": 1}.
    SettingsShapeTest() {
        engine.registry()
            .add<Shape>("Shape")
            .field("count", &Shape::count, Limit::atLeast(0).atMost(9))
            .fieldsOf(&Shape::settings,
                      [](StructBuilder<Look>& b) { b.field("size", &Look::size).field("colour", &Look::colour); })
            .nested("span", &Shape::span, [](StructBuilder<Span>& b) {
                b.field("low", &Span::low)
                    .field("high", &Span::high)
                    .validate("low at most high", [](const Span& s, Validation& v) {
                        // Equal ends pass. The error names only the inner field; the load's
                        // message shows it with the block in front, as span.low.
                        if (s.low > s.high) v.error("low", "must not exceed high");
                    });
            });
    }
    // Wraps the component in a scene with one object, so errors begin with the same scene, object
    // and id. The component text is pasted in as it is and must be a complete JSON object.
    LoadResult load(const std::string& component) {
        return engine.loadSceneFromJson(R"({"objects": [{"id": "a", "name": "A", "components": [)" + component + "]}]}",
                                        "Fixture");
    }
    // Call only after a successful load, as both lookups are dereferenced directly.
    const Shape& shape() { return *engine.activeScene().find("A")->getComponent<Shape>(); }
};

} // namespace

TEST_F(SettingsShapeTest, StructSettingsAreWrittenFlatBesideTheType) {
    LoadResult r = load(R"({"type": "Shape", "count": 2, "size": 3, "colour": "red"})");
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(shape().count, 2);
    EXPECT_FLOAT_EQ(shape().settings.size, 3.0f);
    EXPECT_EQ(shape().settings.colour, "red");
    // One spelling: the struct's name is not a block of its own in scene data.
    struct Row {
        const char* component;
        const char* field;
    } rows[] = {
        {R"({"type": "Shape", "sise": 3})", "sise"},
        {R"({"type": "Shape", "settings": {"size": 3}})", "settings"},
    };
    for (const Row& row : rows) {
        r = load(row.component);
        ASSERT_FALSE(r.ok()) << row.component;
        EXPECT_EQ(r.message(), std::string("Fixture: object 'A' (id 'a'), component 'Shape', field '") + row.field +
                                   "': unknown setting of Shape");
    }
}

TEST_F(SettingsShapeTest, ABlocksCheckAcrossItsFieldsFailsTheLoadNamingTheFieldInTheBlock) {
    LoadResult r = load(R"({"type": "Shape", "span": {"low": 2, "high": 1}})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "Fixture: object 'A' (id 'a'), component 'Shape', field 'span.low': must not exceed high");
    // Equal values are the edge of the rule and must load.
    EXPECT_TRUE(load(R"({"type": "Shape", "span": {"low": 1, "high": 1}})").ok());
    const FieldDesc* span = engine.registry().find("Shape")->findField("span");
    // The check is kept with the description of the span field, where its rule text can be read
    // without loading a scene.
    ASSERT_EQ(span->nestedChecks.size(), 1u);
    EXPECT_EQ(span->nestedChecks[0].rule, "low at most high");
}

TEST_F(SettingsShapeTest, ANumberOutsideItsLimitFailsTheLoadWithTheLimitsSentence) {
    // The values lie one step outside each end of the range 0 to 9, and both give the same
    // sentence apart from the number.
    struct Row {
        const char* count;
        const char* message;
    } rows[] = {
        {"-1", "must be 0 or more and at most 9 (got -1)"},
        {"10", "must be 0 or more and at most 9 (got 10)"},
    };
    for (const Row& row : rows) {
        LoadResult r = load(std::string(R"({"type": "Shape", "count": )") + row.count + "}");
        ASSERT_FALSE(r.ok()) << row.count;
        EXPECT_EQ(r.message(),
                  std::string("Fixture: object 'A' (id 'a'), component 'Shape', field 'count': ") + row.message);
    }
    EXPECT_TRUE(load(R"({"type": "Shape", "count": 9})").ok());
}

TEST(LimitTest, SentencesNameTheBoundsAndTheValue) {
    EXPECT_EQ(Limit::above(0).sentence(-0.5), "must be greater than 0 (got -0.5)");
    // With two bounds the sentence states both, even though 3 breaks only the upper one.
    EXPECT_EQ(Limit::atLeast(1).below(2.5).sentence(3), "must be 1 or more and less than 2.5 (got 3)");
    // The bound itself is refused by above and accepted by atLeast.
    EXPECT_FALSE(Limit::above(0).allows(0));
    EXPECT_TRUE(Limit::atLeast(0).allows(0));
    // Infinity is refused even though this limit has no upper bound.
    EXPECT_FALSE(Limit::atLeast(0).allows(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Limit::none().bounded());
}
