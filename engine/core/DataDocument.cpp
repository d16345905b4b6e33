/*
 * Reads JSON data files into C++ structs through block descriptions and collects each problem as a
 * sentence in a LoadResult. Text goes through parseJsonText to become a document, which readBlock
 * walks; nested blocks come back to readBlock through their own field readers. The context's field
 * path is shared state that says where a problem lies, so code that moves it puts it back for its
 * caller. A reader using DocumentContext belongs inside run, which catches the exception that fail
 * throws at the error budget.
 */
#include "engine/core/DataDocument.h"

#include "engine/core/Log.h"

namespace sneak {
namespace {

/// Thrown to stop reading a file at the error budget; the sentence is already recorded.
struct DocumentStopped {};

bool isRequired(const BlockDesc& desc, const std::string& name) {
    for (const std::string& r : desc.required)
        if (r == name) return true;
    return false;
}

} // namespace

const FieldDesc* BlockDesc::findField(std::string_view name) const {
    for (const FieldDesc& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

std::string joinPath(std::string_view path, std::string_view sub) {
    // An empty side yields the other one alone, so no stray dot appears, and sub.front() below has
    // a character to look at. "states" with "[2]" gives "states[2]"; joining "clip" to that gives
    // "states[2].clip".
    if (path.empty()) return std::string(sub);
    if (sub.empty()) return std::string(path);
    std::string out(path);
    // A list entry ("[2]") joins without a dot.
    if (sub.front() != '[') out += '.';
    out += sub;
    return out;
}

std::string entryPath(std::string_view path, size_t index) {
    return std::string(path) + "[" + std::to_string(index + 1) + "]";
}

void failAt(LoadContext& ctx, std::string_view subPath, const std::string& message) {
    const std::string base = ctx.fieldPath();
    ctx.setFieldPath(joinPath(base, subPath));
    ctx.fail(message);
    ctx.setFieldPath(base);
}

namespace document_detail {

std::string wordList(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

bool checkList(const nlohmann::json& v, size_t minCount, LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.fail(std::string("expected a list, got ") + codec_detail::typeName(v));
        return false;
    }
    // A list that is too short is reported but still returns true, so the entries it does have are
    // read and their problems are reported in the same run.
    if (v.size() < minCount)
        ctx.fail("must list at least " + std::to_string(minCount) + (minCount == 1 ? " entry" : " entries"));
    return true;
}

bool checkTable(const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_object()) return true;
    ctx.fail(std::string("expected a block of named entries {\"name\": {...}}, got ") + codec_detail::typeName(v));
    return false;
}

void readBlock(void* block, const BlockDesc& desc, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_object()) return ctx.fail(std::string("expected a block {...}, got ") + codec_detail::typeName(v));
    const std::string base = ctx.fieldPath();
    // In the order of the description, so that a key can rely on one described before it.
    for (const FieldDesc& f : desc.fields) {
        auto it = v.find(f.name);
        ctx.setFieldPath(joinPath(base, f.name));
        // An absent optional key leaves its member as it was. Table entries rely on this: they
        // begin as a copy of a start value and change only where the file says so.
        if (it != v.end())
            f.read(block, *it, ctx);
        else if (isRequired(desc, f.name))
            ctx.fail("is required");
    }
    // The first loop sees only described keys, so a second pass over the file's own keys is what
    // catches a misspelt one.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "comment" || desc.findField(it.key())) continue;
        std::vector<std::string> known;
        for (const FieldDesc& f : desc.fields) known.push_back(f.name);
        ctx.setFieldPath(joinPath(base, it.key()));
        ctx.fail("unknown setting (the settings here are: " + (known.empty() ? "none" : wordList(known)) + ")");
    }
    ctx.setFieldPath(base);
    // Checks run even if a field above failed, so a check can meet default or partly read values.
    // Each may move the path, hence the reset after every one.
    for (const auto& check : desc.checks) {
        check(block, ctx);
        ctx.setFieldPath(base);
    }
}

} // namespace document_detail

void DocumentContext::fail(const std::string& message) {
    std::string s = m_source + ": ";
    if (!m_path.empty()) s += "field '" + m_path + "': ";
    // Keys and values quoted from the file are outside text: escaped before anyone prints them.
    m_result.errors.push_back(escapeForLog(s + message));
    // The count covers everything in the shared result, including errors put there before this
    // context was made. The closing sentence is added before the throw, which leaves through all
    // nested readers at once.
    if (m_result.errors.size() >= kMaxLoadErrors) {
        m_result.errors.push_back(m_source + ": more than " + std::to_string(kMaxLoadErrors) +
                                  " problems; the rest of the file was not read");
        throw DocumentStopped{};
    }
}

// The callback is dropped without being called; the refusals below that return a pointer return
// null.
void DocumentContext::resolveObject(const std::string&, std::function<void(GameObject*)>) {
    fail("a data file cannot refer to scene objects");
}

std::shared_ptr<void> DocumentContext::loadAsset(std::type_index, const std::string&) {
    fail("a data file cannot name assets");
    return nullptr;
}

const OpDesc* DocumentContext::findOp(const std::string&, const std::string&) {
    fail("a data file cannot bind operations");
    return nullptr;
}

Component* DocumentContext::componentByName(GameObject&, const std::string&) {
    fail("a data file cannot refer to components");
    return nullptr;
}

void DocumentContext::run(const std::function<void(LoadContext&)>& read) {
    try {
        // After an early stop the struct being filled stays partly read, so the errors in the
        // result tell whether it is whole. Other exceptions pass through to the caller.
        read(*this);
    } catch (const DocumentStopped&) {}
}

bool parseJsonText(std::string_view text, const std::string& source, nlohmann::json& doc, LoadResult& result) {
    // Depth is measured on the raw text, so an overly nested document is turned away before a tree
    // is built for it.
    if (jsonNestingDepth(text) > kMaxJsonNesting) {
        result.errors.push_back(source + ": nested more than " + std::to_string(kMaxJsonNesting) + " levels deep");
        return false;
    }
    // One pass: the library's syntax error carries the byte it stopped at.
    try {
        doc = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        result.errors.push_back(source + ": malformed JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception&) {
        result.errors.push_back(source + ": malformed JSON");
    }
    return false;
}

DataFileStatus readJsonFile(const std::string& path, size_t maxBytes, nlohmann::json& doc, LoadResult& result,
                            const std::string& folder) {
    std::string text, error;
    const DataFileStatus status = readDataFile(path, maxBytes, text, error, folder);
    if (status != DataFileStatus::Ok) {
        result.errors.push_back(error);
        return status;
    }
    // A file that opens but does not parse counts as Unreadable, which keeps Missing for files
    // that are absent.
    return parseJsonText(text, path, doc, result) ? DataFileStatus::Ok : DataFileStatus::Unreadable;
}

} // namespace sneak
