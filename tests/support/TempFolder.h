#pragma once
// A fresh folder of the test's own, removed afterwards. Named after the process and the running
// test, so that tests run side by side (ctest -j) never share one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace sneak::testing {

struct TempFolder {
    std::filesystem::path dir;
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("sneak-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// Writes `text` to `name` inside the folder; returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    /// A file of `bytes` bytes whose blocks are never written (a sparse file).
    std::string sized(const std::string& name, uintmax_t bytes) const {
        const std::string path = write(name, "");
        std::filesystem::resize_file(path, bytes);
        return path;
    }
};

} // namespace sneak::testing
