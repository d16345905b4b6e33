/*
 * Turns scene JSON values into C++ settings and reports misfits through the LoadContext. Plain
 * values are checked and written at once. References and bindings take two steps: the JSON shape
 * is checked now, and a callback handed to resolveObject fills the target later, so the
 * destination and the context must both stay in place until those callbacks have run. A value of
 * the wrong JSON type leaves its setting as it was. The end of the file matches enumeration words
 * and words the range errors.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace sneak {

// A binding that no load has filled in has a null op and returns false too, so callers need not
// check first.
bool Binding::invoke() const {
    Component* c = target.get();
    if (!c || !op) return false;
    op->call(*c);
    return true;
}

namespace codec_detail {

// The match test is a plain function pointer, so the calling template supplies the dynamic_cast
// and this loop is compiled once. An object being destroyed yields null even if it still holds a
// match.
Component* firstComponent(GameObject& object, bool (*match)(const Component*)) {
    for (auto& c : object.components())
        if (!object.isDestroying() && match(c.get())) return c.get();
    return nullptr;
}

// The phrases carry their article because callers append them after "got ".
const char* typeName(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

bool readNumber(const nlohmann::json& v, double& out, LoadContext& ctx) {
    if (!v.is_number()) {
        ctx.fail(std::string("expected a number, got ") + typeName(v));
        return false;
    }
    double d = v.get<double>();
    // The bound sits just below the largest float, about 3.4e38, so a caller may narrow the result
    // to float without reaching infinity.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) {
        ctx.fail("number out of range");
        return false;
    }
    out = d;
    return true;
}

bool readFloats(const nlohmann::json& v, float* out, int n, LoadContext& ctx, const char* what) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        ctx.fail(std::string("expected ") + what + ", got " + typeName(v));
        return false;
    }
    // Room for four values, so n must not exceed 4. Values gather here first, so [1, "a", 3] fails
    // without having changed out.
    float tmp[4];
    for (int i = 0; i < n; ++i) {
        double d;
        if (!readNumber(v[static_cast<size_t>(i)], d, ctx)) return false;
        tmp[i] = static_cast<float>(d);
    }
    for (int i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

void readObjectRef(Ref<GameObject>& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return out.reset();
    if (!v.is_string()) return ctx.fail(std::string("expected an object reference \"#id\", got ") + typeName(v));
    // The callback keeps this address, so out must not move or die before references resolve.
    Ref<GameObject>* target = &out;
    ctx.resolveObject(v.get<std::string>(), [target](GameObject* o) { target->reset(o); });
}

void readComponentRef(std::function<void(Component*)> assign, std::function<Component*(GameObject&)> pick,
                      const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return assign(nullptr);
    std::string ref, typeName;
    if (v.is_string()) {
        ref = v.get<std::string>();
    } else if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
        ref = v["ref"].get<std::string>();
        if (v.contains("component")) {
            if (!v["component"].is_string()) return ctx.fail("\"component\" must be a type name");
            typeName = v["component"].get<std::string>();
        }
    } else {
        return ctx.fail(std::string("expected a component reference, got ") + codec_detail::typeName(v));
    }
    LoadContext* c = &ctx;
    ctx.resolveObject(ref, [assign = std::move(assign), pick = std::move(pick), typeName, c, ref](GameObject* o) {
        if (!o) return assign(nullptr);
        // The short form takes whatever pick finds first; naming a type lets a scene choose among
        // components that would all fit.
        Component* found = typeName.empty() ? pick(*o) : c->componentByName(*o, typeName);
        if (!found) {
            // componentByName records its own error, so only the short form reports here. Either
            // way the reference keeps its earlier value.
            if (typeName.empty()) c->fail("object '" + ref + "' has no component of the expected type");
            return;
        }
        assign(found);
    });
}

void readBinding(Binding& out, const nlohmann::json& v, LoadContext& ctx) {
    // The contains tests come first because operator[] on a const JSON object must not be given a
    // missing key.
    if (!v.is_object() || !v.contains("ref") || !v.contains("component") || !v.contains("op") ||
        !v["ref"].is_string() || !v["component"].is_string() || !v["op"].is_string())
        return ctx.fail("expected {\"ref\": \"#id\", \"component\": \"Type\", \"op\": \"Operation\"}");
    std::string typeName = v["component"].get<std::string>();
    const OpDesc* op = ctx.findOp(typeName, v["op"].get<std::string>());
    if (!op) return;
    // The operation depends only on the type name, so it is settled now, while the target waits
    // for the objects to exist. In between, invoke on a fresh binding returns false.
    out.op = op;
    Binding* target = &out;
    LoadContext* c = &ctx;
    ctx.resolveObject(v["ref"].get<std::string>(), [target, typeName, c](GameObject* o) {
        if (!o) return c->fail("a binding needs a target object");
        if (Component* comp = c->componentByName(*o, typeName)) target->target.reset(comp);
    });
}

// Runs after the values were read and stops at the first one outside: with a minimum of 0, [1, -2,
// -3] gives "every value must be 0 or more (got -2)".
void checkEach(const nlohmann::json& v, const float* values, int n, const Limit& limit, LoadContext& ctx) {
    // A value that did not read as a list of n numbers has failed already.
    if (!v.is_array() || static_cast<int>(v.size()) != n) return;
    for (int i = 0; i < n; ++i)
        if (!limit.allows(static_cast<double>(values[i])))
            return ctx.fail("every value " + limit.sentence(static_cast<double>(values[i])));
}

// Settings the block leaves out keep the value they already had, so the block's initial values act
// as defaults.
void readStruct(void* block, const std::vector<FieldDesc>& fields, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_object()) return ctx.fail(std::string("expected a settings block {...}, got ") + typeName(v));
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldDesc* field = nullptr;
        for (auto& f : fields)
            if (f.name == it.key()) field = &f;
        if (!field) {
            ctx.fail("unknown setting '" + it.key() + "' in the block");
            // Carrying on lets one load report further mistakes in the same block.
            continue;
        }
        // Errors inside the block name the setting under the block ("settings.range").
        const std::string outer = ctx.fieldPath();
        ctx.setFieldPath(outer.empty() ? it.key() : outer + "." + it.key());
        field->read(block, it.value(), ctx);
        // Restored so the next setting hangs from the block again; otherwise "speed" after "range"
        // would be named "settings.range.speed".
        ctx.setFieldPath(outer);
    }
}

// The pointer leads into v, so it must not be kept longer than v.
const std::string* stringValue(const nlohmann::json& v) {
    return v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
}

bool isNumber(const nlohmann::json& v) { return v.is_number(); }

bool isNull(const nlohmann::json& v) { return v.is_null(); }

bool listSize(const nlohmann::json& v, size_t& size, LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.fail(std::string("expected a list, got ") + typeName(v));
        return false;
    }
    size = v.size();
    return true;
}

const nlohmann::json& listElement(const nlohmann::json& v, size_t i) { return v[i]; }

} // namespace codec_detail

void FieldCodec<bool>::read(bool& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_boolean()) return ctx.fail(std::string("expected true or false, got ") + codec_detail::typeName(v));
    out = v.get<bool>();
}

void FieldCodec<int>::read(int& out, const nlohmann::json& v, LoadContext& ctx) {
    // A float without a fraction counts as an integer: 3.0 reads as 3, while 3.5 fails.
    if (!v.is_number_integer() && !(v.is_number_float() && v.get<double>() == static_cast<int>(v.get<double>())))
        return ctx.fail(std::string("expected an integer, got ") + codec_detail::typeName(v));
    double d = v.get<double>();
    // JSON integers can be wider than int, so 3000000000 fails here, before the cast. A double
    // holds every 32-bit integer exactly, so going through it loses nothing.
    if (d < -2147483648.0 || d > 2147483647.0) return ctx.fail("integer out of range");
    out = static_cast<int>(d);
}

void FieldCodec<float>::read(float& out, const nlohmann::json& v, LoadContext& ctx) {
    double d;
    if (codec_detail::readNumber(v, d, ctx)) out = static_cast<float>(d);
}

void FieldCodec<double>::read(double& out, const nlohmann::json& v, LoadContext& ctx) {
    // readNumber writes only on success, so out needs no temporary.
    codec_detail::readNumber(v, out, ctx);
}

void FieldCodec<std::string>::read(std::string& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_string()) return ctx.fail(std::string("expected a string, got ") + codec_detail::typeName(v));
    out = v.get<std::string>();
}

void FieldCodec<Vec2>::read(Vec2& out, const nlohmann::json& v, LoadContext& ctx) {
    codec_detail::readFloats(v, &out.x, 2, ctx, "[x, y]");
}

void FieldCodec<Vec3>::read(Vec3& out, const nlohmann::json& v, LoadContext& ctx) {
    codec_detail::readFloats(v, &out.x, 3, ctx, "[x, y, z]");
}

void FieldCodec<Ref<GameObject>>::read(Ref<GameObject>& out, const nlohmann::json& v, LoadContext& ctx) {
    codec_detail::readObjectRef(out, v, ctx);
}

void FieldCodec<TemplateRef>::read(TemplateRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return void(out.name.clear());
    if (!v.is_string()) return ctx.fail(std::string("expected a template name, got ") + codec_detail::typeName(v));
    out.name = v.get<std::string>();
    if (out.name.empty()) return;
    // The name is already stored at this point, so an unusable template shows only through the
    // recorded error.
    if (std::string problem = ctx.templateProblem(out.name); !problem.empty()) ctx.fail(problem);
}

void FieldCodec<Binding>::read(Binding& out, const nlohmann::json& v, LoadContext& ctx) {
    codec_detail::readBinding(out, v, ctx);
}

void FieldCodec<Color>::read(Color& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so a six-digit colour is opaque.
            float comps[4] = {1, 1, 1, 1};
            // Each step reads the two digits after position i into component i / 2. For "#ff8000",
            // i = 0 gives ff, 255 / 255 = 1; i = 2 gives 80, 128 / 255 or about 0.502; i = 4 gives
            // 00, which is 0.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) return ctx.fail("expected a colour \"#rrggbb\"");
                comps[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = {comps[0], comps[1], comps[2], comps[3]};
            return;
        }
        return ctx.fail("expected a colour \"#rrggbb\" or [r, g, b, a]");
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // The size is 3 or 4 here, which fits this array and the buffer in readFloats; three
        // values leave alpha at 1.
        float c[4] = {1, 1, 1, 1};
        if (!codec_detail::readFloats(v, c, static_cast<int>(v.size()), ctx, "[r, g, b] or [r, g, b, a]")) return;
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.fail(std::string("expected a colour, got ") + codec_detail::typeName(v));
}

namespace enum_words_detail {
// Only A to Z are folded, whatever the locale, so other bytes, such as accented letters in UTF-8,
// must match exactly. Comparing lengths first keeps b[i] in range.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}
} // namespace enum_words_detail

namespace {
// to_string writes six decimals, so 0.0000001 comes out as 0.
std::string number(double v) {
    std::string s = std::to_string(v);
    // 100.000000 -> 100, 0.500000 -> 0.5
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        // The loop stops at the point, so 100.000000 is now "100." and the zeros of the whole part
        // survive.
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}
} // namespace

// An infinite bound counts as absent and adds no words. A limit from 2 up to but not including 5
// reads "2 or more and less than 5"; with the upper bound alone it reads "less than 5".
std::string Limit::range() const {
    std::string out;
    if (min > -std::numeric_limits<double>::infinity())
        out = minOpen ? "greater than " + number(min) : number(min) + " or more";
    if (max < std::numeric_limits<double>::infinity())
        out += (out.empty() ? "" : " and ") + std::string(maxOpen ? "less than " : "at most ") + number(max);
    return out;
}

// Reads as a sentence only for a bounded limit, since range() is empty otherwise.
std::string Limit::sentence(double got) const { return "must be " + range() + " (got " + number(got) + ")"; }

} // namespace sneak
