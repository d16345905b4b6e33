/*
 * Loads scenes from JSON text and checks the objects, settings and references that come out, or
 * the sentence that says what is wrong. A probe component with one setting for each of many kinds
 * is registered by name, and the fixture adds a template that uses it, both before anything is
 * loaded. Tests then load text, look objects up in the active scene and read the probe back. Later
 * tests cover template instances, failed loads, calls by name, objects kept across loads, and a
 * gate that holds a load back.
 */
#include "engine/core/Engine.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace sneak;

namespace {

// Has no word table here, so the JSON gives it as a number: 2 is Z.
enum class Axis { X = 0, Y = 1, Z = 2 };

struct Look {
    float sensitivity = 2.0f;
    bool smooth = false;
};

class Probe : public Behaviour {
public:
    float m_Speed = 3.0f;
    int m_Count = 1;
    bool m_Flag = false;
    std::string m_Label = "default";
    Vec3 m_Offset{0, 0, 0};
    Color m_Tint;
    Axis m_Axis = Axis::X;
    Ref<GameObject> m_Target;
    Ref<Probe> m_Other;
    std::vector<Ref<GameObject>> m_Points;
    TemplateRef m_Prompt;
    Binding m_OnPress;
    Look m_Look;
    // Not registered as a setting, so JSON cannot set it. It counts the calls that reach Open().
    int opened = 0;
    void Open() { ++opened; }
};

// The strings are the keys used in the JSON, and a key that is not listed here fails the load as
// an unknown setting. The same goes for the type's name, so this must run before a scene that uses
// Probe is loaded.
void registerProbe(TypeRegistry& r) {
    r.add<Probe>("Probe")
        .field("m_Speed", &Probe::m_Speed)
        .field("m_Count", &Probe::m_Count)
        .field("m_Flag", &Probe::m_Flag)
        .field("m_Label", &Probe::m_Label)
        .field("m_Offset", &Probe::m_Offset)
        .field("m_Tint", &Probe::m_Tint)
        .field("m_Axis", &Probe::m_Axis)
        .field("m_Target", &Probe::m_Target)
        .field("m_Other", &Probe::m_Other)
        .field("m_Points", &Probe::m_Points)
        .field("m_Prompt", &Probe::m_Prompt)
        .field("m_OnPress", &Probe::m_OnPress)
        .nested(
            "m_Look", &Probe::m_Look,
            [](StructBuilder<Look>& b) { b.field("sensitivity", &Look::sensitivity).field("smooth", &Look::smooth); })
        .op("Open", &Probe::Open)
        .validate([](Probe& p, Validation& v) {
            // Tests the value, not its JSON form: 0 is a proper number and still fails. Naming the
            // setting lets the message point at its place.
            if (p.m_Speed <= 0) v.error("m_Speed", "must be greater than 0");
        });
}

struct SceneLoaderTest : ::testing::Test {
    Engine engine;
    SceneLoaderTest() {
        registerProbe(engine.registry());
        // The inner object points back at '#root', an id inside the template itself. That shows
        // whether references stay within each copy.
        engine.templates().add("Prompt", nlohmann::json::parse(R"({"name": "Prompt", "id": "root",
            "components": [{"type": "Probe", "m_Label": "from template"}],
            "children": [{"id": "inner", "name": "Inner", "components": [{"type": "Probe", "m_Target": "#root"}]}]})"));
    }
    // 'Fixture' is the scene's name, which messages start with.
    LoadResult load(const std::string& text) { return engine.loadSceneFromJson(text, "Fixture"); }
};

} // namespace

// Object 'a' refers to 'b', which is written after it, so references can be resolved only once all
// objects exist. The same '#b' gives the object for a Ref to a GameObject and that object's probe
// for a Ref to a Probe.
TEST_F(SceneLoaderTest, ReadsEveryKindOfSettingAndResolvesReferences) {
    LoadResult r = load(R"({"objects": [
      {"id": "a", "name": "A", "tag": "Player", "layer": "Ignore Raycast",
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
       "components": [{"type": "Probe", "m_Speed": 7.5, "m_Count": 4, "m_Flag": true, "m_Label": "hi",
                        "m_Offset": [1, 2, 3], "m_Tint": "#ff000080", "m_Axis": 2, "m_Target": "#b",
                        "m_Other": "#b", "m_Points": ["#a", "#b"], "m_Prompt": "Prompt",
                        "m_OnPress": {"ref": "#b", "component": "Probe", "op": "Open"},
                        "m_Look": {"sensitivity": 5, "smooth": true}}]},
      {"id": "b", "name": "B", "active": false, "components": [{"type": "Probe"}]}
    ]})");
    ASSERT_TRUE(r.ok()) << r.message();
    GameObject* a = engine.activeScene().find("A");
    // 'B' is inactive, and the second argument makes the search include such objects.
    GameObject* b = engine.activeScene().find("B", true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Player");
    // The layer is written by name and kept as a number; 'Ignore Raycast' is 2.
    EXPECT_EQ(a->layer(), 2);
    EXPECT_FALSE(b->activeSelf());
    Probe* p = a->getComponent<Probe>();
    EXPECT_FLOAT_EQ(p->m_Speed, 7.5f);
    EXPECT_EQ(p->m_Count, 4);
    EXPECT_TRUE(p->m_Flag);
    EXPECT_EQ(p->m_Label, "hi");
    // The last two digits of '#ff000080' are the alpha: 0x80 = 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(p->m_Tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(p->m_Axis, Axis::Z);
    EXPECT_EQ(p->m_Target.get(), b);
    EXPECT_EQ(p->m_Other.get(), b->getComponent<Probe>());
    ASSERT_EQ(p->m_Points.size(), 2u);
    EXPECT_EQ(p->m_Points[0].get(), a);
    EXPECT_EQ(p->m_Prompt.name, "Prompt");
    EXPECT_FLOAT_EQ(p->m_Look.sensitivity, 5.0f);
    // The binding finds its target through the reference and calls Open() on it, although 'B' is
    // inactive.
    EXPECT_TRUE(p->m_OnPress.invoke());
    EXPECT_EQ(b->getComponent<Probe>()->opened, 1);
    // Unset settings keep their defaults.
    EXPECT_FLOAT_EQ(b->getComponent<Probe>()->m_Speed, 3.0f);
}

TEST_F(SceneLoaderTest, BadDataFailsWithOneSentenceNamingThePlace) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        // malformed JSON
        {R"({"objects": [)", "Fixture: malformed JSON at byte 14"},
        // unknown component type
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Nope"}]}]})",
         "Fixture: object 'A' (id 'a'), component 'Nope': unknown component type"},
        // unknown field
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "m_Sped": 1}]}]})",
         "Fixture: object 'A' (id 'a'), component 'Probe', field 'm_Sped': unknown setting of Probe"},
        // mistyped field
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "m_Speed": "fast"}]}]})",
         "Fixture: object 'A' (id 'a'), component 'Probe', field 'm_Speed': expected a number, got a string"},
        // dangling reference, in a child
        {R"({"objects": [{"id": "a", "name": "A", "children": [{"id": "c", "name": "C",
             "components": [{"type": "Probe", "m_Target": "#zz"}]}]}]})",
         "Fixture: object 'A/C' (id 'c'), component 'Probe', field 'm_Target': no object with id 'zz'"},
        // duplicate id
        {R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})",
         "Fixture: object 'B' (id 'a'): duplicate id 'a'"},
        // a validation rule of the type
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "m_Speed": 0}]}]})",
         "Fixture: object 'A' (id 'a'), component 'Probe', field 'm_Speed': must be greater than 0"},
        // an unknown operation in a binding
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe",
             "m_OnPress": {"ref": "#a", "component": "Probe", "op": "Fly"}}]}]})",
         "Fixture: object 'A' (id 'a'), component 'Probe', field 'm_OnPress': component type 'Probe' has no public "
         "operation 'Fly'"},
        // a template that does not exist
        {R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "m_Prompt": "Nope"}]}]})",
         "Fixture: object 'A' (id 'a'), component 'Probe', field 'm_Prompt': no template named 'Nope'"},
    };
    for (auto& c : cases) {
        LogCapture log;
        LoadResult r = load(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        // Only the start of the message is compared, so a message may go on after the expected
        // part. In the first case the text is 13 bytes long and ends too early, so the error is at
        // byte 14, one past the last.
        EXPECT_EQ(r.message().rfind(c.expected, 0), 0u) << r.message();
    }
}

TEST_F(SceneLoaderTest, TemplatesInstantiateWithCloneNamesAndLocalReferences) {
    // Gives the clone an active scene to go into.
    ASSERT_TRUE(load(R"({"objects": [{"id": "x", "name": "X"}]})").ok());
    GameObject* clone = engine.instantiate("Prompt");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Prompt(Clone)");
    Transform* inner = clone->transform().findChild("Inner");
    ASSERT_NE(inner, nullptr);
    // '#root' has become this clone, not the template or some other copy.
    EXPECT_EQ(inner->gameObject().getComponent<Probe>()->m_Target.get(), clone);
    EXPECT_EQ(clone->getComponent<Probe>()->m_Label, "from template");
}

TEST_F(SceneLoaderTest, SceneTemplateInstancesTakeOverrides) {
    // The override names a scene object written after the instance.
    LoadResult r = load(R"({"objects": [
      {"template": "Prompt", "id": "p", "name": "Placed", "transform": {"position": [0, 5, 0]},
       "overrides": [{"object": "", "component": "Probe", "settings": {"m_Label": "placed", "m_Target": "#goal"}},
                     {"object": "inner", "component": "Probe", "settings": {"m_Count": 9}}]},
      {"id": "goal", "name": "Goal"}
    ]})");
    ASSERT_TRUE(r.ok()) << r.message();
    GameObject* placed = engine.activeScene().find("Placed");
    ASSERT_NE(placed, nullptr);
    // An override wins over the template's own 'from template'. The empty object name means the
    // root of the instance, while 'inner' is the id of an object within the template.
    EXPECT_EQ(placed->getComponent<Probe>()->m_Label, "placed");
    // '#goal' comes from the scene, not the template, so an override can reach objects outside its
    // instance.
    EXPECT_EQ(placed->getComponent<Probe>()->m_Target.get(), engine.activeScene().find("Goal"));
    // Found by the name 'Inner' here, whereas the override used the id 'inner'.
    EXPECT_EQ(placed->transform().findChild("Inner")->gameObject().getComponent<Probe>()->m_Count, 9);
    EXPECT_FLOAT_EQ(placed->transform().position().y, 5.0f);
}

TEST_F(SceneLoaderTest, AFailedLoadKeepsTheCurrentScene) {
    ASSERT_TRUE(load(R"({"objects": [{"id": "x", "name": "Keep", "components": [{"type": "Probe"}]}]})").ok());
    LogCapture log;
    // The bad component is found before the new scene takes over, so the old scene is still the
    // active one.
    EXPECT_FALSE(load(R"({"objects": [{"id": "y", "name": "New", "components": [{"type": "Nope"}]}]})").ok());
    EXPECT_NE(engine.activeScene().find("Keep"), nullptr);
    engine.loadScene("NotInTheList");
    // A load by scene name is carried out during a step, so one is run before checking that
    // nothing was replaced.
    engine.step(1.0f / 60.0f);
    EXPECT_NE(engine.activeScene().find("Keep"), nullptr);
    EXPECT_EQ(log.countContaining("not in the scene list"), 1);
}

TEST_F(SceneLoaderTest, PublicOperationsCanBeCalledByName) {
    ASSERT_TRUE(load(R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Probe"}]}]})").ok());
    Probe* p = engine.activeScene().find("X")->getComponent<Probe>();
    EXPECT_TRUE(engine.callOperation(*p, "Open"));
    LogCapture log;
    // An unknown operation returns false and calls nothing, so the count stays at the 1 from Open.
    EXPECT_FALSE(engine.callOperation(*p, "Close"));
    EXPECT_EQ(p->opened, 1);
}

TEST_F(SceneLoaderTest, PersistentObjectsSurviveSceneChanges) {
    ASSERT_TRUE(load(R"({"objects": [{"id": "m", "name": "Manager"}, {"id": "o", "name": "Other"}]})").ok());
    GameObject* m = engine.activeScene().find("Manager");
    Ref<GameObject> ref(m);
    // Must come before the next load, which would otherwise take the object away with its scene,
    // as happens to 'Other'.
    engine.keepAcrossLoads(*m);
    ASSERT_TRUE(load(R"({"objects": []})").ok());
    EXPECT_TRUE(ref);
    // The same address is expected: the object itself is carried over, not a copy. The search goes
    // through the engine because the scene just loaded is empty.
    EXPECT_EQ(engine.findObject("Manager"), m);
    EXPECT_EQ(engine.findObject("Other"), nullptr);
}

// The page holds a level back until its data is in: the gate sees the scene's name, the load
// waits while it says no and the active scene goes on, and it happens once the gate says yes.
TEST(LoadGate, APendingLoadWaitsUntilTheGateLetsItThrough) {
    // The process id in the name keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sneak-load-gate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the engine reads it.
    std::ofstream(dir / "scenes" / "Next.json") << R"({"objects": [{"id": "n", "name": "InNext"}]})";
    EngineConfig config;
    config.dataDirectory = dir.string();
    Engine engine(config);
    // A load by name is refused when the list lacks the name, so 'Next' has to be in it.
    engine.sceneList() = SceneList({"Next"});
    ASSERT_TRUE(engine.loadSceneFromJson(R"({"objects": [{"id": "h", "name": "Here"}]})", "Here").ok());

    bool open = false;
    std::vector<std::string> asked;
    // Captures by reference, so setting the flag later changes the answer without installing
    // another gate.
    engine.setLoadGate([&](const std::string& name) {
        asked.push_back(name);
        return open;
    });
    engine.loadScene("Next");
    const auto framesBefore = engine.time().frameCount;
    for (int i = 0; i < 3; ++i) engine.step(1.0f / 60.0f);
    EXPECT_NE(engine.activeScene().find("Here"), nullptr);
    EXPECT_TRUE(engine.loadPending());
    // The three frames are counted although the load waits: holding it back does not stop the
    // engine.
    EXPECT_EQ(engine.time().frameCount, framesBefore + 3);
    // Asked once in each of the three steps, so a gate is called every frame for as long as it
    // says no.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], "Next");

    open = true;
    // One step is enough: the gate is asked, agrees, and the new scene is active when the step
    // returns.
    engine.step(1.0f / 60.0f);
    EXPECT_NE(engine.activeScene().find("InNext"), nullptr);
    EXPECT_FALSE(engine.loadPending());
    std::filesystem::remove_all(dir);
}
