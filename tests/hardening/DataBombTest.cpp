// Data files that are valid line by line but ask for too much (templates fanning out to a hundred
// million objects, a sound recipe worth hours of synthesis, a huge file), names that point out of
// the data folder, and things in a file's place that are not files: each is refused quickly with
// a message that names the file and what is wrong.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/adnet/AdNetConfig.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/DataFile.h"
#include "engine/core/SceneList.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/TypeRegistry.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

namespace sneak {
namespace {

namespace fs = std::filesystem;
using testing::SceneFixture;

/// A fresh folder of the test's own, removed afterwards.
struct TempFolder {
    fs::path dir;
    TempFolder() {
        dir = fs::temp_directory_path() / ("sneak-bomb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

/// Template "T<level>" instances "T<level+1>" `fanOut` times; the last level is a plain object.
void addFanOut(Engine& engine, int levels, int fanOut) {
    for (int level = 0; level < levels; ++level) {
        nlohmann::json children = nlohmann::json::array();
        if (level + 1 < levels)
            for (int i = 0; i < fanOut; ++i) children.push_back({{"template", "T" + std::to_string(level + 1)}});
        engine.templates().add("T" + std::to_string(level), {{"name", "N"}, {"children", children}});
    }
}

TEST(LoadBudgetTest, TemplatesFanningOutAreStoppedAtTheObjectBudgetAsTheyExpand) {
    SceneFixture fixture;
    // 9 levels of 10: 10^8 leaf objects, within the nesting limit. Without a budget counted as
    // the templates expand, this load takes all memory and ends in std::bad_alloc.
    addFanOut(fixture.engine(), 9, 10);
    LoadResult r = fixture.engine().loadSceneFromJson(R"({"objects": [{"template": "T0"}]})", "Bomb", -1);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("Bomb"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("more than " + std::to_string(kMaxObjectsPerLoad) + " objects"), std::string::npos)
        << r.message();
    EXPECT_NE(r.message().find("object budget"), std::string::npos) << r.message();
    // The partial scene was thrown away, the empty active scene stays.
    EXPECT_TRUE(fixture.scene().objects().empty());

    // The same through Engine::instantiate at run time: nothing of the partial tree is left.
    EXPECT_EQ(fixture.engine().instantiate("T0"), nullptr);
    fixture.step();
    EXPECT_TRUE(fixture.scene().objects().empty());
    EXPECT_TRUE(fixture.log().contains("object budget"));
}

TEST(LoadBudgetTest, AFanOutJustInsideTheBudgetLoads) {
    SceneFixture fixture;
    addFanOut(fixture.engine(), 4, 10); // 1 + 10 + 100 + 1000 objects
    ASSERT_TRUE(fixture.loadJson(R"({"objects": [{"template": "T0"}]})"));
    EXPECT_EQ(fixture.scene().objects().size(), 1111u);
}

TEST(LoadBudgetTest, ManyErrorsStopTheLoadAfterTheErrorBudget) {
    SceneFixture fixture;
    // Each of 50,000 objects has a mistake: the load reports the first ones and stops.
    std::string objects;
    for (int i = 0; i < 50000; ++i) objects += std::string(i ? "," : "") + R"({"bogus": 1})";
    LoadResult r = fixture.engine().loadSceneFromJson(R"({"objects": [)" + objects + "]}", "Noisy", -1);
    ASSERT_FALSE(r.ok());
    EXPECT_LE(r.errors.size(), kMaxLoadErrors + 1);
    EXPECT_NE(r.errors.back().find("the rest of the file was not read"), std::string::npos) << r.errors.back();
}

TEST(LoadBudgetTest, ASoundRecipeOverTheSynthesisBudgetIsRefusedBeforeRendering) {
    // 20,000 layers of 60 s: every field within its limit, 333 hours of synthesis together.
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 20000; ++i) layers.push_back({{"wave", "sine"}, {"length", 60}});
    LoadResult result;
    auto recipe = SoundRecipe::parse({{"layers", layers}}, "Bomb.json", result);
    EXPECT_FALSE(recipe.has_value());
    EXPECT_NE(result.lines().find("synthesis budget"), std::string::npos) << result.lines();

    // Ten layers of 60 s are fine; so is every recipe the game ships.
    layers.erase(layers.begin() + 10, layers.end());
    result = {};
    ASSERT_TRUE(SoundRecipe::parse({{"layers", layers}}, "Ten.json", result).has_value()) << result.lines();
    for (auto& entry : fs::directory_iterator(fs::path(SNEAK_DATA_DIR) / "audio")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        auto shipped = SoundRecipe::parse(nlohmann::json::parse(in), entry.path().string(), result);
        ASSERT_TRUE(shipped.has_value()) << result.lines();
        EXPECT_LT(shipped->synthesisSeconds(), SoundRecipe::kMaxSynthesisSeconds) << entry.path();
    }
}

TEST(LoadBudgetTest, RecipesOfOneLoadTogetherStayWithinTheLoadsSynthesisBudget) {
    // Three recipes of nine 60 s layers: each within its own budget, 1,620 s of work together.
    TempFolder folder;
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 9; ++i) layers.push_back({{"wave", "sine"}, {"length", 60}});
    for (const char* name : {"a", "b", "c"})
        folder.write(std::string(name) + ".json", nlohmann::json({{"layers", layers}}).dump());
    TypeRegistry registry;
    Assets assets;
    registerAudioTypes(registry, assets, folder.dir.string());
    std::string error;
    assets.beginLoad();
    ASSERT_TRUE(assets.load<AudioClip>("a", error)) << error;
    ASSERT_TRUE(assets.load<AudioClip>("b", error)) << error;
    EXPECT_FALSE(assets.load<AudioClip>("c", error));
    EXPECT_NE(error.find((folder.dir / "c.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("synthesis budget of one scene load"), std::string::npos) << error;

    // The next load starts its budget afresh; what is cached costs it nothing.
    assets.beginLoad();
    error.clear();
    EXPECT_TRUE(assets.load<AudioClip>("c", error)) << error;
    EXPECT_TRUE(assets.load<AudioClip>("a", error)) << error;

    // Every recipe the game ships fits in one load.
    double shipped = 0.0;
    for (auto& entry : fs::directory_iterator(fs::path(SNEAK_DATA_DIR) / "audio")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        LoadResult result;
        shipped += SoundRecipe::parse(nlohmann::json::parse(in), entry.path().string(), result)->synthesisSeconds();
    }
    EXPECT_LT(shipped, SoundRecipe::kMaxSynthesisSecondsPerLoad);
}

TEST(LoadBudgetTest, ASceneWhoseClipsOverrunTheLoadBudgetFailsNamingTheRecipeAndTheBudget) {
    TempFolder folder;
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 9; ++i) layers.push_back({{"wave", "sine"}, {"length", 60}});
    nlohmann::json objects = nlohmann::json::array();
    for (const char* name : {"a", "b", "c"}) {
        folder.write(std::string(name) + ".json", nlohmann::json({{"layers", layers}}).dump());
        objects.push_back({{"id", name}, {"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", name}}}}});
    }
    SceneFixture fixture;
    // The fixture's engine reads clips from the test's folder (its registry has the types already).
    TypeRegistry scratch;
    registerAudioTypes(scratch, fixture.engine().assets(), folder.dir.string());
    LoadResult r = fixture.engine().loadSceneFromJson(nlohmann::json({{"objects", objects}}).dump(), "Loud");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("Loud"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("c.json"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("synthesis budget of one scene load"), std::string::npos) << r.message();
}

TEST(LoadBudgetTest, ANotPlayingLoopStillCountsOnlyWhatIsRendered) {
    // A one-second clip with a 60 s sound: the renderer stops at the clip's end.
    LoadResult result;
    auto r = SoundRecipe::parse({{"length", 1}, {"layers", {{{"wave", "sine"}, {"length", 60}}}}}, "Long.json", result);
    ASSERT_TRUE(r.has_value()) << result.lines();
    EXPECT_DOUBLE_EQ(r->synthesisSeconds(), 1.0);
}

TEST(DataFileTest, WhatStandsInAFilesPlaceIsNamedAndNothingHangs) {
    TempFolder tmp;
    const std::string fifo = (tmp.dir / "pipe.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(tmp.dir / "folder.json");
    fs::create_symlink("loop-b.json", tmp.dir / "loop-a.json");
    fs::create_symlink("loop-a.json", tmp.dir / "loop-b.json");
    const std::string big = tmp.write("big.json", std::string(kMaxDataFileBytes + 1, ' '));
    const std::string fine = tmp.write("fine.json", "{}");
    struct Case {
        std::string path;
        DataFileStatus status;
        const char* message;
    };
    const Case cases[] = {
        {fine, DataFileStatus::Ok, ""},
        {(tmp.dir / "absent.json").string(), DataFileStatus::Missing, "no such file"},
        {(tmp.dir / "folder.json").string(), DataFileStatus::Unreadable, "is a folder, not a file"},
        {fifo, DataFileStatus::Unreadable, "is a named pipe, not a file"},
        {"/dev/zero", DataFileStatus::Unreadable, "is a device, not a file"},
        {(tmp.dir / "loop-a.json").string(), DataFileStatus::Unreadable, "symbolic links form a loop"},
        {big, DataFileStatus::Unreadable, "larger than the 8 MiB file budget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text, error;
        EXPECT_EQ(readDataFile(c.path, kMaxDataFileBytes, text, error), c.status);
        if (*c.message) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_EQ(error.rfind(c.path, 0), 0u) << error; // the message starts with the file
        }
    }
}

TEST(DataFileTest, EveryReaderRefusesAPipeAFolderAGiantAndALinkOutNamingTheFile) {
    // The animator files and the ad configuration, each with a pipe, a folder, a 3 GiB sparse
    // file (read whole it took seconds) and a link out of its folder in its place.
    TempFolder tmp;
    fs::create_directories(tmp.dir / "animations" / "Folder.json");
    ASSERT_EQ(::mkfifo((tmp.dir / "animations" / "Pipe.json").c_str(), 0644), 0);
    { std::ofstream(tmp.dir / "animations" / "Giant.json"); }
    fs::resize_file(tmp.dir / "animations" / "Giant.json", 3ull << 30);
    tmp.write("elsewhere.json", R"({"parameters": [], "states": [{"name": "Idle"}]})");
    fs::create_symlink("../elsewhere.json", tmp.dir / "animations" / "Linked.json");
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"Pipe", "is a named pipe, not a file"},
        {"Folder", "is a folder, not a file"},
        {"Giant", "larger than the"},
        {"Linked", "lies outside"},
    };
    TypeRegistry registry;
    Assets assets;
    registerAnimTypes(registry, assets, (tmp.dir / "animations").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(assets.load<AnimatorController>(c.name, error), nullptr);
        EXPECT_NE(error.find(std::string(c.name) + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;

        AdNetConfig config;
        const std::string adnet = (tmp.dir / "animations" / (std::string(c.name) + ".json")).string();
        if (std::string(c.name) != "Linked") { // the ad configuration may be named anywhere
            LoadResult result;
            EXPECT_FALSE(AdNetConfig::loadFile(adnet, config, result));
            EXPECT_NE(result.lines().find(c.says), std::string::npos) << result.lines();
        }
    }
}

TEST(AccurateMessageTest, ATemplateThatCannotBeUsedIsNotCalledMissing) {
    TempFolder tmp;
    fs::create_directories(tmp.dir / "Folder.json");
    fs::create_symlink("LoopB.json", tmp.dir / "LoopA.json");
    fs::create_symlink("LoopA.json", tmp.dir / "LoopB.json");
    tmp.write("Deep.json", std::string(200, '[') + std::string(200, ']'));
    tmp.write("Broken.json", R"({"name": )");
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Folder", "is a folder, not a file"},        {"LoopA", "symbolic links form a loop"},
        {"Deep", "nested more than 128 levels deep"}, {"Broken", "malformed JSON"},
        {"Absent", "no template named 'Absent'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture fixture([](Engine& e) { registerGameTypes(e.registry()); });
        fixture.engine().templates().setDirectory(tmp.dir.string());
        // As an instance in the scene, and as a template field of a component.
        for (const std::string& scene :
             {std::string(R"({"objects": [{"template": ")") + c.name + R"("}]})",
              std::string(R"({"objects": [{"id": "g", "components": [{"type": "Detection", "TextTemplate": ")") +
                  c.name + R"("}]}]})"}) {
            LoadResult r = fixture.engine().loadSceneFromJson(scene, "Probe", -1);
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
            if (std::string(c.name) != "Absent") {
                EXPECT_EQ(r.message().find("no template named"), std::string::npos) << r.message();
            }
        }
    }
}

TEST(AccurateMessageTest, AFolderInASceneFilesPlaceIsNotCalledMalformed) {
    TempFolder tmp;
    tmp.write("scenes/list.json", R"({"scenes": ["Room"]})");
    fs::create_directories(tmp.dir / "scenes" / "Room.json");
    EngineConfig config;
    config.dataDirectory = tmp.dir.string();
    LogCapture log;
    Engine engine(config);
    LoadResult r = engine.validateSceneFile("Room");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("is a folder, not a file"), std::string::npos) << r.message();
    EXPECT_EQ(r.message().find("JSON"), std::string::npos) << r.message();
}

TEST(SceneListTest, NamesThatCouldLeaveTheScenesFolderAreRefused) {
    const char* bad[] = {"../../etc/x", "/etc/passwd", "..", "a/b", "a\\b", "Level.1", "x\ny", ""};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        SceneList list;
        std::string error;
        nlohmann::json doc = {{"scenes", {"Splash", name}}};
        EXPECT_FALSE(list.loadJson(doc.dump(), error));
        EXPECT_FALSE(error.empty());
        for (unsigned char ch : error) EXPECT_GE(ch, 0x20) << "the name is quoted escaped";
    }
    SceneList shipped;
    std::string error;
    EXPECT_TRUE(shipped.loadFile(std::string(SNEAK_DATA_DIR) + "/scenes/list.json", error)) << error;
}

TEST(AccurateMessageTest, StringsQuotedFromASceneFileAreEscapedInTheErrors) {
    SceneFixture fixture;
    LoadResult r = fixture.engine().loadSceneFromJson(
        R"({"objects": [{"name": "Evil\u001b[2J\u202e", "components": [{"type": "No\u0085Such\u2028"}]}]})", "Esc", -1);
    ASSERT_FALSE(r.ok());
    for (const std::string& e : r.errors) {
        EXPECT_EQ(e.find('\x1b'), std::string::npos) << e;
        EXPECT_EQ(e.find("\xe2\x80\xae"), std::string::npos) << e;
        EXPECT_EQ(e.find("\xc2\x85"), std::string::npos) << e;
        EXPECT_EQ(e.find("\xe2\x80\xa8"), std::string::npos) << e;
    }
    EXPECT_NE(r.message().find("Evil\\x1b[2J\\u202e"), std::string::npos) << r.message();
}

TEST(DestroyBatchTest, ObjectsDestroyedInOneFrameLeaveTheRestInOrder) {
    SceneFixture fixture;
    Scene& scene = fixture.scene();
    GameObject& parent = scene.createObject("Parent");
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < 20; ++i) children.emplace_back(&scene.createObject("C" + std::to_string(i), &parent));
    GameObject& grandchild = scene.createObject("G", children[4].get());
    Ref<GameObject> grandchildRef(&grandchild);
    // Every even child, and the parent of the grandchild, in one frame.
    for (int i = 0; i < 20; i += 2) fixture.engine().destroy(children[static_cast<size_t>(i)].get());
    fixture.step();
    ASSERT_EQ(parent.transform().childCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(parent.transform().child(i)->gameObject().name(), "C" + std::to_string(2 * i + 1));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(static_cast<bool>(children[static_cast<size_t>(i)]), i % 2 == 1) << i;
    EXPECT_FALSE(grandchildRef);
    EXPECT_EQ(scene.objects().size(), 11u);
    // An unload after that frees the rest.
    ASSERT_TRUE(fixture.loadJson(R"({"objects": []})"));
    for (auto& c : children) EXPECT_FALSE(c);
}

} // namespace
} // namespace sneak
