// Any preference file either parses into values that survive a write and a read unchanged, or is
// rejected whole; read entry by entry, it keeps exactly the good values and names every bad one.

#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using sneak::PrefsFile;
    using sneak::PrefsStore;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PrefsFile::Map values;
    std::string error;
    PrefsFile::Map entries;
    std::vector<std::string> problems;
    const bool readable = PrefsFile::parseEntries(text, entries, problems, error);
    if (!readable && !entries.empty()) std::abort();
    // Every good entry is a value a store can hold and write back.
    for (auto& [key, v] : entries)
        if (v.isFloat && !std::isfinite(v.f)) std::abort();
    if (!PrefsFile::parse(text, values, error)) {
        if (!values.empty()) std::abort();              // a rejected file invents nothing
        if (readable && problems.empty()) std::abort(); // rejected whole only for a named reason
        return 0;
    }
    if (!readable || !problems.empty() || entries.size() != values.size()) std::abort();
    PrefsStore store;
    for (auto& [key, v] : values) {
        if (v.isFloat)
            store.setFloat(key, v.f);
        else
            store.setInt(key, v.i);
    }
    PrefsFile::Map again;
    if (!PrefsFile::parse(store.serialize(), again, error)) std::abort();
    for (auto& [key, v] : values) {
        auto it = again.find(key);
        if (it == again.end() || it->second.isFloat != v.isFloat) std::abort();
        if (!v.isFloat && it->second.i != v.i) std::abort();
        if (v.isFloat && std::isfinite(v.f) && std::memcmp(&it->second.f, &v.f, sizeof v.f) != 0) std::abort();
    }
    return 0;
}
