#pragma once
// Small navigation levels written as scene files, and a fixture with its own mesh cache folder.

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sneak::testing {

/// A fresh, empty cache folder named after the running test, removed again when the test is done.
class CacheFolder {
public:
    CacheFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = ::testing::TempDir() + "sneak-navcache-" + info->test_suite_name() + "-" + info->name();
        std::filesystem::remove_all(m_path);
    }
    ~CacheFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline ServiceOptions navOptions(const std::string& cacheDirectory) {
    ServiceOptions o;
    o.navCacheDirectory = cacheDirectory;
    return o;
}

/// A static box object in scene-file form.
inline std::string box(const std::string& id, float x, float y, float z, float sx, float sy, float sz,
                       const std::string& extraComponents = "") {
    return "{\"id\": \"" + id + "\", \"name\": \"" + id + "\", \"transform\": {\"position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + ", " + std::to_string(z) + "]}, \"components\": [{\"type\": \"BoxCollider\", " +
           "\"size\": [" + std::to_string(sx) + ", " + std::to_string(sy) + ", " + std::to_string(sz) + "]}" +
           extraComponents + "]}";
}

/// A 20 × 20 room (floor top at y = 0) cut in two along z = 0 by a wall from x = -7 to x = 7:
/// the halves meet only through the 3 m gaps at both ends. `more` adds objects.
inline std::string roomWithWall(const std::string& more = "", const std::string& settings = "") {
    std::string s = "{\"settings\": {" + settings + "}, \"objects\": [" + box("floor", 0, -0.5f, 0, 20, 1, 20) + ", " +
                    box("wall", 0, 1.5f, 0, 14, 3, 0.4f);
    if (!more.empty()) s += ", " + more;
    return s + "]}";
}

/// An agent object standing at (x, 0, z).
inline std::string agent(float x, float z, const std::string& settings = "") {
    return "{\"id\": \"agent\", \"name\": \"Agent\", \"transform\": {\"position\": [" + std::to_string(x) + ", 0, " +
           std::to_string(z) + "]}, \"components\": [{\"type\": \"NavMeshAgent\"" + settings +
           "}, {\"type\": \"CapsuleCollider\", \"center\": [0, 1, 0], \"radius\": 0.4, \"height\": 1.8}]}";
}

} // namespace sneak::testing
