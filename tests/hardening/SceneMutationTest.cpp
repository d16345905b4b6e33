// Every scene and template file of the game, mutated a few thousand times with a fixed seed (bit
// flips, truncations, hostile values, duplicated keys and objects): each mutant either fails to
// load with a message naming its source, or loads and runs frames. Never a crash, never an
// exception out of the loader.
//
// The input being tried is written to "sneak_scene_mutation_<pid>.json" in the temporary folder
// first (and removed when the test ends), so a crash can be replayed (and the file added to tests/fuzz/corpus/scene).
// SNEAK_MUTATIONS=N runs N times as many mutations per file; SNEAK_MUTATION_FILE=name.json only that file's.

#include "engine/core/Engine.h"
#include "engine/core/TemplateLibrary.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Values that break the expectations of a field: wrong types, out of range, non-finite after
// conversion to float, references to nothing.
const char* const kTokens[] = {
    "null",
    "-1",
    "0",
    "1e39",
    "-1e39",
    "1e-45",
    "2147483648",
    "-2147483649",
    "1.5",
    "true",
    "[]",
    "{}",
    "[[]]",
    "[1, 2]",
    "[0, 0, 0]",
    "[1e39, 0, 0]",
    "[-1, -1, -1]",
    "\"\"",
    "\"#missing\"",
    "\"#\"",
    "\"x\"",
    "{\"ref\": \"#missing\"}",
    "{\"ref\": \"#missing\", \"component\": \"Nope\"}",
    "\"../../../etc/passwd\"",
    "\"NaN\"",
    "[null, null, null]",
    "{\"type\": \"Nope\"}",
};

/// Makes mutants of JSON text. Deterministic for a seed.
class SceneMutator {
public:
    explicit SceneMutator(uint32_t seed) : m_rng(seed) {}

    std::string mutate(const std::string& text) {
        switch (pick(8)) {
        case 0: return flipBits(text);
        case 1: return text.substr(0, pick(text.size()));
        case 2: return replaceValue(text);
        case 3: return duplicateKey(text);
        case 4: return insertToken(text);
        case 5: return tweakNumber(text);
        default: return mutateTree(text);
        }
    }

private:
    size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }
    std::string token() { return kTokens[pick(std::size(kTokens))]; }

    std::string flipBits(std::string text) {
        if (text.empty()) return text;
        for (size_t i = 0, n = 1 + pick(4); i < n; ++i) text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
        return text;
    }

    /// Calls `visit(i)` for each offset `i` outside strings; it returns the last offset it read.
    template <class Visit> static void outsideStrings(const std::string& text, Visit&& visit) {
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else {
                i = visit(i);
            }
        }
    }

    /// Offsets of the ':' of object members, outside strings.
    static std::vector<size_t> colons(const std::string& text) {
        std::vector<size_t> out;
        outsideStrings(text, [&](size_t i) {
            if (text[i] == ':') out.push_back(i);
            return i;
        });
        return out;
    }

    /// End of the JSON value starting at `at` (a string, a number or word, or a bracketed value).
    static size_t valueEnd(const std::string& text, size_t at) {
        if (at >= text.size()) return at;
        if (text[at] == '"') {
            for (size_t i = at + 1; i < text.size(); ++i) {
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '"')
                    return i + 1;
            }
            return text.size();
        }
        if (text[at] == '[' || text[at] == '{') {
            int depth = 0;
            bool inString = false;
            for (size_t i = at; i < text.size(); ++i) {
                char c = text[i];
                if (inString) {
                    if (c == '\\')
                        ++i;
                    else if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '[' || c == '{') {
                    ++depth;
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    return i + 1;
                }
            }
            return text.size();
        }
        size_t i = at;
        while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != '\n') ++i;
        return i;
    }

    static size_t skipBlanks(const std::string& text, size_t at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    }

    std::string replaceValue(const std::string& text) {
        auto cs = colons(text);
        if (cs.empty()) return flipBits(text);
        size_t start = skipBlanks(text, cs[pick(cs.size())] + 1);
        size_t end = valueEnd(text, start);
        return text.substr(0, start) + token() + text.substr(end);
    }

    /// Repeats a member with another value right after it; JSON readers keep the later one.
    std::string duplicateKey(const std::string& text) {
        auto cs = colons(text);
        if (cs.empty()) return flipBits(text);
        size_t colon = cs[pick(cs.size())];
        size_t keyEnd = text.rfind('"', colon);
        size_t keyStart = keyEnd == std::string::npos || keyEnd == 0 ? std::string::npos : text.rfind('"', keyEnd - 1);
        if (keyStart == std::string::npos) return flipBits(text);
        std::string key = text.substr(keyStart, keyEnd - keyStart + 1);
        size_t end = valueEnd(text, skipBlanks(text, colon + 1));
        return text.substr(0, end) + ", " + key + ": " + token() + text.substr(end);
    }

    /// A number of the file becomes a related extreme (negated, zero, huge, tiny): such files still
    /// pass most checks and reach the behaviours' frames.
    std::string tweakNumber(const std::string& text) {
        std::vector<std::pair<size_t, size_t>> numbers;
        outsideStrings(text, [&](size_t i) {
            const char c = text[i];
            if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) return i;
            size_t end = i;
            while (end < text.size() && std::strchr("+-.eE0123456789", text[end])) ++end;
            numbers.emplace_back(i, end);
            return end - 1;
        });
        if (numbers.empty()) return flipBits(text);
        auto [start, end] = numbers[pick(numbers.size())];
        double v = std::strtod(text.substr(start, end - start).c_str(), nullptr);
        const double related[] = {-v, 0.0, v * 1e6, v * 1e-6, v + 1.0, 1e30, -1e30, 1e-30};
        char out[64];
        std::snprintf(out, sizeof out, "%.9g", related[pick(std::size(related))]);
        return text.substr(0, start) + out + text.substr(end);
    }

    std::string insertToken(const std::string& text) {
        size_t at = pick(text.size() + 1);
        return text.substr(0, at) + token() + text.substr(at);
    }

    /// Structural mutations on the parsed tree: replace, delete or duplicate a node (duplicated
    /// objects bring duplicated ids), or graft a copy of one subtree over another.
    std::string mutateTree(const std::string& text) {
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) return flipBits(text);
        std::vector<json*> nodes;
        collect(doc, nodes);
        json* target = nodes[pick(nodes.size())];
        switch (pick(4)) {
        case 0: *target = json::parse(token()); break;
        case 1: {
            if (target->is_object() && !target->empty()) {
                auto it = target->begin();
                std::advance(it, static_cast<long>(pick(target->size())));
                target->erase(it.key());
            } else if (target->is_array() && !target->empty()) {
                target->erase(target->begin() + static_cast<long>(pick(target->size())));
            } else {
                *target = json();
            }
            break;
        }
        case 2:
            if (target->is_array() && !target->empty())
                target->push_back((*target)[pick(target->size())]);
            else
                *target = json::array({*target, *target});
            break;
        default: {
            json copy = *nodes[pick(nodes.size())];
            *target = std::move(copy);
            break;
        }
        }
        return doc.dump(pick(2) == 0 ? -1 : 1);
    }

    static void collect(json& node, std::vector<json*>& out) {
        out.push_back(&node);
        if (node.is_object() || node.is_array())
            for (auto& child : node) collect(child, out);
    }

    std::mt19937 m_rng;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> jsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != "list.json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// A seed of its own for each file, so that a new file leaves the mutants of the others alone.
uint32_t seedFor(const fs::path& file, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (char c : file.filename().string()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

/// SNEAK_MUTATION_FILE=name.json limits a run to one file (to replay a finding).
bool selected(const fs::path& file) {
    const char* only = std::getenv("SNEAK_MUTATION_FILE");
    return !only || file.filename() == only;
}

// Mutations of one run, shared out among the files (each file gets 10 at least).
constexpr int kSceneMutations = 1000;
constexpr int kTemplateMutations = 1000;

int perFile(int total, size_t files) { return std::max(10, total / static_cast<int>(std::max<size_t>(files, 1))); }

int scaleFromEnvironment() {
    const char* v = std::getenv("SNEAK_MUTATIONS");
    int n = v ? std::atoi(v) : 1;
    return n > 0 ? n : 1;
}

class SceneLoaderHardeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Most mutants keep the level's geometry: a navigation cache of this run's own spares
        // baking it again for each.
        ServiceOptions options;
        options.navCacheDirectory = navCache.string();
        fixture = std::make_unique<testing::SceneFixture>(
            [](Engine& e) {
                registerGameTypes(e.registry());
                // Refused at once by the address rule: no network traffic from the splash's ad manager.
                installGameServices(e, "http://switch.invalid/");
            },
            options);
    }
    void TearDown() override {
        fixture.reset();
        std::error_code ec;
        fs::remove(lastInput, ec);
        fs::remove_all(navCache, ec);
    }

    /// Loads one mutant as scene `name`; a loaded scene runs a few frames. False on a failure.
    bool tryScene(const std::string& text, const std::string& name) {
        {
            std::ofstream last(lastInput, std::ios::binary | std::ios::trunc);
            last << text;
        }
        Engine& engine = fixture->engine();
        try {
            LoadResult r = engine.loadSceneFromJson(text, name, engine.sceneList().indexOf(name));
            if (r.ok()) {
                ++loaded;
                for (int i = 0; i < 4; ++i) engine.step(1.0f / 60.0f);
            } else {
                ++rejected;
                if (r.message().rfind(name, 0) != 0) {
                    ADD_FAILURE() << "a load error that does not name its source: " << r.message();
                    return false;
                }
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception left the engine (" << e.what() << ") for:\n" << text;
            return false;
        }
        (void)engine.loadSceneFromJson(R"({"objects": []})", "Empty");
        engine.setTimeScale(1.0f);
        fixture->log().clear();
        return true;
    }

    std::unique_ptr<testing::SceneFixture> fixture;
    const fs::path navCache = fs::temp_directory_path() / ("sneak_mutation_navcache_" + std::to_string(::getpid()));
    const fs::path lastInput =
        fs::temp_directory_path() / ("sneak_scene_mutation_" + std::to_string(::getpid()) + ".json");
    int loaded = 0;
    int rejected = 0;
};

TEST_F(SceneLoaderHardeningTest, MutatedSceneFilesFailToLoadOrRunNeverCrash) {
    const int scale = scaleFromEnvironment();
    auto scenes = jsonFiles(fs::path(SNEAK_DATA_DIR) / "scenes");
    ASSERT_FALSE(scenes.empty());
    int failures = 0;
    for (const fs::path& file : scenes) {
        if (!selected(file)) continue;
        SceneMutator mutator(seedFor(file, 20240611));
        const std::string text = readFile(file);
        const std::string name = file.stem().string();
        for (int i = 0; i < perFile(kSceneMutations, scenes.size()) * scale && failures < 5; ++i)
            if (!tryScene(mutator.mutate(text), name)) ++failures;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(rejected, 0);
}

TEST_F(SceneLoaderHardeningTest, MutatedTemplatesFailToLoadOrRunNeverCrash) {
    const int scale = scaleFromEnvironment();
    auto templates = jsonFiles(fs::path(SNEAK_DATA_DIR) / "templates");
    ASSERT_FALSE(templates.empty());
    TemplateLibrary& library = fixture->engine().templates();
    int failures = 0;
    for (const fs::path& file : templates) {
        if (!selected(file)) continue;
        SceneMutator mutator(seedFor(file, 8675309));
        const std::string text = readFile(file);
        for (int i = 0; i < perFile(kTemplateMutations, templates.size()) * scale && failures < 5; ++i) {
            // As a scene of its own: the object tree as the only root.
            if (!tryScene("{\"objects\": [" + mutator.mutate(text) + "]}", "Mutant")) ++failures;
            // As a template that a scene instantiates.
            json tree = json::parse(mutator.mutate(text), nullptr, false);
            if (tree.is_discarded()) continue;
            library.add("HardeningMutant", tree);
            if (!tryScene(R"({"objects": [{"template": "HardeningMutant", "id": "m"}]})", "Mutant")) ++failures;
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(rejected, 0);
}

TEST_F(SceneLoaderHardeningTest, FilesNestedThousandsDeepAreRefusedWithAMessage) {
    const int depth = 50000;
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        out.reserve(s.size() * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string cases[] = {
        // Children inside children: the loader builds objects recursively.
        "{\"objects\": [" + repeat("{\"children\": [", depth) + repeat("]}", depth) + "]}",
        // Arrays inside a scene setting: the JSON library copies trees recursively.
        "{\"settings\": {\"x\": " + repeat("[", depth) + repeat("]", depth) + "}, \"objects\": []}",
    };
    for (const std::string& text : cases) {
        LoadResult r = fixture->engine().loadSceneFromJson(text, "Deep");
        EXPECT_EQ(r.message(), "Deep: nested more than 128 levels deep");
    }
    // A template file read from disk is checked the same way.
    fs::path folder = fs::temp_directory_path() / ("sneak_deep_templates_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "Deep.json") << "{\"children\": [" << repeat("{\"children\": [", depth)
                                        << repeat("]}", depth) << "]}";
    TemplateLibrary& library = fixture->engine().templates();
    library.setDirectory(folder.string());
    std::string error;
    EXPECT_EQ(library.get("Deep", error), nullptr);
    EXPECT_NE(error.find("nested more than 128 levels deep"), std::string::npos) << error;
    fs::remove_all(folder);
}

} // namespace
} // namespace sneak
