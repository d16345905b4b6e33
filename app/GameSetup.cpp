/*
 * Stands between the parsed command line and a running engine. checkCommandLineFiles needs no
 * engine and refuses values that only the disk or the fetch rules can judge. makeGameEngine builds
 * an engine with the game's types and services, and validateAllScenes and printSceneSettings work
 * from what that engine's scene list and registry hold. Validation writes problems to stderr and
 * its line per file to stdout.
 */
#include "app/GameSetup.h"

#include "engine/adnet/AdNetConfig.h"
#include "engine/core/DataDocument.h"
#include "engine/core/Log.h"
#include "engine/core/SceneList.h"
#include "engine/net/HttpClient.h"
#include "engine/core/TypeRegistry.h"
#include "engine/setup/StandardServices.h"
#include "game/register.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace sneak {

// Whether the engine is headless and where its preferences lie come from the parameters;
// cl.headless and cl.prefsPath are not read here.
std::unique_ptr<Engine> makeGameEngine(const CommandLine& cl, bool headless, const std::string& prefsPath) {
    EngineConfig config;
    // main() resolves the data folder before any engine is made; tests may leave it empty.
    if (!cl.dataFolder.empty()) config.dataDirectory = cl.dataFolder;
    auto engine = std::make_unique<Engine>(config);
    ServiceOptions options;
    options.headless = headless;
    options.prefsPath = prefsPath;
    options.adnetConfigPath = cl.adnetConfig;
    installStandardServices(*engine, options);
    registerGameTypes(engine->registry());
    installGameServices(*engine, cl.switchPage);
    return engine;
}

// Returns the reason as the end of a sentence, for the caller to put the option and path before
// it, or an empty string when the path will do.
std::string prefsFileProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (!file.has_filename() || fs::is_directory(file, ec)) return "that is a folder, not a file";
    // symlink_status looks at the link itself while is_regular_file follows it, so a link to a
    // missing file is refused here. A file that simply does not exist yet passes.
    if (fs::exists(fs::symlink_status(file, ec)) && !fs::is_regular_file(file, ec)) return "that is not a regular file";
    // A bare "prefs.json" has an empty parent path, which would be reported as a missing folder;
    // "." stands for the current one.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::exists(folder, ec)) return "the folder '" + folder.string() + "' does not exist";
    if (!fs::is_directory(folder, ec)) return "'" + folder.string() + "' is not a folder";
    // A folder that exists but cannot be written is not refused: the store logs the failed save
    // and plays on from memory, keeping the unsaved values for the next start.
    return {};
}

bool checkCommandLineFiles(const CommandLine& cl, std::string& error) {
    if (!cl.scene.empty() && !cl.dataFolder.empty() && !cl.validate && !cl.listSettings) {
        SceneList list;
        std::string listError;
        // The name is refused only when there is a list to compare it with. If the list does not
        // load, this check passes and listError is dropped.
        if (list.loadFile(cl.dataFolder + "/scenes/list.json", listError) && list.indexOf(cl.scene) < 0) {
            std::string names;
            for (const std::string& name : list.names()) names += (names.empty() ? "" : ", ") + name;
            error = "--scene '" + cl.scene + "': no such scene; the scenes are " + names;
            return false;
        }
    }
    if (!cl.prefsPath.empty()) {
        if (std::string problem = prefsFileProblem(cl.prefsPath); !problem.empty()) {
            error = "--prefs '" + cl.prefsPath + "': " + problem;
            return false;
        }
    }
    if (!cl.switchPage.empty()) {
        // Refused now, in one sentence, rather than by an info line once the menu asks for it.
        if (std::string why; !isFetchAllowed(cl.switchPage, why)) {
            error = "--switch-page '" + cl.switchPage + "': " + why;
            return false;
        }
    }
    if (!cl.adnetConfig.empty()) {
        // Loaded only to learn whether it can be read, then thrown away: makeGameEngine hands on
        // the path, not this object.
        AdNetConfig config;
        LoadResult result;
        if (!AdNetConfig::loadFile(cl.adnetConfig, config, result)) {
            error = "--adnet '" + cl.adnetConfig + "': " + result.lines();
            return false;
        }
    }
    return true;
}

// Returns an exit status, 0 or 1, not the number of problems. The printed total counts errors, not
// files: a scene with three errors adds three.
int validateAllScenes(Engine& engine) {
    int problems = 0;
    const auto& names = engine.sceneList().names();
    // An empty list ends the run at once, before the data files are looked at.
    if (names.empty()) {
        std::fprintf(stderr, "the scene list is empty or missing\n");
        return 1;
    }
    for (const std::string& name : names) {
        LoadResult r = engine.validateSceneFile(name);
        for (const std::string& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
        problems += static_cast<int>(r.errors.size());
        std::printf("%-14s %s\n", name.c_str(), r.ok() ? "ok" : "FAILED");
    }
    // A scene file the list does not name is never loaded: said, not read (the list is what plays).
    std::error_code ec;
    std::vector<std::string> unlisted;
    // Opening and stepping with `ec` keeps a missing or unreadable folder from throwing; the loop
    // then just ends.
    for (std::filesystem::directory_iterator it(engine.config().dataDirectory + "/scenes", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".json" || file.filename() == "list.json") continue;
        if (std::find(names.begin(), names.end(), file.stem().string()) == names.end())
            unlisted.push_back(file.filename().string());
    }
    // A directory is read in no fixed order; sorting keeps the output the same from run to run.
    std::sort(unlisted.begin(), unlisted.end());
    for (const std::string& file : unlisted) std::printf("%-14s not in the scene list: skipped\n", file.c_str());
    // Every data file of a registered kind, whether a scene names it or not.
    size_t dataFiles = 0;
    for (const auto& document : engine.registry().documents()) {
        std::vector<std::string> files;
        if (!document->isFolder) files.push_back(document->path);
        // A document kind is either one file or a folder of them. For a single file, already added
        // above, the isFolder test in the condition keeps this loop from running.
        for (std::filesystem::directory_iterator it(document->isFolder ? document->path : std::string(), ec), end;
             document->isFolder && !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            LoadResult r = document->check(file);
            for (const std::string& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
            problems += static_cast<int>(r.errors.size());
            // A file from a folder is shown with the folder's name, as "folder/a.json", and a
            // single file by its name alone.
            const std::filesystem::path shown = document->isFolder ? std::filesystem::path(document->path).filename() /
                                                                         std::filesystem::path(file).filename()
                                                                   : std::filesystem::path(file).filename();
            std::printf("%-14s %s\n", shown.string().c_str(), r.ok() ? "ok" : "FAILED");
            ++dataFiles;
        }
    }
    std::printf("%zu data files, %zu scenes, %d problems\n", dataFiles, names.size(), problems);
    return problems == 0 ? 0 : 1;
}

namespace {
// Prints one line per field and calls itself for nested blocks, with a longer prefix each time; a
// field without nestedFields ends the descent. rfind(text, 0) == 0 tests how the kind begins, so
// anything may follow "list of blocks", while "named blocks" must match whole.
void printFields(const std::vector<FieldDesc>& fields, const std::string& prefix = "") {
    for (const FieldDesc& f : fields) {
        std::string line = "  " + prefix + f.name + " (" + f.kind + ")";
        // A vector's limit holds for each of its values.
        if (f.limit.bounded())
            line += std::string(": ") + (f.kind.rfind("vector", 0) == 0 ? "each " : "") + f.limit.range();
        if (!f.limit.unit.empty()) line += " [" + f.limit.unit + "]";
        std::printf("%s\n", line.c_str());
        // A settings block's own settings follow it, named as errors name them.
        // A data file's list entries and named entries are shown as "layers[].wave" and
        // "placements.<name>.fill".
        const bool list = f.kind.rfind("list of blocks", 0) == 0, named = f.kind == "named blocks";
        if (f.nestedFields) printFields(*f.nestedFields, prefix + f.name + (list ? "[]." : named ? ".<name>." : "."));
        for (const BlockCheck& c : f.nestedChecks)
            std::printf("  %s%s rule: %s\n", prefix.c_str(), f.name.c_str(), c.rule.c_str());
    }
}
void printRules(const std::vector<std::string>& rules) {
    for (const std::string& rule : rules) std::printf("  rule: %s\n", rule.c_str());
}
} // namespace

// Lists the scene settings sections first, then the registered types, then the data files, whose
// fields hang from a root block.
void printSceneSettings(Engine& engine) {
    for (const auto& section : engine.registry().sections()) {
        std::printf("settings.%s\n", section->name.c_str());
        printFields(section->fields);
        printRules(section->rules);
    }
    for (const auto& type : engine.registry().types()) {
        std::printf("%s\n", type->name.c_str());
        printFields(type->fields);
        printRules(type->rules);
    }
    for (const auto& document : engine.registry().documents()) {
        std::printf("file %s: %s\n", document->location.c_str(), document->name.c_str());
        printFields(document->root->fields);
    }
}

std::string startSceneName(Engine& engine, const CommandLine& cl) {
    if (!cl.scene.empty()) return cl.scene;
    // With an empty scene list this returns an empty name instead of failing, so the caller must
    // expect one.
    return engine.sceneList().nameAt(0).value_or("");
}

} // namespace sneak
