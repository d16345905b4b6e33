/*
 * Checks how an enum setting of a component is read from scene JSON, by word or by stored number,
 * and how a bad one is reported. A test enum gets a word table, a probe component exposes a field
 * of that enum, and the fixture loads a one-object scene with the value under test pasted in. The
 * field is then read back from the active scene, or the load's message is searched for the
 * expected sentence.
 */
#include "engine/core/Engine.h"
#include "engine/core/EnumWords.h"
#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace sneak;

namespace {

// Numbered as files stored them before words existed; 4 has a second spelling.
enum class Side { Left = 0, Right = 1, Middle = 4 };

} // namespace

// This specialization has to come before the field is registered, because that is where the table
// is first needed. It stands outside the unnamed namespace, since a template of sneak cannot be
// specialized from within another namespace.
template <> struct sneak::EnumWords<Side> {
    // Order matters: the first word of a value is its name in messages. 'Centre' comes after
    // 'Middle', so it is read but not listed.
    static constexpr EnumWord<Side> table[] = {
        {Side::Left, "Left"}, {Side::Right, "Right"}, {Side::Middle, "Middle"}, {Side::Middle, "Centre"}};
};

namespace {

class SideProbe : public Behaviour {
public:
    Side side = Side::Left;
};

struct EnumWordsTest : ::testing::Test {
    Engine engine;
    EnumWordsTest() { engine.registry().add<SideProbe>("SideProbe").field("side", &SideProbe::side); }
    // The value goes into the JSON as it is, so a word must bring its own quotes while a number
    // comes bare.
    LoadResult load(const std::string& value) {
        return engine.loadSceneFromJson(R"({"objects": [{"id": "a", "name": "A", "components": [
            {"type": "SideProbe", "side": )" +
                                            value + "}]}]}",
                                        "Fixture");
    }
};

} // namespace

TEST_F(EnumWordsTest, ASettingReadsItsWordsInAnyCaseAndTheNumbersFilesStoreToday) {
    struct Row {
        const char* json;
        Side expected;
    } rows[] = {
        {R"("Right")", Side::Right},
        {R"("right")", Side::Right},   // words ignore case
        {R"("Centre")", Side::Middle}, // a second spelling of a value
        {"1", Side::Right},            // the number stored today
        {"4", Side::Middle},           // numbers need not be 0, 1, 2, ...
        {"0.0", Side::Left},           // a whole number written as a float
    };
    for (const Row& row : rows) {
        LoadResult r = load(row.json);
        ASSERT_TRUE(r.ok()) << row.json << ": " << r.message();
        // Looked up again for each row, because every load puts a new scene, with a new probe, in
        // place of the last.
        EXPECT_EQ(engine.activeScene().find("A")->getComponent<SideProbe>()->side, row.expected) << row.json;
    }
}

TEST_F(EnumWordsTest, AnUnknownWordOrNumberFailsTheLoadNamingTheWords) {
    // 2 lies between the known values 1 and 4 and is still refused: the number must be one of the
    // table's values, not just within their span.
    struct Row {
        const char* json;
        const char* message;
    } rows[] = {
        {R"("Up")", "unknown value 'Up' (expected one of Left, Right, Middle)"},
        {"2", "value 2 is out of range (expected one of Left, Right, Middle)"},
        {"1.5", "expected an integer, got"},
        {"true", "expected an integer, got"},
    };
    for (const Row& row : rows) {
        LoadResult r = load(row.json);
        ASSERT_FALSE(r.ok()) << row.json;
        // The message also names the object and the component, so the sentence is searched for
        // with the field in front of it.
        EXPECT_NE(r.message().find("field 'side': " + std::string(row.message)), std::string::npos) << r.message();
        // One sentence: a failed number is not also reported as out of range.
        EXPECT_EQ(r.message().find("out of range", r.message().find("expected an integer")), std::string::npos)
            << r.message();
    }
}

TEST(EnumWordsNamesTest, TheFirstWordOfAValueIsItsName) {
    EXPECT_EQ(enumWord(Side::Middle), "Middle");
    EXPECT_EQ(enumWordList<Side>(), "Left, Right, Middle");
}
