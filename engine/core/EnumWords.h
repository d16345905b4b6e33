#pragma once
// How scene files name the values of an enumeration: by word ("Left", "sphere") or, as files
// written before the words existed do, by number. One table per enumeration, written once:
//
//   template <> struct EnumWords<HingeKind> {
//       static constexpr EnumWord<HingeKind> table[] = {{HingeKind::Centered, "Centered"}, ...};
//   };
//
// The first word of a value is its name in messages; later entries for the same value are
// accepted spellings ("center" beside "middle center"). Words match ignoring ASCII case.

#include <string>
#include <string_view>

namespace sneak {

template <class E> struct EnumWord {
    E value;
    std::string_view word;
};

/// Specialise with a `table` to give an enumeration its words.
template <class E> struct EnumWords;

template <class E>
concept WordedEnum = requires {
    EnumWords<E>::table;
};

namespace enum_words_detail {
bool sameWord(std::string_view a, std::string_view b);
} // namespace enum_words_detail

/// The value named by `word`, if any.
template <WordedEnum E> bool enumFromWord(std::string_view word, E& out) {
    for (const auto& entry : EnumWords<E>::table)
        if (enum_words_detail::sameWord(entry.word, word)) {
            out = entry.value;
            return true;
        }
    return false;
}

/// The first word of `value`, or "" for a value with no word.
template <WordedEnum E> std::string_view enumWord(E value) {
    for (const auto& entry : EnumWords<E>::table)
        if (entry.value == value) return entry.word;
    return {};
}

/// "Left, Right" for messages: each value's first word once.
template <WordedEnum E> std::string enumWordList() {
    std::string out;
    for (const auto& entry : EnumWords<E>::table) {
        if (enumWord(entry.value) != entry.word) continue;
        if (!out.empty()) out += ", ";
        out += entry.word;
    }
    return out;
}

/// Whether the number stands for a value of the table (files store the underlying number).
template <WordedEnum E> bool enumFromNumber(long long number, E& out) {
    for (const auto& entry : EnumWords<E>::table)
        if (static_cast<long long>(entry.value) == number) {
            out = entry.value;
            return true;
        }
    return false;
}

} // namespace sneak
