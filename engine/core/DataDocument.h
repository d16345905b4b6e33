#pragma once
// The data files beside the scenes (animator controllers, sound recipes, the ad configuration)
// are described the way components are: each key with the registry's codec for its C++ type and
// its limit and unit, written once. The description drives the reader, `sneak --settings` and
// `sneak --validate`; the reader keeps the scene loader's rules: the shared opener and its size
// budget, one parse that names the byte of a syntax error, and every problem collected as a
// sentence that names the file and the place in the document:
//
//   data/adnet.json: field 'zendra.placements.P.show': unknown value 'watched' (expected one of ...)
//
// Places are keys joined by dots; a list entry is counted from 1, as a reader counts
// ("states[2].clip"). Every block accepts a "comment" key, as scene objects do.
//
//   DocumentBuilder<Clip> b;
//   b.field("name", &Clip::name).required()
//    .field("length", &Clip::length, Limit::atLeast(0).in("s")).present(&Clip::hasLength)
//    .list("tracks", &Clip::tracks, describeTrack).required()
//    .validate([](Clip& c, LoadContext& ctx) { ... failAt(ctx, "length", "..."); });

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadResult.h"
#include "engine/core/DataFile.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sneak {

/// One block of a document: its keys, read in this order (so a key may depend on one read
/// before it), the keys it must have, and the checks run once it is read.
struct BlockDesc {
    std::vector<FieldDesc> fields;
    std::vector<std::string> required;
    std::vector<std::function<void(void* block, LoadContext& ctx)>> checks;

    const FieldDesc* findField(std::string_view name) const;
};

/// One kind of data file, as `sneak --settings` lists it and `sneak --validate` checks it.
struct DocumentDesc {
    /// "animator controller"
    std::string name;
    /// Where the files lie, as the data folder names them ("animations/<name>.json").
    std::string location;
    /// The folder whose every .json file is one (`isFolder`), or the one file.
    std::string path;
    bool isFolder = false;
    std::shared_ptr<const BlockDesc> root;
    /// Reads one file and reports every problem.
    std::function<LoadResult(const std::string& path)> check;
};

/// Reports `message` at `subPath` below the block being checked ("clip", "clips[2].at").
void failAt(LoadContext& ctx, std::string_view subPath, const std::string& message);
/// "states[2]": the entry `index` (from 0) of the list at `path`, counted from 1.
std::string entryPath(std::string_view path, size_t index);
/// "a.b": `sub` below `path`.
std::string joinPath(std::string_view path, std::string_view sub);

namespace document_detail {
/// Reads the object `v` into `block` through `desc`, reporting every problem at its place.
void readBlock(void* block, const BlockDesc& desc, const nlohmann::json& v, LoadContext& ctx);
/// Checks `v` is a list of at least `minCount` entries; false (reported) when it is no list.
bool checkList(const nlohmann::json& v, size_t minCount, LoadContext& ctx);
bool checkTable(const nlohmann::json& v, LoadContext& ctx);
std::string wordList(const std::vector<std::string>& words);
} // namespace document_detail

/// Describes one block of a data file read into the struct S.
template <class S> class DocumentBuilder {
public:
    DocumentBuilder() : m_block(std::make_shared<BlockDesc>()) {}

    /// A key read with the registry's codec for its type; a number outside `limit` is a problem.
    template <class F> DocumentBuilder& field(std::string name, F S::*member, Limit limit = {}) {
        m_block->fields.push_back(makeField<S>(std::move(name), member, std::move(limit)));
        return *this;
    }
    /// A key whose value is one of a few words, spelt exactly so.
    template <class M, class E>
    DocumentBuilder& word(std::string name, M S::*member, std::vector<std::pair<std::string, E>> words) {
        std::vector<std::string> names;
        for (const auto& w : words) names.push_back(w.first);
        const std::string list = document_detail::wordList(names);
        FieldDesc d;
        d.name = std::move(name);
        d.kind = "one of " + list;
        d.read = [member, words = std::move(words), list](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            if (!v.is_string()) return ctx.fail("expected one of " + list + ", got " + codec_detail::typeName(v));
            for (const auto& [text, value] : words)
                if (v.get_ref<const std::string&>() == text) return void(static_cast<S*>(owner)->*member = value);
            ctx.fail("unknown value '" + v.get<std::string>() + "' (expected one of " + list + ")");
        };
        m_block->fields.push_back(std::move(d));
        return *this;
    }
    /// A key read by hand (a condition's text, a value whose type another key gives).
    DocumentBuilder& custom(std::string name, std::string kind,
                            std::function<void(S&, const nlohmann::json&, LoadContext&)> read) {
        FieldDesc d;
        d.name = std::move(name);
        d.kind = std::move(kind);
        d.read = [read = std::move(read)](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            read(*static_cast<S*>(owner), v, ctx);
        };
        m_block->fields.push_back(std::move(d));
        return *this;
    }
    /// A block of its own read into `member`.
    template <class B, class Describe> DocumentBuilder& block(std::string name, B S::*member, Describe describe) {
        auto inner = build<B>(describe);
        FieldDesc d = nestedDesc(std::move(name), "block", inner);
        d.read = [member, inner](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            document_detail::readBlock(&(static_cast<S*>(owner)->*member), *inner, v, ctx);
        };
        d.nestedBlock = [member](void* owner) -> void* { return &(static_cast<S*>(owner)->*member); };
        m_block->fields.push_back(std::move(d));
        return *this;
    }
    /// A block whose keys belong to this same struct ("initialization": {"delay": 0.5}).
    template <class Describe> DocumentBuilder& group(std::string name, Describe describe) {
        auto inner = build<S>(describe);
        FieldDesc d = nestedDesc(std::move(name), "block", inner);
        d.read = [inner](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            document_detail::readBlock(owner, *inner, v, ctx);
        };
        d.nestedBlock = [](void* owner) { return owner; };
        m_block->fields.push_back(std::move(d));
        return *this;
    }
    /// A list of blocks, each read into a fresh E; fewer than `minCount` entries is a problem.
    template <class E, class Describe>
    DocumentBuilder& list(std::string name, std::vector<E> S::*member, Describe describe, size_t minCount = 0) {
        auto inner = build<E>(describe);
        FieldDesc d = nestedDesc(std::move(name), "list of blocks", inner);
        if (minCount > 0) d.kind += ", at least " + std::to_string(minCount);
        d.read = [member, inner, minCount](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            std::vector<E>& out = static_cast<S*>(owner)->*member;
            out.clear();
            if (!document_detail::checkList(v, minCount, ctx)) return;
            out.resize(v.size());
            const std::string base = ctx.fieldPath();
            for (size_t i = 0; i < v.size(); ++i) {
                ctx.setFieldPath(entryPath(base, i));
                document_detail::readBlock(&out[i], *inner, v[i], ctx);
            }
            ctx.setFieldPath(base);
        };
        m_block->fields.push_back(std::move(d));
        return *this;
    }
    /// An object of named blocks ({"<id>": {...}}); each entry starts as `start` gives it (the
    /// block's "default", read before) and changes only the keys it names.
    template <class E, class Describe, class Start>
    DocumentBuilder& table(std::string name, std::map<std::string, E, std::less<>> S::*member, Describe describe,
                           Start start) {
        auto inner = build<E>(describe);
        FieldDesc d = nestedDesc(std::move(name), "named blocks", inner);
        d.read = [member, inner, start = std::move(start)](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            S& self = *static_cast<S*>(owner);
            if (!document_detail::checkTable(v, ctx)) return;
            const std::string base = ctx.fieldPath();
            for (auto it = v.begin(); it != v.end(); ++it) {
                E entry = start(self);
                ctx.setFieldPath(joinPath(base, it.key()));
                document_detail::readBlock(&entry, *inner, it.value(), ctx);
                (self.*member)[it.key()] = std::move(entry);
            }
            ctx.setFieldPath(base);
        };
        m_block->fields.push_back(std::move(d));
        return *this;
    }

    /// The key described last must be in the file.
    DocumentBuilder& required() {
        FieldDesc& last = m_block->fields.back();
        m_block->required.push_back(last.name);
        last.kind += ", required";
        return *this;
    }
    /// The text of the key described last may not be "".
    DocumentBuilder& nonEmpty() {
        FieldDesc& last = m_block->fields.back();
        last.read = [read = std::move(last.read)](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            read(owner, v, ctx);
            if (v.is_string() && v.get_ref<const std::string&>().empty()) ctx.fail("must not be empty");
        };
        return *this;
    }
    /// `flag` is set when the key described last is in the file.
    DocumentBuilder& present(bool S::*flag) {
        FieldDesc& last = m_block->fields.back();
        last.read = [flag, read = std::move(last.read)](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            static_cast<S*>(owner)->*flag = true;
            read(owner, v, ctx);
        };
        return *this;
    }
    /// A check across keys, run once the block is read; `failAt` names the key.
    DocumentBuilder& validate(std::function<void(S&, LoadContext&)> check) {
        m_block->checks.push_back(
            [check = std::move(check)](void* block, LoadContext& ctx) { check(*static_cast<S*>(block), ctx); });
        return *this;
    }

    std::shared_ptr<const BlockDesc> done() { return m_block; }

private:
    template <class B, class Describe> static std::shared_ptr<const BlockDesc> build(Describe& describe) {
        DocumentBuilder<B> inner;
        describe(inner);
        return inner.done();
    }
    static FieldDesc nestedDesc(std::string name, std::string kind, const std::shared_ptr<const BlockDesc>& inner) {
        FieldDesc d;
        d.name = std::move(name);
        d.kind = std::move(kind);
        // `sneak --settings` lists the block's keys under it.
        d.nestedFields = std::shared_ptr<const std::vector<FieldDesc>>(inner, &inner->fields);
        return d;
    }

    std::shared_ptr<BlockDesc> m_block;
};

/// Passes every call on to another context and counts the problems, so that a reader can tell
/// whether what it read is whole.
class CountingContext : public LoadContext {
public:
    explicit CountingContext(LoadContext& inner) : m_inner(inner) {}
    size_t problems() const { return m_problems; }

    void fail(const std::string& message) override {
        ++m_problems;
        m_inner.fail(message);
    }
    std::string fieldPath() const override { return m_inner.fieldPath(); }
    void setFieldPath(const std::string& path) override { m_inner.setFieldPath(path); }
    void resolveObject(const std::string& ref, std::function<void(GameObject*)> done) override {
        m_inner.resolveObject(ref, std::move(done));
    }
    bool hasTemplate(const std::string& name) override { return m_inner.hasTemplate(name); }
    std::string templateProblem(const std::string& name) override { return m_inner.templateProblem(name); }
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name) override {
        return m_inner.loadAsset(type, name);
    }
    const OpDesc* findOp(const std::string& typeName, const std::string& op) override {
        return m_inner.findOp(typeName, op);
    }
    Component* componentByName(GameObject& object, const std::string& typeName) override {
        return m_inner.componentByName(object, typeName);
    }

private:
    LoadContext& m_inner;
    size_t m_problems = 0;
};

/// The context of a data file read on its own: each problem becomes "<source>: field '<place>':
/// <what>" in `result`; past kMaxLoadErrors problems the reading stops. A data file names no
/// scene objects, templates, assets or operations.
class DocumentContext : public LoadContext {
public:
    DocumentContext(std::string source, LoadResult& result) : m_source(std::move(source)), m_result(result) {}

    void fail(const std::string& message) override;
    std::string fieldPath() const override { return m_path; }
    void setFieldPath(const std::string& path) override { m_path = path; }
    void resolveObject(const std::string&, std::function<void(GameObject*)>) override;
    bool hasTemplate(const std::string&) override { return false; }
    std::shared_ptr<void> loadAsset(std::type_index, const std::string&) override;
    const OpDesc* findOp(const std::string&, const std::string&) override;
    Component* componentByName(GameObject&, const std::string&) override;

    /// Runs `read` with this context; a stop at the error budget ends it early.
    void run(const std::function<void(LoadContext&)>& read);

private:
    std::string m_source;
    LoadResult& m_result;
    std::string m_path;
};

/// Parses JSON text in one pass. A syntax error is one sentence, "<source>: malformed JSON at
/// byte 12", and so is text nested deeper than kMaxJsonNesting.
bool parseJsonText(std::string_view text, const std::string& source, nlohmann::json& doc, LoadResult& result);
/// Reads a JSON data file through the shared opener (`maxBytes`, and `folder` it must lie in when
/// given) and parses it; every problem goes to `result` as a sentence starting with the path.
/// Missing is returned apart (with its sentence) so that callers can word an absent file.
DataFileStatus readJsonFile(const std::string& path, size_t maxBytes, nlohmann::json& doc, LoadResult& result,
                            const std::string& folder = {});

} // namespace sneak
