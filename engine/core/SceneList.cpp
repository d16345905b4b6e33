/*
 * Reads an ordered list of scene names from JSON and answers look-ups by name and by position.
 * loadFile() and loadJson() both end in read(), which runs the parsed text through a one-field
 * document description whose callback checks the entries one by one. The names collect in a
 * scratch list that replaces the member only when no problem was recorded.
 */
#include "engine/core/SceneList.h"

#include "engine/core/DataDocument.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TemplateLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace sneak {

namespace {

struct ListedScenes {
    std::vector<std::string> scenes;
};

// Each entry is checked at its own place ("scenes[3]"), so that one bad name does not hide the next.
void readSceneNames(ListedScenes& list, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array()) return ctx.fail("must be a list of scene names");
    const std::string base = ctx.fieldPath();
    for (size_t i = 0; i < v.size(); ++i) {
        // Set before the first check, because fail() reports at the current field path. The index
        // is added to the saved base; reading the path afresh on each turn would stack one index
        // on another.
        ctx.setFieldPath(entryPath(base, i));
        if (!v[i].is_string()) {
            ctx.fail(std::string("must be a scene's name, not ") + codec_detail::typeName(v[i]));
            continue;
        }
        // At most one check below reports per entry, and a name joins the list only after passing
        // them all. A bad name given twice is therefore reported as bad twice, not as a repeat.
        const std::string& name = v[i].get_ref<const std::string&>();
        // A scene name becomes data/scenes/<name>.json: one plain file name, like a template's.
        if (name.empty())
            ctx.fail("must be a scene's name, not empty");
        else if (!isPlainDataName(name))
            ctx.fail("'" + escapeForLog(name) +
                     "' is not a valid scene name (letters, digits, '_', '-' and spaces only)");
        else if (std::find(list.scenes.begin(), list.scenes.end(), name) != list.scenes.end())
            ctx.fail("scene '" + name + "' is listed twice");
        else
            list.scenes.push_back(name);
    }
    ctx.setFieldPath(base);
}

std::shared_ptr<const BlockDesc> listDescription() {
    DocumentBuilder<ListedScenes> b;
    b.custom("scenes", "list of scene names", readSceneNames).required();
    return b.done();
}

} // namespace

bool SceneList::loadFile(const std::string& path, std::string& error) {
    std::string text, why;
    if (readDataFile(path, kMaxDataFileBytes, text, why, std::filesystem::path(path).parent_path().string()) !=
        DataFileStatus::Ok) {
        error = why + " (the scene list)";
        return false;
    }
    return read(text, path, error);
}

bool SceneList::loadJson(std::string_view text, std::string& error) { return read(text, "the scene list", error); }

bool SceneList::read(std::string_view text, const std::string& source, std::string& error) {
    LoadResult result;
    nlohmann::json doc;
    ListedScenes list;
    if (parseJsonText(text, source, doc, result)) {
        DocumentContext ctx(source, result);
        ctx.run([&](LoadContext& context) { document_detail::readBlock(&list, *listDescription(), doc, context); });
    }
    if (!result.ok()) {
        error = result.lines();
        return false;
    }
    m_names = std::move(list.scenes);
    return true;
}

int SceneList::indexOf(std::string_view name) const {
    // Names passed to the constructor are not checked for repeats; the first match wins.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> SceneList::nameAt(int index) const {
    // Negative values must be turned away before the cast, which would make them huge positions.
    if (index < 0 || index >= count()) return std::nullopt;
    return m_names[static_cast<size_t>(index)];
}

} // namespace sneak
