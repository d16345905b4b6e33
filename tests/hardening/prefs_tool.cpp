// sneak_prefs_tool: checks a preference file, or writes one without pause (for kill tests).
//
//   sneak_prefs_tool check FILE [--require KEY]... [--at-least KEY=N]...
//       Parses FILE as the game does. Prints "KEY=value" lines in key order. Exit 0 when it
//       parses and holds every required key with at least the given values; 1 when not; 3 when
//       FILE does not exist.
//   sneak_prefs_tool hammer FILE
//       Opens FILE as the game does and, until killed, raises "CompletedLevels" by one and
//       changes the settings, then writes the file and waits for it; after each completed write
//       prints the "CompletedLevels" value written, one line each.

#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using sneak::PrefsFile;
using sneak::PrefsStore;

namespace {

int check(const std::string& path, const std::vector<std::string>& required,
          const std::vector<std::pair<std::string, int>>& atLeast) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) {
            std::fprintf(stderr, "%s: no such file\n", path.c_str());
            return 3;
        }
        std::fprintf(stderr, "%s: cannot read: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    PrefsFile::Map values;
    std::string error;
    if (!PrefsFile::parse(ss.str(), values, error)) {
        std::fprintf(stderr, "%s: does not load: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::vector<std::string> keys;
    for (auto& [k, v] : values) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) {
        const PrefsFile::Value& v = values[k];
        if (v.isFloat)
            std::printf("%s=%g\n", k.c_str(), static_cast<double>(v.f));
        else
            std::printf("%s=%d\n", k.c_str(), v.i);
    }
    int status = 0;
    for (const std::string& k : required) {
        if (!values.count(k)) {
            std::fprintf(stderr, "%s: incomplete: no \"%s\"\n", path.c_str(), k.c_str());
            status = 1;
        }
    }
    for (auto& [k, n] : atLeast) {
        auto it = values.find(k);
        int got = it == values.end() || it->second.isFloat ? 0 : it->second.i;
        if (got < n) {
            std::fprintf(stderr, "%s: \"%s\" went down from %d to %d\n", path.c_str(), k.c_str(), n, got);
            status = 1;
        }
    }
    return status;
}

[[noreturn]] void hammer(const std::string& path) {
    PrefsStore store(path);
    int completed = store.getInt("CompletedLevels");
    for (int i = 0;; ++i) {
        store.setInt("First", 1);
        store.setInt("Language", i % 7);
        store.setFloat("Music", static_cast<float>(i % 101) / 100.0f);
        store.setInt("Mute", i % 2);
        store.setInt("ControlType", (i / 2) % 2);
        store.setInt("CompletedLevels", ++completed);
        if (!store.flushAndWait()) {
            std::fprintf(stderr, "%s: the write failed\n", path.c_str());
            std::exit(1);
        }
        std::printf("%d\n", completed);
        std::fflush(stdout);
    }
}

int usage() {
    std::fputs("usage: sneak_prefs_tool check FILE [--require KEY]... [--at-least KEY=N]...\n"
               "       sneak_prefs_tool hammer FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return usage();
    if (args[0] == "hammer" && args.size() == 2) hammer(args[1]);
    if (args[0] != "check") return usage();
    std::vector<std::string> required;
    std::vector<std::pair<std::string, int>> atLeast;
    for (size_t i = 2; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--require") {
            required.push_back(args[++i]);
        } else if (args[i] == "--at-least") {
            const std::string& kv = args[++i];
            size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return usage();
            atLeast.emplace_back(kv.substr(0, eq), std::atoi(kv.c_str() + eq + 1));
        } else {
            return usage();
        }
    }
    return check(args[1], required, atLeast);
}
