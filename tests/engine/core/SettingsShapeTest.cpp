#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace sneak;

namespace {

struct Look {
    float size = 1.0f;
    std::string colour = "grey";
};

// A component whose settings sit in a block of their own, as the renderer's do.
class Shape : public Behaviour {
public:
    Look settings;
    int count = 0;
};

struct SettingsShapeTest : ::testing::Test {
    Engine engine;
    SettingsShapeTest() {
        engine.registry()
            .add<Shape>("Shape")
            .field("count", &Shape::count, Limit::atLeast(0).atMost(9))
            .nested("settings", &Shape::settings,
                    [](StructBuilder<Look>& b) { b.field("size", &Look::size).field("colour", &Look::colour); });
    }
    LoadResult load(const std::string& component) {
        return engine.loadSceneFromJson(R"({"objects": [{"id": "a", "name": "A", "components": [)" + component + "]}]}",
                                        "Fixture");
    }
    const Shape& shape() { return *engine.activeScene().find("A")->getComponent<Shape>(); }
};

} // namespace

TEST_F(SettingsShapeTest, BlockSettingsReadTheSameWrittenFlatOrInTheirBlock) {
    for (const char* component : {R"({"type": "Shape", "count": 2, "size": 3, "colour": "red"})",
                                  R"({"type": "Shape", "count": 2, "settings": {"size": 3, "colour": "red"}})"}) {
        LoadResult r = load(component);
        ASSERT_TRUE(r.ok()) << component << ": " << r.message();
        EXPECT_EQ(shape().count, 2);
        EXPECT_FLOAT_EQ(shape().settings.size, 3.0f) << component;
        EXPECT_EQ(shape().settings.colour, "red") << component;
    }
    LoadResult r = load(R"({"type": "Shape", "sise": 3})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "Fixture: object 'A' (id 'a'), component 'Shape', field 'sise': unknown setting of Shape");
}

TEST_F(SettingsShapeTest, ANumberOutsideItsLimitFailsTheLoadWithTheLimitsSentence) {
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
    EXPECT_EQ(Limit::atLeast(1).below(2.5).sentence(3), "must be 1 or more and less than 2.5 (got 3)");
    EXPECT_FALSE(Limit::above(0).allows(0));
    EXPECT_TRUE(Limit::atLeast(0).allows(0));
    EXPECT_FALSE(Limit::atLeast(0).allows(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Limit::none().bounded());
}
