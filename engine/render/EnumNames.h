#pragma once
// Scene files name the renderer's enum settings by word ("sphere", "checker") or by number.

#include "engine/core/FieldCodec.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <iterator>
#include <string>
#include <string_view>

namespace sneak {

/// The scene-file words of an enum, in the order of its values (0, 1, 2, ...).
template <class E> struct EnumNames;
template <> struct EnumNames<MeshKind> {
    static constexpr std::string_view words[] = {"box", "plane", "sphere", "capsule", "cylinder"};
};
template <> struct EnumNames<SurfacePattern> {
    static constexpr std::string_view words[] = {"none", "checker", "planks", "tiles", "stripes"};
};
template <> struct EnumNames<LightKind> {
    static constexpr std::string_view words[] = {"directional", "point"};
};

namespace enum_detail {
/// Index of `word` in `words`, ignoring ASCII case, or -1.
int findWord(std::string_view word, const std::string_view* words, int count);
/// "box, plane, sphere" for messages.
std::string listWords(const std::string_view* words, int count);
} // namespace enum_detail

/// Reads an enum setting from a word of EnumNames<E> or from its number.
template <class E> struct NamedEnumCodec {
    static const char* kind() { return "name"; }
    static void read(E& out, const nlohmann::json& v, LoadContext& ctx) {
        constexpr int count = static_cast<int>(std::size(EnumNames<E>::words));
        if (v.is_string()) {
            int i = enum_detail::findWord(v.get<std::string>(), EnumNames<E>::words, count);
            if (i < 0)
                return ctx.fail("unknown value '" + v.get<std::string>() + "' (expected one of " +
                                enum_detail::listWords(EnumNames<E>::words, count) + ")");
            out = static_cast<E>(i);
            return;
        }
        int i = static_cast<int>(out);
        FieldCodec<int>::read(i, v, ctx);
        if (i < 0 || i >= count)
            return ctx.fail("value " + std::to_string(i) + " is out of range (expected one of " +
                            enum_detail::listWords(EnumNames<E>::words, count) + ")");
        out = static_cast<E>(i);
    }
};

template <> struct FieldCodec<MeshKind> : NamedEnumCodec<MeshKind> {};
template <> struct FieldCodec<SurfacePattern> : NamedEnumCodec<SurfacePattern> {};
template <> struct FieldCodec<LightKind> : NamedEnumCodec<LightKind> {};

} // namespace sneak
