#pragma once
// A folder of the test's own for preference files, with the temporary folder (where a failed save
// at quit may keep its snapshot) inside it, put back as it was afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace sneak {

struct PrefsTest : ::testing::Test {
    std::filesystem::path dir;
    std::string savedTmp;

    PrefsTest() {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("sneak-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        if (const char* t = std::getenv("TMPDIR")) savedTmp = t;
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    ~PrefsTest() override {
        namespace fs = std::filesystem;
        if (savedTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTmp.c_str(), 1);
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec)) fs::permissions(e.path(), fs::perms::owner_all, ec);
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    std::string file(const std::string& name = "prefs.json") const { return (dir / name).string(); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    /// The preference file as `text`, with no file kept aside by an earlier case.
    void startFrom(const std::string& text) const {
        std::filesystem::remove_all(dir / "prefs.json");
        std::filesystem::remove_all(dir / "prefs.json.corrupt");
        write(file(), text);
    }
    /// A preference file holding `values` (entries written as in the file), after `extra` keys.
    static std::string prefsFile(const std::string& values, const std::string& extra = "") {
        return R"({"sneak-preferences": 1, )" + extra + R"("values": {)" + values + "}}";
    }
};

} // namespace sneak
