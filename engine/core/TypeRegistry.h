#pragma once
// The table of component types: scene name, factory, settings and public operations.
// One table serves the scene loader, button bindings and the scene validator.
//
//   registry.add<DoorControl>("DoorControl")
//       .field("m_OpenSound", &DoorControl::m_OpenSound)
//       .op("OpenDoor", &DoorControl::OpenDoor)
//       .validate([](DoorControl& d, Validation& v) { if (!d.x) v.error("x", "is required"); });

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sneak {

class Validation;
struct DocumentDesc;

/// One public operation: no arguments, no result.
struct OpDesc {
    std::string name;
    std::function<void(Component&)> call;
};

/// One registered component type.
struct TypeDesc {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;
    std::vector<std::function<void(Component&, Validation&)>> validators;
    /// What its checks across fields hold, in words, for `sneak --settings`.
    std::vector<std::string> rules;

    const FieldDesc* findField(std::string_view field) const;
    const OpDesc* findOp(std::string_view op) const;
};

/// Problems found in one component after its scene loaded; each names its field.
class Validation {
public:
    /// Records an error about `field` (may be "" for the component as a whole).
    void error(std::string field, std::string message) { m_errors.push_back({std::move(field), std::move(message)}); }
    struct Problem {
        std::string field;
        std::string message;
    };
    const std::vector<Problem>& problems() const { return m_errors; }

private:
    std::vector<Problem> m_errors;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& desc) : m_desc(desc) {}

    /// A setting read from the scene key `name` into `member`; a number outside `limit` fails the load.
    template <class F> TypeBuilder& field(std::string name, F T::*member, Limit limit = {}) {
        m_desc.fields.push_back(makeField<T>(std::move(name), member, std::move(limit)));
        return *this;
    }
    /// A nested settings block (a plain struct with its own fields), such as a look object. The
    /// block's checks run with the component's, naming "name.field".
    template <class S, class Describe> TypeBuilder& nested(std::string name, S T::*member, Describe describe) {
        m_desc.fields.push_back(makeNestedField<T, S>(name, member, std::function<void(StructBuilder<S>&)>(describe)));
        for (const BlockCheck& c : m_desc.fields.back().nestedChecks)
            m_desc.validators.push_back([member, name, check = c.check](Component& owner, Validation& v) {
                Validation inner;
                check(&(static_cast<T&>(owner).*member), inner);
                for (const Validation::Problem& p : inner.problems())
                    v.error(p.field.empty() ? name : name + "." + p.field, p.message);
            });
        return *this;
    }
    /// The settings of a plain struct member (`Camera::settings`), read flat beside "type" like the
    /// component's own: one spelling for the scene, the struct kept for the code.
    template <class S, class Describe> TypeBuilder& fieldsOf(S T::*member, Describe describe) {
        StructBuilder<S> block;
        describe(block);
        for (FieldDesc& f : block.fields()) {
            f.read = [member, read = std::move(f.read)](void* owner, const nlohmann::json& v, LoadContext& ctx) {
                read(&(static_cast<T*>(owner)->*member), v, ctx);
            };
            if (f.nestedBlock)
                f.nestedBlock = [member, inner = std::move(f.nestedBlock)](void* owner) {
                    return inner(&(static_cast<T*>(owner)->*member));
                };
            m_desc.fields.push_back(std::move(f));
        }
        for (BlockCheck& c : block.checks()) {
            m_desc.rules.push_back(c.rule);
            m_desc.validators.push_back([member, check = std::move(c.check)](Component& owner, Validation& v) {
                check(&(static_cast<T&>(owner).*member), v);
            });
        }
        return *this;
    }
    /// A public operation callable from button bindings and by name.
    TypeBuilder& op(std::string name, void (T::*method)()) {
        m_desc.ops.push_back({std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    /// A check run after the scene loaded and every reference resolved.
    TypeBuilder& validate(std::function<void(T&, Validation&)> check) {
        m_desc.validators.push_back(
            [check = std::move(check)](Component& c, Validation& v) { check(static_cast<T&>(c), v); });
        return *this;
    }
    /// The same, with the rule it holds in words ("stepOffset at most height") for `sneak --settings`.
    TypeBuilder& validate(std::string rule, std::function<void(T&, Validation&)> check) {
        m_desc.rules.push_back(std::move(rule));
        return validate(std::move(check));
    }

private:
    TypeDesc& m_desc;
};

/// One section of a scene file's "settings" block ({"navigation": {...}}): a plain struct with
/// in-class defaults, read with the same field descriptions as a component. The service that
/// uses it reads the parsed block from the scene (`Scene::section<S>()`).
struct SectionDesc {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::shared_ptr<void>()> make;
    std::vector<FieldDesc> fields;
    std::vector<std::function<void(const void*, Validation&)>> validators;
    /// What its checks across fields hold, in words, for `sneak --settings`.
    std::vector<std::string> rules;

    const FieldDesc* findField(std::string_view field) const;
};

template <class S> class SectionBuilder {
public:
    explicit SectionBuilder(SectionDesc& desc) : m_desc(desc) {}
    template <class F> SectionBuilder& field(std::string name, F S::*member, Limit limit = {}) {
        m_desc.fields.push_back(makeField<S>(std::move(name), member, std::move(limit)));
        return *this;
    }
    /// A check across fields, run once the section is read.
    SectionBuilder& validate(std::function<void(const S&, Validation&)> check) {
        m_desc.validators.push_back(
            [check = std::move(check)](const void* s, Validation& v) { check(*static_cast<const S*>(s), v); });
        return *this;
    }
    /// The same, with the rule it holds in words ("fogEnd greater than fogStart") for `sneak --settings`.
    SectionBuilder& validate(std::string rule, std::function<void(const S&, Validation&)> check) {
        m_desc.rules.push_back(std::move(rule));
        return validate(std::move(check));
    }

private:
    SectionDesc& m_desc;
};

/// Every registered component type, by scene name and by C++ type, and the sections of the
/// scene-wide settings.
class TypeRegistry {
public:
    template <class S> SectionBuilder<S> addSection(std::string name) {
        auto desc = std::make_unique<SectionDesc>();
        desc->name = std::move(name);
        desc->cppType = typeid(S);
        desc->make = [] { return std::static_pointer_cast<void>(std::make_shared<S>()); };
        SectionDesc& ref = *desc;
        m_sections.push_back(std::move(desc));
        return SectionBuilder<S>(ref);
    }
    const SectionDesc* findSection(std::string_view name) const;
    const std::vector<std::unique_ptr<SectionDesc>>& sections() const { return m_sections; }

    template <class T> TypeBuilder<T> add(std::string name) {
        auto desc = std::make_unique<TypeDesc>();
        desc->name = name;
        desc->cppType = typeid(T);
        desc->factory = [] { return std::unique_ptr<Component>(new T()); };
        TypeDesc& ref = insert(std::move(desc));
        return TypeBuilder<T>(ref);
    }

    /// A kind of data file beside the scenes (engine/core/DataDocument.h), for `sneak --settings`
    /// and `sneak --validate`.
    void addDocument(std::shared_ptr<const DocumentDesc> document) { m_documents.push_back(std::move(document)); }
    const std::vector<std::shared_ptr<const DocumentDesc>>& documents() const { return m_documents; }

    const TypeDesc* find(std::string_view name) const;
    const TypeDesc* find(std::type_index type) const;
    template <class T> const TypeDesc* find() const { return find(std::type_index(typeid(T))); }
    const std::vector<std::unique_ptr<TypeDesc>>& types() const { return m_types; }

    /// Makes a component of a registered type, tagged with its description.
    std::unique_ptr<Component> create(const TypeDesc& type) const;

private:
    TypeDesc& insert(std::unique_ptr<TypeDesc> desc);
    std::vector<std::unique_ptr<TypeDesc>> m_types;
    std::vector<std::unique_ptr<SectionDesc>> m_sections;
    std::vector<std::shared_ptr<const DocumentDesc>> m_documents;
    std::unordered_map<std::string, TypeDesc*> m_byName;
    std::unordered_map<std::type_index, TypeDesc*> m_byType;
};

} // namespace sneak
