#include "engine/ui/TextAlign.h"

#include <array>
#include <string>

namespace sneak {

namespace {
struct AlignName {
    std::string_view name;
    TextAlign align;
};
constexpr std::array<AlignName, 10> kAlignNames{{
    {"upper left", TextAlign::UpperLeft},
    {"upper center", TextAlign::UpperCenter},
    {"upper right", TextAlign::UpperRight},
    {"middle left", TextAlign::MiddleLeft},
    {"center", TextAlign::MiddleCenter},
    {"middle center", TextAlign::MiddleCenter},
    {"middle right", TextAlign::MiddleRight},
    {"lower left", TextAlign::LowerLeft},
    {"lower center", TextAlign::LowerCenter},
    {"lower right", TextAlign::LowerRight},
}};
} // namespace

std::optional<TextAlign> parseTextAlign(std::string_view name) {
    for (const AlignName& a : kAlignNames)
        if (a.name == name) return a.align;
    return std::nullopt;
}

const char* textAlignName(TextAlign align) {
    for (const AlignName& a : kAlignNames)
        if (a.align == align) return a.name.data();
    return "center";
}

Vec2 textAlignFactors(TextAlign align) {
    int i = static_cast<int>(align);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void FieldCodec<TextAlign>::read(TextAlign& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_string()) return ctx.fail(std::string("expected an alignment name, got ") + codec_detail::typeName(v));
    auto parsed = parseTextAlign(v.get_ref<const std::string&>());
    if (!parsed)
        return ctx.fail("unknown alignment '" + v.get<std::string>() +
                        "' (use \"upper left\" ... \"center\" ... \"lower right\")");
    out = *parsed;
}

} // namespace sneak
