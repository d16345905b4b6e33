#pragma once
// How each kind of setting is read from scene JSON. A setting's C++ type picks its codec:
// bool, int, float, double, std::string, Vec2, Vec3, Color, enums (by word where the enum has
// EnumWords, always by number),
// Ref<GameObject>, Ref<C> for a component type C, TemplateRef, AssetRef<T>, Binding, lists of
// these (std::vector), and nested settings blocks.
//
// Only the JSON library's declarations are included here: what reads a value is in FieldCodec.cpp
// (the templates below reach values through the small helpers of codec_detail), so the many files
// that describe their settings do not each compile the whole library.

#include "engine/core/EnumWords.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace sneak {

class Component;
class Engine;
class GameObject;
struct OpDesc;
class Validation;

/// The name of a template in data/templates/ ("Neighbour"); checked when the scene loads.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

/// A named asset (an audio clip, ...) loaded through the engine's asset loaders.
template <class T> struct AssetRef {
    std::string name;
    std::shared_ptr<T> asset;
    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
};

/// A press handler bound in scene data: a public operation of a component.
struct Binding {
    Ref<Component> target;
    const OpDesc* op = nullptr;
    /// Calls the operation when the target still lives. Returns false otherwise.
    bool invoke() const;
};

/// What a codec may ask of the loader: errors, deferred reference resolution, assets.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Records an error about the field being read.
    virtual void fail(const std::string& message) = 0;
    /// The field being read, as errors name it ("settings.range" inside a settings block).
    virtual std::string fieldPath() const { return {}; }
    virtual void setFieldPath(const std::string&) {}
    /// Resolves an object id ("#id") once every object of the file exists. `done` gets nullptr for
    /// null; an unknown id is reported as an error naming the field.
    virtual void resolveObject(const std::string& ref, std::function<void(GameObject*)> done) = 0;
    /// Checks that a template of that name exists.
    virtual bool hasTemplate(const std::string& name) = 0;
    /// Why the template cannot be used ("no template named 'X'", a symlink loop, too deep, ...),
    /// or "" when it can. By default only an absent template is told apart.
    virtual std::string templateProblem(const std::string& name) {
        return hasTemplate(name) ? std::string() : "no template named '" + name + "'";
    }
    /// Loads an asset of the given type, or null with an error recorded.
    virtual std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name) = 0;
    /// Finds the public operation `op` of the registered type `typeName`, or null with an error.
    virtual const OpDesc* findOp(const std::string& typeName, const std::string& op) = 0;
    /// Component of registered type `typeName` on `object`, or null with an error.
    virtual Component* componentByName(GameObject& object, const std::string& typeName) = 0;
};

/// The range a number setting must lie in and its unit, written once where the setting is
/// described: the load check, the error sentence and `sneak --settings` all come from it.
///   Limit::above(0).atMost(100).in("m")  ->  "must be greater than 0 and at most 100 (got -1)"
struct Limit {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;
    bool maxOpen = false;
    std::string unit;

    static Limit none() { return {}; }
    static Limit above(double v) { return Limit{}.above_(v); }
    static Limit atLeast(double v) { return Limit{}.atLeast_(v); }
    static Limit unitOnly(std::string unit) { return Limit{}.in(std::move(unit)); }
    Limit atMost(double v) const {
        Limit l = *this;
        l.max = v;
        l.maxOpen = false;
        return l;
    }
    Limit below(double v) const {
        Limit l = *this;
        l.max = v;
        l.maxOpen = true;
        return l;
    }
    Limit in(std::string u) const {
        Limit l = *this;
        l.unit = std::move(u);
        return l;
    }
    bool bounded() const {
        return min > -std::numeric_limits<double>::infinity() || max < std::numeric_limits<double>::infinity();
    }
    /// Bounded settings are finite numbers inside the bounds.
    bool allows(double v) const {
        if (bounded() && !std::isfinite(v)) return false;
        if (minOpen ? !(v > min) : !(v >= min)) return false;
        return maxOpen ? v < max : v <= max;
    }
    /// "greater than 0 and at most 100", "0 or more" ("" when unbounded).
    std::string range() const;
    /// "must be greater than 0 and at most 100 (got -1)".
    std::string sentence(double got) const;

private:
    Limit above_(double v) const {
        Limit l = *this;
        l.min = v;
        l.minOpen = true;
        return l;
    }
    Limit atLeast_(double v) const {
        Limit l = *this;
        l.min = v;
        l.minOpen = false;
        return l;
    }
};

/// A check across the fields of a nested settings block, with the rule it holds in words
/// ("MinimumX at most MaximumX") for `sneak --settings`.
struct BlockCheck {
    std::string rule;
    std::function<void(const void* block, Validation& problems)> check;
};

/// One setting of a registered type or nested block.
struct FieldDesc {
    std::string name;
    std::string kind;
    std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> read;
    /// Range and unit of a number setting (unbounded, no unit for the rest).
    Limit limit;
    /// A nested settings block: its fields, the block inside its owner, and its checks across
    /// the fields.
    std::shared_ptr<const std::vector<FieldDesc>> nestedFields;
    std::function<void*(void* owner)> nestedBlock;
    std::vector<BlockCheck> nestedChecks;
};

template <class T, class Enable = void> struct FieldCodec;

namespace codec_detail {
Component* firstComponent(GameObject& object, bool (*match)(const Component*));
}
/// First component of type C (or derived) on an object.
template <class C> Component* pickComponent(GameObject& object) {
    return codec_detail::firstComponent(object,
                                        [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; });
}

namespace codec_detail {
const char* typeName(const nlohmann::json& v);
bool readNumber(const nlohmann::json& v, double& out, LoadContext& ctx);
bool readFloats(const nlohmann::json& v, float* out, int n, LoadContext& ctx, const char* what);
void readObjectRef(Ref<GameObject>& out, const nlohmann::json& v, LoadContext& ctx);
/// Reads "#id" (the first component that `pick` finds on the object) or
/// {"ref": "#id", "component": "TypeName"}; `assign` gets the component once references resolve.
void readComponentRef(std::function<void(Component*)> assign, std::function<Component*(GameObject&)> pick,
                      const nlohmann::json& v, LoadContext& ctx);
void readBinding(Binding& out, const nlohmann::json& v, LoadContext& ctx);
/// The value's text, or null when it is not a string.
const std::string* stringValue(const nlohmann::json& v);
bool isNumber(const nlohmann::json& v);
bool isNull(const nlohmann::json& v);
/// The length of a list, or false with an error when `v` is not one.
bool listSize(const nlohmann::json& v, size_t& size, LoadContext& ctx);
/// Element `i` of a list (i below its listSize).
const nlohmann::json& listElement(const nlohmann::json& v, size_t i);
/// Fails the read when one of the `n` values read from the list `v` lies outside `limit`.
void checkEach(const nlohmann::json& v, const float* values, int n, const Limit& limit, LoadContext& ctx);
} // namespace codec_detail

template <> struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static void read(bool& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<int> {
    static const char* kind() { return "int"; }
    static void read(int& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<float> {
    static const char* kind() { return "float"; }
    static void read(float& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<double> {
    static const char* kind() { return "float"; }
    static void read(double& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<std::string> {
    static const char* kind() { return "string"; }
    static void read(std::string& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<Vec2> {
    static const char* kind() { return "vector2"; }
    static void read(Vec2& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<Vec3> {
    static const char* kind() { return "vector3"; }
    static void read(Vec3& out, const nlohmann::json& v, LoadContext& ctx);
};
template <> struct FieldCodec<Color> {
    static const char* kind() { return "colour"; }
    static void read(Color& out, const nlohmann::json& v, LoadContext& ctx);
};
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return WordedEnum<E> ? "name" : "enum (integer)"; }
    static void read(E& out, const nlohmann::json& v, LoadContext& ctx) {
        if constexpr (WordedEnum<E>) {
            if (const std::string* word = codec_detail::stringValue(v)) {
                if (!enumFromWord(*word, out))
                    ctx.fail("unknown value '" + *word + "' (expected one of " + enumWordList<E>() + ")");
                return;
            }
        }
        int i = static_cast<int>(out);
        FieldCodec<int>::read(i, v, ctx);
        if constexpr (WordedEnum<E>) {
            // A value that is not a whole number has failed above and left `i` as it was.
            if (codec_detail::isNumber(v) && !enumFromNumber(i, out))
                ctx.fail("value " + std::to_string(i) + " is out of range (expected one of " + enumWordList<E>() + ")");
        } else {
            out = static_cast<E>(i);
        }
    }
};
template <> struct FieldCodec<Ref<GameObject>> {
    static const char* kind() { return "object reference"; }
    static void read(Ref<GameObject>& out, const nlohmann::json& v, LoadContext& ctx);
};
template <class C> struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const char* kind() { return "component reference"; }
    static void read(Ref<C>& out, const nlohmann::json& v, LoadContext& ctx) {
        Ref<C>* target = &out;
        codec_detail::readComponentRef(
            [target, &ctx](Component* c) {
                if (!c) return target->reset();
                C* typed = dynamic_cast<C*>(c);
                if (!typed) return ctx.fail("the referenced component has the wrong type");
                target->reset(typed);
            },
            [](GameObject& o) -> Component* { return pickComponent<C>(o); }, v, ctx);
    }
};
template <> struct FieldCodec<TemplateRef> {
    static const char* kind() { return "template name"; }
    static void read(TemplateRef& out, const nlohmann::json& v, LoadContext& ctx);
};
template <class T> struct FieldCodec<AssetRef<T>> {
    static const char* kind() { return "asset name"; }
    static void read(AssetRef<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        if (codec_detail::isNull(v)) return void(out = {});
        const std::string* name = codec_detail::stringValue(v);
        if (!name) return ctx.fail(std::string("expected an asset name, got ") + codec_detail::typeName(v));
        out.name = *name;
        out.asset = std::static_pointer_cast<T>(ctx.loadAsset(typeid(T), out.name));
    }
};
template <> struct FieldCodec<Binding> {
    static const char* kind() { return "operation binding"; }
    static void read(Binding& out, const nlohmann::json& v, LoadContext& ctx);
};
template <class T> struct FieldCodec<std::vector<T>> {
    static std::string kindName() { return std::string("list of ") + FieldCodec<T>::kind(); }
    static const char* kind() {
        static const std::string k = kindName();
        return k.c_str();
    }
    static void read(std::vector<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        size_t size = 0;
        if (!codec_detail::listSize(v, size, ctx)) return;
        // Size first: deferred reference fix-ups keep pointers to the elements.
        out.clear();
        out.resize(size);
        for (size_t i = 0; i < size; ++i) FieldCodec<T>::read(out[i], codec_detail::listElement(v, i), ctx);
    }
};

template <class Owner, class F> FieldDesc makeField(std::string name, F Owner::*member, Limit limit = {}) {
    FieldDesc d;
    d.name = std::move(name);
    d.kind = FieldCodec<F>::kind();
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
        d.read = [member, limit](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            F& value = static_cast<Owner*>(owner)->*member;
            FieldCodec<F>::read(value, v, ctx);
            if (limit.bounded() && codec_detail::isNumber(v) && !limit.allows(static_cast<double>(value)))
                ctx.fail(limit.sentence(static_cast<double>(value)));
        };
    } else if constexpr (std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3>) {
        // A vector's limit holds for each of its values.
        d.read = [member, limit](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            F& value = static_cast<Owner*>(owner)->*member;
            FieldCodec<F>::read(value, v, ctx);
            if (limit.bounded()) codec_detail::checkEach(v, &value.x, F::length(), limit, ctx);
        };
    } else {
        d.read = [member](void* owner, const nlohmann::json& v, LoadContext& ctx) {
            FieldCodec<F>::read(static_cast<Owner*>(owner)->*member, v, ctx);
        };
    }
    d.limit = std::move(limit);
    return d;
}

/// Describes the fields of a nested settings block.
template <class S> class StructBuilder {
public:
    /// A setting of the block; a number outside `limit` fails the load.
    template <class F> StructBuilder& field(std::string name, F S::*member, Limit limit = {}) {
        m_fields.push_back(makeField<S>(std::move(name), member, std::move(limit)));
        return *this;
    }
    /// A check across the block's fields, run once the scene has loaded; its problems name the
    /// field inside the block. `rule` says what it holds, for `sneak --settings`.
    StructBuilder& validate(std::string rule, std::function<void(const S&, Validation&)> check) {
        m_checks.push_back({std::move(rule), [check = std::move(check)](const void* block, Validation& v) {
                                check(*static_cast<const S*>(block), v);
                            }});
        return *this;
    }
    std::vector<FieldDesc>& fields() { return m_fields; }
    std::vector<BlockCheck>& checks() { return m_checks; }

private:
    std::vector<FieldDesc> m_fields;
    std::vector<BlockCheck> m_checks;
};

namespace codec_detail {
void readStruct(void* block, const std::vector<FieldDesc>& fields, const nlohmann::json& v, LoadContext& ctx);
}

template <class Owner, class S>
FieldDesc makeNestedField(std::string name, S Owner::*member, std::function<void(StructBuilder<S>&)> describe) {
    StructBuilder<S> builder;
    describe(builder);
    auto fields = std::make_shared<std::vector<FieldDesc>>(std::move(builder.fields()));
    FieldDesc d;
    d.name = std::move(name);
    d.kind = "settings block";
    d.read = [member, fields](void* owner, const nlohmann::json& v, LoadContext& ctx) {
        codec_detail::readStruct(&(static_cast<Owner*>(owner)->*member), *fields, v, ctx);
    };
    d.nestedFields = fields;
    d.nestedBlock = [member](void* owner) -> void* { return &(static_cast<Owner*>(owner)->*member); };
    d.nestedChecks = std::move(builder.checks());
    return d;
}

} // namespace sneak
