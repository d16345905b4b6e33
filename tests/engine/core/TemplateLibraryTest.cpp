/*
 * Checks that a template library finds a file by its name, and also by an older spelling that
 * contains spaces. The fixture writes one template into a temporary directory and removes it
 * afterwards.
 */
#include "engine/core/TemplateLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace sneak;
namespace fs = std::filesystem;

namespace {

struct TemplateLibraryTest : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's directories.
    fs::path dir = fs::temp_directory_path() / ("sneak-templates-" + std::to_string(::getpid()));
    TemplateLibraryTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a library reads it.
        std::ofstream(dir / "OakChair.json") << R"({"name": "Chair", "components": []})";
    }
    ~TemplateLibraryTest() override { fs::remove_all(dir); }
};

} // namespace

TEST_F(TemplateLibraryTest, AnOldNameWithSpacesFindsTheTemplateWithoutThem) {
    TemplateLibrary library(dir.string());
    std::string error;
    const nlohmann::json* now = library.get("OakChair", error);
    ASSERT_NE(now, nullptr) << error;
    const nlohmann::json* old = library.get("Oak Chair", error);
    ASSERT_NE(old, nullptr) << error;
    EXPECT_EQ((*old)["name"], "Chair");
    // A name that has no file with or without its spaces is still missing, under its own name.
    bool missing = false;
    EXPECT_EQ(library.get("Oak Table", error, missing), nullptr);
    EXPECT_TRUE(missing);
    EXPECT_NE(error.find("no template named 'Oak Table'"), std::string::npos) << error;
}
