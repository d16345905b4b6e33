#pragma once
// What a load of scene data or of a data file found wrong: every problem, each one sentence that
// names the file and the place in it.

#include <cstddef>
#include <string>
#include <vector>

namespace sneak {

/// Problems one load reports before it stops reading.
inline constexpr size_t kMaxLoadErrors = 200;

/// The outcome of a load: every problem found, each one sentence naming the place.
struct LoadResult {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
    /// The first problem, or "".
    std::string message() const { return errors.empty() ? std::string() : errors.front(); }
    /// Every problem, one per line.
    std::string lines() const {
        std::string out;
        for (const std::string& e : errors) out += (out.empty() ? "" : "\n") + e;
        return out;
    }
};

} // namespace sneak
