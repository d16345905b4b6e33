/*
 * Looks a word up in a list, ignoring ASCII case, and joins such a list with commas.
 */
#include "engine/render/EnumNames.h"

namespace sneak::enum_detail {

// Only `word` is lowered, so an entry holding a capital can never match. The first match wins; -1
// means none.
int findWord(std::string_view word, const std::string_view* words, int count) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (int i = 0; i < count; ++i) {
        std::string_view w = words[i];
        if (w.size() != word.size()) continue;
        bool same = true;
        for (size_t k = 0; k < w.size() && same; ++k) same = lower(word[k]) == w[k];
        if (same) return i;
    }
    return -1;
}

std::string listWords(const std::string_view* words, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += words[i];
    }
    return out;
}

} // namespace sneak::enum_detail
