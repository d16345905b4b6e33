#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sneak {
namespace {

TEST(AnimatorControllerTest, ShippedControllersParse) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNEAK_DATA_DIR) / "animations")) {
        std::ifstream in(entry.path());
        std::string error;
        EXPECT_TRUE(AnimatorController::parse(nlohmann::json::parse(in), entry.path().stem().string(), error))
            << entry.path() << ": " << error;
    }
}

TEST(AnimatorControllerTest, ConditionsParseToTypedTests) {
    std::string error;
    auto c = AnimatorController::parse(nlohmann::json::parse(R"({
        "parameters": [{"name": "Open", "type": "bool"}, {"name": "Speed", "type": "float"}, {"name": "Mode", "type": "int"}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "when": ["Open", "!Open", "Open == false", "Speed > 0.5", "Mode != 2"]},
                        {"from": "*", "to": "A", "exitTime": 1}]})"),
                                       "t", error);
    ASSERT_TRUE(c) << error;
    const auto& conds = c->transitions[0].conditions;
    ASSERT_EQ(conds.size(), 5u);
    EXPECT_EQ(conds[0].op, ConditionOp::IsTrue);
    EXPECT_EQ(conds[1].op, ConditionOp::IsFalse);
    EXPECT_EQ(conds[2].op, ConditionOp::IsFalse);
    EXPECT_EQ(conds[3].op, ConditionOp::Greater);
    EXPECT_FLOAT_EQ(conds[3].threshold, 0.5f);
    EXPECT_EQ(conds[4].op, ConditionOp::NotEquals);
    // The any-state transition is tested first, and never from its own target.
    EXPECT_EQ(c->transitionsFrom(c->findState("B")), (std::vector<int>{1}));
    EXPECT_EQ(c->transitionsFrom(c->findState("A")), (std::vector<int>{0}));
}

TEST(AnimatorControllerTest, MistakesAreReportedByPlace) {
    struct Case {
        const char* doc;
        const char* expected;
    };
    const char* head = R"("parameters": [{"name": "Open", "type": "bool"}, {"name": "Speed", "type": "float"}], )";
    const Case cases[] = {
        {R"({"states": []})", "'states' must be a list of at least one state"},
        {R"({"states": [{"name": "A", "clip": "Swing"}]})", "state 'A': no clip named 'Swing'"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "'A' is listed twice"},
        {R"({"states": [{"name": "A"}], "entry": "B"})", "'entry' must name a state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": "Opn"}]})",
         "unknown parameter 'Opn'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": "Speed == 1"}]})",
         "a float is compared with > or < only"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": "Speed"}]})",
         "needs a comparison"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": "Speed > fast"}]})",
         "'fast' is not a number"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "needs a 'when' or an 'exitTime'"},
        {R"({"states": [{"name": "A", "speedParameter": "Open"}]})", "'speedParameter' must name a float parameter"},
        {R"({"clips": [{"name": "C", "tracks": [{"path": "X", "keys": [{"time": 0}]}]}], "states": [{"name": "A"}]})",
         "clip 'C': track 1: a key needs a 'position' or a 'rotation'"},
        {R"({"clips": [{"name": "C", "tracks": [{"keys": [{"time": 0, "rotation": [1, 2]}]}]}], "states": [{"name": "A"}]})",
         "'rotation' must be Euler angles"},
        {R"({"states": [{"name": "A", "modelBlend": {"parameter": "Open", "clips": []}}]})",
         "state 'A': 'modelBlend': 'parameter' must name a float parameter"},
        {R"({"states": [{"name": "A", "modelBlend": {"parameter": "Speed", "clips": [{"clip": "W", "at": 2}, {"clip": "R", "at": 2}]}}]})",
         "'modelBlend': clip 2: 'at' must be greater than the clip before"},
        {R"({"states": [{"name": "A", "modelClip": "W", "modelBlend": {"parameter": "Speed", "clips": []}}]})",
         "has both 'modelClip' and 'modelBlend'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": 3, "to": "A", "when": "Open"}]})",
         "transition 1: 'from' must name a state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": ["A"], "when": "Open"}]})",
         "transition 1: 'to' must name a state"},
    };
    for (const Case& c : cases) {
        std::string text = c.doc;
        text.insert(1, head);
        std::string error;
        EXPECT_FALSE(AnimatorController::parse(nlohmann::json::parse(text), "t", error)) << c.doc;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.doc << " -> " << error;
    }
}

// A value of the wrong JSON type in a controller file is a sentence naming the file and the
// field, not an exception out of the loader.
TEST(AnimatorControllerTest, FileWithWrongTypeNamesFileAndField) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "anim_wrong_type";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Bad.json") << R"({"parameters": [{"name": "Mode", "type": 2}], "states": [{"name": "A"}]})";
    TypeRegistry registry;
    Assets assets;
    registerAnimTypes(registry, assets, dir.string());
    std::string error;
    EXPECT_FALSE(assets.load<AnimatorController>("Bad", error));
    EXPECT_NE(error.find("Bad.json: parameter 1: 'type' of 'Mode' must be a string"), std::string::npos) << error;
}

} // namespace
} // namespace sneak
