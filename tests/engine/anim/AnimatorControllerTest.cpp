/*
 * Turns controller JSON into typed states, transitions and conditions, and checks that each
 * mistake comes back as a sentence naming the file and the field. The first three tests hand
 * parsed JSON straight to AnimatorController::parse and look at the returned controller or at the
 * LoadResult that gathers the errors. The last two go through Assets::load, which first has to
 * find the file by name, check its size and parse its text. Most error texts are compared word for
 * word, so a reworded message in the parser needs the same change here.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/DataFile.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sneak {
namespace {

TEST(AnimatorControllerTest, ShippedControllersParse) {
    // Walks the animation folder itself instead of a list of names, so a newly added controller is
    // covered without touching this test. Only the folder's direct entries are visited.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNEAK_DATA_DIR) / "animations")) {
        std::ifstream in(entry.path());
        LoadResult result;
        // The file name without its extension becomes the controller's name, and the full path is
        // what error messages start with. If parsing fails, the collected errors are printed with
        // the failure.
        EXPECT_TRUE(AnimatorController::parse(nlohmann::json::parse(in), entry.path().stem().string(),
                                              entry.path().string(), result))
            << result.lines();
    }
}

TEST(AnimatorControllerTest, ConditionsParseToTypedTests) {
    LoadResult result;
    // The first transition holds one condition of each kind, so its index in the list tells which
    // spelling is checked below. "Open", "!Open" and "Open == false" are three ways to test a
    // bool, and the last two must end as the same operation. The second transition starts from
    // "*", which stands for any state.
    auto c = AnimatorController::parse(nlohmann::json::parse(R"({
        "parameters": [{"name": "Open", "type": "bool"}, {"name": "Speed", "type": "float"}, {"name": "Mode", "type": "int"}],
        "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "when": ["Open", "!Open", "Open == false", "Speed > 0.5", "Mode != 2"]},
                        {"from": "*", "to": "A", "exitTime": 1}]})"),
                                       "t", "t.json", result);
    // Stops the test here on failure, because the lines below dereference the controller.
    ASSERT_TRUE(c) << result.lines();
    const auto& conds = c->transitions[0].conditions;
    // Also an ASSERT, since the checks below index up to 4.
    ASSERT_EQ(conds.size(), 5u);
    EXPECT_EQ(conds[0].op, ConditionOp::IsTrue);
    EXPECT_EQ(conds[1].op, ConditionOp::IsFalse);
    EXPECT_EQ(conds[2].op, ConditionOp::IsFalse);
    EXPECT_EQ(conds[3].op, ConditionOp::Greater);
    // The number on the right of the comparison is kept as the threshold: "Speed > 0.5" gives
    // Greater with 0.5.
    EXPECT_FLOAT_EQ(conds[3].threshold, 0.5f);
    EXPECT_EQ(conds[4].op, ConditionOp::NotEquals);
    // The any-state transition is tested first, and never from its own target.
    EXPECT_EQ(c->transitionsFrom(c->findState("B")), (std::vector<int>{1}));
    // From A only transition 0 is left: transition 1 accepts any state as its source, but its
    // target is A.
    EXPECT_EQ(c->transitionsFrom(c->findState("A")), (std::vector<int>{0}));
}

TEST(AnimatorControllerTest, EveryMistakeIsReportedAtItsPlace) {
    // One broken document and the full list of errors it must give, in the order they are
    // reported.
    struct Case {
        const char* doc;
        std::vector<std::string> expected;
    };
    // Parameters shared by all cases, so that a case can name a bool (Open) and a float (Speed)
    // without declaring them. It ends in a comma because the case's own keys follow it.
    const char* head = R"("parameters": [{"name": "Open", "type": "bool"}, {"name": "Speed", "type": "float"}], )";
    // Places in the messages count from 1: 'states[2].name' is the second state, which the code
    // would reach as states[0 + 1]. Names are looked up after the keys have been read, which is
    // why the last case lists the missing 'from' and 'to' of a transition before the unknown clip
    // of a state.
    const Case cases[] = {
        // too few states
        {R"({"states": []})", {"t.json: field 'states': must list at least 1 entry"}},
        // names that resolve to nothing, each at its key
        {R"({"states": [{"name": "A", "clip": "Swing"}], "entry": "B"})",
         {"t.json: field 'states[1].clip': no clip named 'Swing'", "t.json: field 'entry': must name a state"}},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", {"t.json: field 'states[2].name': 'A' is listed twice"}},
        // conditions: an unknown parameter, the wrong comparison, a missing one, not a number
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "when": ["Opn", "Speed == 1", "Speed", "Speed > fast"]}]})",
         {"t.json: field 'transitions[1].when[1]': unknown parameter 'Opn' in 'Opn'",
          "t.json: field 'transitions[1].when[2]': 'Speed == 1': a float is compared with > or < only",
          "t.json: field 'transitions[1].when[3]': 'Speed' needs a comparison: 'Speed' is a float",
          "t.json: field 'transitions[1].when[4]': 'Speed > fast': 'fast' is not a number"}},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         {"t.json: field 'transitions[1]': needs a 'when' or an 'exitTime', or it would fire at once"}},
        {R"({"states": [{"name": "A", "speedParameter": "Open"}]})",
         {"t.json: field 'states[1].speedParameter': must name a float parameter"}},
        // a clip's keys
        {R"({"clips": [{"name": "C", "tracks": [{"path": "X", "keys": [{"time": 0}, {"time": -1, "rotation": [1, 2]}]}]}],
            "states": [{"name": "A"}]})",
         {"t.json: field 'clips[1].tracks[1].keys[1]': a key needs a 'position' or a 'rotation'",
          "t.json: field 'clips[1].tracks[1].keys[2].time': must be 0 or more (got -1)",
          "t.json: field 'clips[1].tracks[1].keys[2].rotation': expected [x, y, z], got a list"}},
        // a blend of model clips
        {R"({"states": [{"name": "A", "modelBlend": {"parameter": "Open", "clips": []}}]})",
         {"t.json: field 'states[1].modelBlend.clips': must list at least 2 entries",
          "t.json: field 'states[1].modelBlend.parameter': must name a float parameter"}},
        {R"({"states": [{"name": "A", "modelBlend": {"parameter": "Speed", "clips": [{"clip": "W", "at": 2}, {"clip": "R", "at": 2}]}}]})",
         {"t.json: field 'states[1].modelBlend.clips[2].at': must be greater than the clip before"}},
        {R"({"states": [{"name": "A", "modelClip": "W", "modelBlend": {"parameter": "Speed", "clips": [{"clip": "W", "at": 1}, {"clip": "R", "at": 2}]}}]})",
         {"t.json: field 'states[1]': has both 'modelClip' and 'modelBlend'"}},
        // wrong types, a number out of its limit and an unknown key, all in one file
        {R"({"states": [{"name": "A", "loop": "yes"}], "transitions": [{"from": 3, "to": ["A"], "when": "Open", "blend": -1,
            "exitTim": 1}]})",
         {"t.json: field 'states[1].loop': expected true or false, got a string",
          "t.json: field 'transitions[1].from': expected a string, got a number",
          "t.json: field 'transitions[1].to': expected a string, got a list",
          "t.json: field 'transitions[1].blend': must be 0 or more (got -1)",
          "t.json: field 'transitions[1].exitTim': unknown setting (the settings here are: from, to, when, blend, "
          "exitTime, mirrorTime)"}},
        // keys a file must have
        {R"({"states": [{"clip": "C"}], "transitions": [{"when": "Open"}]})",
         {"t.json: field 'states[1].name': is required", "t.json: field 'transitions[1].from': is required",
          "t.json: field 'transitions[1].to': is required", "t.json: field 'states[1].clip': no clip named 'C'"}},
    };
    for (const Case& c : cases) {
        std::string text = c.doc;
        // Position 1 is just behind the opening brace, so {"states": []} becomes {"parameters":
        // [...], "states": []}. Each case must therefore start with a brace and hold at least one
        // key, or the comma at the end of the head would break the JSON.
        text.insert(1, head);
        // A fresh result for each case keeps the errors of one document out of the next
        // comparison.
        LoadResult result;
        EXPECT_FALSE(AnimatorController::parse(nlohmann::json::parse(text), "t", "t.json", result)) << c.doc;
        // Compares the whole list, so a missing error, an extra one or a changed order fails as
        // well as a wrong text.
        EXPECT_EQ(result.errors, c.expected) << c.doc;
    }
}

// A value of the wrong JSON type in a controller file is a sentence naming the file and the
// field, not an exception out of the loader.
TEST(AnimatorControllerTest, FileWithWrongTypeNamesFileAndField) {
    testing::TempFolder folder;
    const std::string bad =
        folder.write("Bad.json", R"({"parameters": [{"name": "Mode", "type": 2}], "states": [{"name": "A"}]})");
    TypeRegistry registry;
    Assets assets;
    // Makes the assets read controllers from the temporary folder, where the name "Bad" leads to
    // Bad.json. This has to come before the load.
    registerAnimTypes(registry, assets, folder.dir.string());
    std::string error;
    EXPECT_FALSE(assets.load<AnimatorController>("Bad", error));
    EXPECT_EQ(error, bad + ": field 'parameters[1].type': expected one of bool, float, int, got a number");
}

// What stops a file before its keys are read: broken JSON names the byte, a file over the budget
// is refused before a byte is read.
TEST(AnimatorControllerTest, BrokenOrOversizedFilesAreRefusedNamingWhy) {
    testing::TempFolder folder;
    const std::string broken = folder.write("Broken.json", R"({"states": [{"name": "A"},]})");
    // One byte over the limit, the smallest size that must be refused.
    const std::string giant = folder.sized("Giant.json", kMaxDataFileBytes + 1);
    TypeRegistry registry;
    Assets assets;
    registerAnimTypes(registry, assets, folder.dir.string());
    std::string error;
    EXPECT_FALSE(assets.load<AnimatorController>("Broken", error));
    // Bytes count from 1. The comma after the first state is byte 26, and the bracket at byte 27
    // is where the parser finds no value.
    EXPECT_EQ(error, broken + ": malformed JSON at byte 27");
    EXPECT_FALSE(assets.load<AnimatorController>("Giant", error));
    // 8 MiB is 8 × 1024 × 1024 = 8388608 bytes, and the file has one more.
    EXPECT_EQ(error, giant + ": is 8388609 bytes, larger than the 8 MiB file budget");
}

} // namespace
} // namespace sneak
