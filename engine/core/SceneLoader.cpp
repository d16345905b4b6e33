/*
 * Turns scene or template JSON into objects in two phases. The first walks the tree depth first,
 * making each object, then reading its header, components and children, while references to ids
 * are only queued. The second, finish(), resolves the queue and, if no problem was recorded, runs
 * the component validators. Problems gather in one LoadResult instead of ending the load at the
 * first. The walk's position (m_place) and the scope for ids (m_scope) are shared state that
 * nested steps change, so callers save them and put them back.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/DataDocument.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace sneak {
namespace {

using nlohmann::json;

/// The ids one file (or one template instance) defines.
struct Scope {
    // The pointers are not owned. readHeader() adds an id only when it is not yet here, so the
    // first object to use an id keeps it.
    std::unordered_map<std::string, GameObject*> ids;
    // The scope a template was placed in. It is searched after this one, so a template's own id
    // hides the same id outside.
    Scope* parent = nullptr;
    /// When set, look-ups try these scopes in turn instead (overrides: the scene, then the
    /// template). References resolve after the whole file is built, so later objects count too.
    std::vector<const Scope*> chain;
    // With a chain, this scope's own ids and parent are not used. Each chain entry is searched
    // together with its parents before the next is tried. If both the scene and a template define
    // "door", "#door" written inside the template finds the template's object, while in an
    // override on that instance it finds the scene's.
    GameObject* find(const std::string& id) const {
        if (!chain.empty()) {
            for (const Scope* c : chain)
                if (GameObject* o = c->find(id)) return o;
            return nullptr;
        }
        for (const Scope* s = this; s; s = s->parent)
            if (auto it = s->ids.find(id); it != s->ids.end()) return it->second;
        return nullptr;
    }
};

/// The object's "id" when it is a string, else "" (a wrong type is reported by readHeader; json's
/// value() would throw instead).
std::string idOf(const json& j) {
    auto it = j.find("id");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// Thrown to stop a load at once when it runs over a budget; the message is already recorded.
struct LoadStopped {};

/// Where in the file a message points.
struct Place {
    std::string objectPath;
    std::string objectId;
    std::string component;
    std::string field;
    /// A section of the scene-wide settings ("navigation"), for messages about those.
    std::string section;
};

} // namespace

// Holds the state of one load and is also the context that field readers call back into, so a
// reader's fail() is reported at whatever m_place says at that moment. Engine, scene and result
// are borrowed and must outlive it.
class SceneLoaderImpl : public LoadContext {
public:
    SceneLoaderImpl(Engine& engine, Scene& scene, std::string source, LoadResult& result)
        : m_engine(engine), m_scene(scene), m_source(std::move(source)), m_result(result) {}

    // LoadContext
    void fail(const std::string& message) override { error(m_place, message); }
    std::string fieldPath() const override { return m_place.field; }
    void setFieldPath(const std::string& field) override { m_place.field = field; }
    void resolveObject(const std::string& ref, std::function<void(GameObject*)> done) override {
        // Place and scope are stored with the reference because both will have moved on by the
        // time finish() looks it up.
        m_fixups.push_back({ref, std::move(done), m_place, m_scope});
    }
    bool hasTemplate(const std::string& name) override { return m_engine.templates().has(name); }
    std::string templateProblem(const std::string& name) override {
        std::string err;
        bool missing = false;
        // An empty return means the template can be used. A missing template gets its own wording;
        // otherwise the library's error text is passed on.
        if (m_engine.templates().get(name, err, missing)) return {};
        return missing ? "no template named '" + name + "'" : err;
    }
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name) override {
        std::string err;
        auto asset = m_engine.assets().load(type, name, err);
        // A data file's loader reports each of its problems on a line of its own.
        for (size_t from = 0; !asset && from <= err.size();) {
            // The end is capped at the text's length, so the last line needs no line break. For
            // the two lines "a" and "b" the passes cover 0 to 1 and 2 to 3, then from is 4 and the
            // loop ends. An empty text still gets one pass, so a failed load is never silent.
            const size_t end = std::min(err.find('\n', from), err.size());
            fail("cannot load asset '" + name + "': " + err.substr(from, end - from));
            from = end + 1;
        }
        return asset;
    }
    // A null result has already been reported here, so the caller only has to stop using it.
    // componentByName() keeps the same rule.
    const OpDesc* findOp(const std::string& typeName, const std::string& op) override {
        const TypeDesc* t = m_engine.registry().find(typeName);
        if (!t) {
            fail("unknown component type '" + typeName + "'");
            return nullptr;
        }
        const OpDesc* d = t->findOp(op);
        if (!d) fail("component type '" + typeName + "' has no public operation '" + op + "'");
        return d;
    }
    Component* componentByName(GameObject& object, const std::string& typeName) override {
        Component* c = object.getComponentByTypeName(typeName);
        if (!c) fail("object '" + object.path() + "' has no component '" + typeName + "'");
        return c;
    }

    void error(const Place& p, const std::string& message) {
        std::string s = m_source + ": ";
        if (!p.section.empty()) s += "settings '" + p.section + "', ";
        if (!p.objectPath.empty()) {
            s += "object '" + p.objectPath + "'";
            if (!p.objectId.empty()) s += " (id '" + p.objectId + "')";
            s += ", ";
        }
        if (!p.component.empty()) s += "component '" + p.component + "', ";
        if (!p.field.empty()) s += "field '" + p.field + "', ";
        // Each part above ends in a comma and a space, and the last of these becomes a colon.
        // Object "Door" with field "layer" in a.json gives "a.json: object 'Door', field 'layer':
        // " before the message. With no parts the text already ends in the source's colon and
        // stays as it is.
        if (s.size() >= 2 && s.compare(s.size() - 2, 2, ", ") == 0) s.replace(s.size() - 2, 2, ": ");
        // Names and values quoted from the file are outside text: escaped before anyone prints them.
        m_result.errors.push_back(escapeForLog(s + message));
        // Counted after the problem is added. The throw leaves the whole walk without restoring
        // m_place or m_scope, so a loader must not be used again after it.
        if (m_result.errors.size() >= kMaxLoadErrors) {
            m_result.errors.push_back(m_source + ": more than " + std::to_string(kMaxLoadErrors) +
                                      " problems; the rest of the file was not read");
            throw LoadStopped{};
        }
    }

    void loadDocument(const json& doc) {
        if (!doc.is_object()) return error({}, "a scene file must be an object {\"objects\": [...]}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "settings" && it.key() != "objects" && it.key() != "comment")
                error({}, "unknown top-level key '" + it.key() + "'");
        // Problems in the settings do not stop the objects from being built, so one load reports
        // both.
        if (doc.contains("settings")) {
            if (!doc["settings"].is_object())
                error({}, "\"settings\" must be an object");
            else
                readSettingsSections(doc["settings"]);
        }
        if (!doc.contains("objects") || !doc["objects"].is_array())
            return error({}, "a scene file needs a list \"objects\"");
        m_scopes.emplace_back();
        Scope* scope = &m_scopes.back();
        m_scope = scope;
        for (auto& o : doc["objects"]) buildObject(o, nullptr, *scope, "");
        finish();
    }

    // The outer scope starts empty, so references in the template reach ids of the template and
    // not those of objects already in the scene. The empty braces make a null instance, which has
    // buildTemplate() skip applyInstance(). Problems with single fields, references or validators
    // do not make the root null; they show only in m_result.
    GameObject* instantiateTemplate(const std::string& name, Transform* parent) {
        m_scopes.emplace_back();
        Scope* outer = &m_scopes.back();
        m_scope = outer;
        GameObject* root = buildTemplate(name, parent, *outer, {}, "");
        finish();
        return root;
    }

private:
    struct Fixup {
        std::string ref;
        std::function<void(GameObject*)> done;
        Place place;
        Scope* scope;
    };

    void finish() {
        // Fix-ups may add fix-ups (a component reference resolves in two stages): index loop.
        for (size_t i = 0; i < m_fixups.size(); ++i) {
            // A copy, because done() may queue another fix-up, and growing the vector would leave
            // a reference to this element dangling.
            Fixup f = m_fixups[i];
            // done() may itself call fail() or queue a further reference, and both use the current
            // place.
            m_place = f.place;
            // "#door" is looked up as "door"; "door", "#" and an empty text are refused.
            if (f.ref.size() < 2 || f.ref[0] != '#') {
                error(f.place, "a reference names an object by id: \"#id\", not \"" + f.ref + "\"");
                continue;
            }
            // The scope is null for a reference queued while the settings were read, as no object
            // scope exists yet; it is reported as not found.
            GameObject* target = f.scope ? f.scope->find(f.ref.substr(1)) : nullptr;
            if (!target) {
                error(f.place, "no object with id '" + f.ref.substr(1) + "'");
                continue;
            }
            f.done(target);
        }
        m_fixups.clear();
        // Validators would otherwise see components with fields that failed to read or references
        // that were never set. Problems found by one validator do not keep the later ones from
        // running.
        if (!m_result.ok()) return;
        for (auto& [component, place] : m_made) {
            const TypeDesc* type = component->typeDesc();
            if (!type) continue;
            for (auto& check : type->validators) {
                Validation v;
                check(*component, v);
                for (auto& p : v.problems()) {
                    Place at = place;
                    at.field = p.field;
                    error(at, p.message);
                }
            }
        }
    }

    // Each section of the scene-wide settings is read through its registered description, like a
    // component: an unknown section or setting, a wrong type or a number outside its limit fails
    // the load naming the section and the field.
    void readSettingsSections(const json& settings) {
        // The raw JSON is kept whole, before any check, beside the typed blocks stored below.
        m_scene.settings() = settings;
        const TypeRegistry& registry = m_engine.registry();
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            Place at;
            at.section = it.key();
            m_place = at;
            const SectionDesc* section = registry.findSection(it.key());
            if (!section) {
                std::string known;
                for (const auto& s : registry.sections()) known += (known.empty() ? "" : ", ") + s->name;
                fail("unknown settings section (the sections are: " + (known.empty() ? "none" : known) + ")");
                continue;
            }
            if (!it.value().is_object()) {
                fail("must be an object of settings");
                continue;
            }
            // A setting that the file leaves out keeps the value the new block came with.
            std::shared_ptr<void> block = section->make();
            for (auto field = it.value().begin(); field != it.value().end(); ++field) {
                m_place.field = field.key();
                const FieldDesc* f = section->findField(field.key());
                if (!f) {
                    fail("unknown setting of " + section->name);
                    continue;
                }
                // The reader gets an untyped pointer, so the block must come from the same section
                // description as the field.
                f->read(block.get(), field.value(), *this);
            }
            m_place.field.clear();
            // Unlike component validators, these run even when a field of the section failed to
            // read, so they may judge a block that still holds its starting values.
            for (const auto& check : section->validators) {
                Validation v;
                check(block.get(), v);
                for (const auto& problem : v.problems()) {
                    m_place.field = problem.field;
                    fail(problem.message);
                }
            }
            m_scene.setSection(section->cppType, std::move(block));
        }
        m_place = {};
    }

    static std::string childPath(const std::string& parentPath, const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    }

    // Parts that are not given, or fail to read, stay as they are: a template instance that sets
    // only "position" keeps the rotation and scale of the template's root.
    void readTransform(GameObject& obj, const json& t) {
        if (!t.is_object()) return fail("\"transform\" must be an object");
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& key = it.key();
            Vec3 v{0.0f};
            m_place.field = "transform." + key;
            if (key != "position" && key != "rotation" && key != "scale") {
                fail("unknown transform key (position, rotation, scale)");
                continue;
            }
            // The three numbers are written starting at v.x, which relies on x, y and z lying next
            // to each other in Vec3.
            if (!codec_detail::readFloats(it.value(), &v.x, 3, *this, "[x, y, z]")) continue;
            if (key == "position")
                obj.transform().setLocalPosition(v);
            else if (key == "rotation")
                obj.transform().setLocalRotation(fromEuler(v));
            else
                obj.transform().setLocalScale(v);
        }
        m_place.field.clear();
    }

    // Runs once for a plain object, and a second time on a template's root with the instance's
    // JSON; there, keys that are present replace what the template set and absent ones leave it.
    // The result is true even after problems, which are found in m_result.
    bool readHeader(GameObject& obj, const json& j, Scope& scope, bool isTemplateInstance) {
        static const char* kKeys[] = {"id",         "name",     "tag",      "layer",     "active", "transform",
                                      "components", "children", "template", "overrides", "comment"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known |= it.key() == k;
            // buildObject() sends any object with a "template" key down the instance path, so for
            // a plain object this catches "overrides" without a template.
            if (!known || (!isTemplateInstance && (it.key() == "template" || it.key() == "overrides")))
                fail("unknown object key '" + it.key() + "'");
        }
        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
                fail("\"id\" must be a non-empty string");
            } else {
                std::string id = j["id"].get<std::string>();
                // Only this scope is checked, not its parents, so a template may reuse an id of
                // the scene. The root of an instance can have two ids, the template's own in the
                // inner scope and the instance's in the outer one.
                if (scope.ids.count(id))
                    fail("duplicate id '" + id + "'");
                else
                    scope.ids[id] = &obj;
            }
        }
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                obj.setTag(j["tag"].get<std::string>());
            else
                fail("\"tag\" must be a string");
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            // A value that is neither text nor an integer leaves -1 and fails the range check
            // below.
            int layer = -1;
            if (l.is_string())
                layer = layerFromName(l.get<std::string>());
            else if (l.is_number_integer())
                layer = l.get<int>();
            if (layer < 0 || layer > 31)
                fail("unknown layer " + l.dump());
            else
                obj.setLayer(layer);
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                obj.m_activeSelf = j["active"].get<bool>();
            else
                fail("\"active\" must be true or false");
        }
        GameObject* parent = obj.parent();
        // Needs the parent's flag, which is there because an object's header is read before its
        // children are built. An object with "active" true under an inactive parent is active
        // itself but not in the hierarchy.
        obj.m_activeInHierarchy = obj.m_activeSelf && (!parent || parent->activeInHierarchy());
        if (j.contains("transform")) readTransform(obj, j["transform"]);
        return true;
    }

    // Serves both component lists and overrides. In a list "type" names the component and is
    // skipped; in an override, with allowType false, it is looked up like any other setting.
    // Settings not given keep their values, which is how an override changes one field of a
    // template's component.
    void readComponentSettings(Component& c, const TypeDesc& type, const json& settings, bool allowType) {
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            const std::string& key = it.key();
            if (allowType && key == "type") continue;
            if (key == "comment") continue;
            m_place.field = key;
            // Handled before the described fields, so a component's own field with this name would
            // not be reached.
            if (key == "enabled") {
                if (it.value().is_boolean())
                    c.m_enabled = it.value().get<bool>();
                else
                    fail("expected true or false");
                continue;
            }
            const FieldDesc* f = type.findField(key);
            if (!f) {
                fail("unknown setting of " + type.name);
                continue;
            }
            f->read(&c, it.value(), *this);
        }
        // Left set, the last field would appear in later messages that have nothing to do with it.
        m_place.field.clear();
    }

    void buildComponents(GameObject& obj, const json& list) {
        if (!list.is_array()) return fail("\"components\" must be a list");
        for (auto& cj : list) {
            // Cleared first, so that an entry without a usable type is not blamed on the component
            // before it.
            m_place.component.clear();
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                fail("a component needs {\"type\": \"Name\", ...}");
                continue;
            }
            std::string typeName = cj["type"].get<std::string>();
            m_place.component = typeName;
            const TypeDesc* type = m_engine.registry().find(typeName);
            if (!type) {
                fail("unknown component type");
                continue;
            }
            std::unique_ptr<Component> made = m_engine.registry().create(*type);
            Component& c = obj.addComponent(std::move(made));
            // The place is stored while its field is still empty; finish() fills in the field each
            // validator names. The pointer is not owned, so the object must live until finish()
            // has run.
            m_made.push_back({&c, m_place});
            readComponentSettings(c, *type, cj, true);
        }
        m_place.component.clear();
    }

    // Null means that the entry was not an object or that its template could not be built. The
    // loops over objects and children ignore it, since the problem is recorded and the siblings
    // can still be read.
    GameObject* buildObject(const json& j, GameObject* parent, Scope& scope, const std::string& parentPath) {
        Place saved = m_place;
        if (!j.is_object()) {
            m_place = {parentPath, "", "", ""};
            fail("an object must be {...}");
            m_place = saved;
            return nullptr;
        }
        // Comes before the count below: an instance is counted when its template's root passes
        // through here, not twice.
        if (j.contains("template")) {
            GameObject* o = buildTemplateInstance(j, parent, scope, parentPath);
            m_place = saved;
            return o;
        }
        // The name falls back to the id, so {"id": "door1"} is called "door1". A "name" of the
        // wrong type also falls back, and is reported once m_place points at the new object.
        std::string name = "GameObject";
        if (j.contains("name") && j["name"].is_string())
            name = j["name"].get<std::string>();
        else if (j.contains("id") && j["id"].is_string())
            name = j["id"].get<std::string>();
        // Counted across all nested templates and before the object is made. The depth limit alone
        // does not bound the number: if each template held ten instances of the next, the seventh
        // level would ask for a million objects.
        if (++m_objectsBuilt > kMaxObjectsPerLoad) {
            m_result.errors.push_back(escapeForLog(m_source + ": builds more than " +
                                                   std::to_string(kMaxObjectsPerLoad) +
                                                   " objects, over the per-scene object budget (templates that "
                                                   "instance each other many times?)"));
            throw LoadStopped{};
        }
        GameObject& obj = m_scene.createObject(name, parent);
        Scope* savedScope = m_scope;
        m_scope = &scope;
        // Under "House", "Door" becomes "House/Door". The loops over children pass
        // m_place.objectPath as parentPath, so parentPath may change with this assignment and must
        // not be read after it.
        m_place = {childPath(parentPath, name), idOf(j), "", ""};
        if (j.contains("name") && !j["name"].is_string()) fail("\"name\" must be a string");
        readHeader(obj, j, scope, false);
        if (j.contains("components")) buildComponents(obj, j["components"]);
        if (j.contains("children")) {
            if (!j["children"].is_array())
                fail("\"children\" must be a list");
            else
                for (auto& c : j["children"]) buildObject(c, &obj, scope, m_place.objectPath);
        }
        m_scope = savedScope;
        m_place = saved;
        return &obj;
    }

    GameObject* buildTemplate(const std::string& name, Transform* parent, Scope& outer, const json& instance,
                              const std::string& parentPath) {
        std::string err;
        const json* tree = m_engine.templates().get(name, err);
        if (!tree) {
            fail(err);
            return nullptr;
        }
        // Sixteen levels pass and the seventeenth is refused, which ends a template that contains
        // itself. Every way out has to lower the count again, or later siblings would run into the
        // limit.
        if (++m_templateDepth > 16) {
            fail("templates nest more than 16 deep (a template that contains itself?)");
            --m_templateDepth;
            return nullptr;
        }
        m_scopes.emplace_back();
        Scope* inner = &m_scopes.back();
        // Lets references in the template fall back to the ids of the file that placed it.
        inner->parent = &outer;
        std::string savedSource = m_source;
        Place savedPlace = m_place;
        Scope* savedScope = m_scope;
        // Nested templates add up, as in "level.json (template 'House') (template 'Door')".
        m_source = savedSource + " (template '" + name + "')";
        m_scope = inner;
        GameObject* root = buildObject(*tree, parent ? &parent->gameObject() : nullptr, *inner, parentPath);
        // Source, place and depth go back before applyInstance(), because the instance's extra
        // components, children and overrides are written in the placing file and not in the
        // template.
        m_source = savedSource;
        m_place = savedPlace;
        --m_templateDepth;
        if (!root) {
            m_scope = savedScope;
            return nullptr;
        }
        if (!instance.is_null()) applyInstance(*root, instance, outer, *inner, parentPath);
        m_scope = savedScope;
        return root;
    }

    // The order matters: the name comes first because the path in messages uses it, and overrides
    // come last so that they can also reach components the instance has just added to the root.
    void applyInstance(GameObject& root, const json& j, Scope& outer, Scope& inner, const std::string& parentPath) {
        if (j.contains("name") && j["name"].is_string()) root.setName(j["name"].get<std::string>());
        m_place = {childPath(parentPath, root.name()), idOf(j), "", ""};
        // The instance's id, tag, layer, activity and pose belong to the scene's scope.
        m_scope = &outer;
        readHeader(root, j, outer, true);
        if (j.contains("components")) buildComponents(root, j["components"]);
        if (j.contains("children")) {
            if (!j["children"].is_array())
                fail("\"children\" must be a list");
            else
                for (auto& c : j["children"]) buildObject(c, &root, outer, m_place.objectPath);
        }
        if (!j.contains("overrides")) return;
        if (!j["overrides"].is_array()) return fail("\"overrides\" must be a list");
        // Overrides name scene objects first, then the template's own.
        Scope combined;
        combined.chain = {&outer, &inner};
        // Stored in m_scopes, not left on the stack, because references read from the overrides
        // keep a pointer to it until finish().
        m_scopes.push_back(std::move(combined));
        m_scope = &m_scopes.back();
        Place base = m_place;
        for (auto& o : j["overrides"]) {
            m_place = base;
            if (!o.is_object() || !o.contains("component") || !o["component"].is_string() || !o.contains("settings") ||
                !o["settings"].is_object()) {
                fail("an override is {\"object\": \"id\", \"component\": \"Type\", \"settings\": {...}}");
                continue;
            }
            // An override that gives no id applies to the template's root.
            GameObject* target = &root;
            if (o.contains("object") && o["object"].is_string() && !o["object"].get<std::string>().empty()) {
                std::string id = o["object"].get<std::string>();
                // "#door" and "door" mean the same here.
                if (id[0] == '#') id = id.substr(1);
                // Looks in the template's own ids and not through find(), which would go on to the
                // parent and let an override change an object of the scene. Objects inside a
                // nested template are out of reach too, except its root when that instance was
                // given an id.
                auto it = inner.ids.find(id);
                if (it == inner.ids.end()) {
                    fail("the template has no object with id '" + id + "'");
                    continue;
                }
                target = it->second;
                // Problems with its settings name the object overridden, not the instance.
                m_place.objectPath = target->path();
                m_place.objectId = id;
            }
            std::string typeName = o["component"].get<std::string>();
            m_place.component = typeName;
            Component* c = target->getComponentByTypeName(typeName);
            const TypeDesc* type = m_engine.registry().find(typeName);
            if (!c || !type) {
                fail("no such component on '" + target->path() + "' to override");
                continue;
            }
            // A reference set here is queued after the template's own reference for the same
            // field, so finish() comes to it later.
            readComponentSettings(*c, *type, o["settings"], false);
        }
        m_place = base;
    }

    GameObject* buildTemplateInstance(const json& j, GameObject* parent, Scope& scope, const std::string& parentPath) {
        // Points at the parent, because the instance's name may come from the template, which is
        // not built yet. buildObject() puts the old place back.
        m_place = {parentPath, idOf(j), "", ""};
        if (!j["template"].is_string()) {
            fail("\"template\" must be a template name");
            return nullptr;
        }
        Scope* saved = m_scope;
        m_scope = &scope;
        GameObject* root = buildTemplate(j["template"].get<std::string>(), parent ? &parent->transform() : nullptr,
                                         scope, j, parentPath);
        m_scope = saved;
        return root;
    }

    Engine& m_engine;
    Scene& m_scene;
    std::string m_source;
    LoadResult& m_result;
    Place m_place;
    // A deque, because adding at its end does not move the scopes already there: m_scope, parent
    // links, chains and queued fix-ups all hold pointers to them. None is removed before the
    // loader goes away.
    std::deque<Scope> m_scopes;
    // The scope stored with each new reference; null until the first object scope is made.
    Scope* m_scope = nullptr;
    std::vector<Fixup> m_fixups;
    std::vector<std::pair<Component*, Place>> m_made;
    int m_templateDepth = 0;
    size_t m_objectsBuilt = 0;
};

LoadResult SceneLoader::load(Scene& scene, const std::string& text, const std::string& sourceName) {
    json doc;
    LoadResult r;
    // On a parse failure the scene has not been touched and beginLoad() has not been called.
    if (!parseJsonText(text, sourceName, doc, r)) return r;
    return load(scene, doc, sourceName);
}

LoadResult SceneLoader::load(Scene& scene, const nlohmann::json& doc, const std::string& sourceName) {
    LoadResult result;
    // Runs once for each scene load, before the first asset is asked for; instantiate() does not
    // call it.
    m_engine.assets().beginLoad();
    SceneLoaderImpl loader(m_engine, scene, sourceName, result);
    // Every read checks its type first; this is the last guard for one that does not.
    try {
        loader.loadDocument(doc);
    } catch (const LoadStopped&) {
    } catch (const std::exception& e) {
        // Reached for exceptions such as the JSON library's type errors. LoadStopped is not a
        // std::exception and has its own handler, which adds nothing because its message is
        // already in the result.
        result.errors.push_back(sourceName + ": unreadable scene data (" + e.what() + ")");
    }
    return result;
}

GameObject* SceneLoader::instantiate(Scene& scene, const std::string& name, Transform* parent, LoadResult& result) {
    // This path only labels messages; the template itself is fetched from the library by its name.
    SceneLoaderImpl loader(m_engine, scene, "data/templates/" + name + ".json", result);
    // On a stop the objects built so far stay in the scene with the errors set: the caller
    // destroys them (instantiate returns no root then, so the caller finds them by the errors).
    try {
        return loader.instantiateTemplate(name, parent);
    } catch (const LoadStopped&) {
    } catch (const std::exception& e) {
        result.errors.push_back("data/templates/" + name + ".json: unreadable template data (" + e.what() + ")");
    }
    return nullptr;
}

} // namespace sneak
