// Replays a fuzz target's corpus as a regression test: every file once, in name order.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Runs the fuzz entry point linked into this program over saved inputs, without a fuzzing engine.
// Its return value is ignored, so a target reports failure by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int a = 1; a < argc; ++a) {
        std::vector<fs::path> files;
        for (auto& entry : fs::directory_iterator(argv[a]))
            if (entry.is_regular_file()) files.push_back(entry.path());
        // Directory iteration order is unspecified; sorting makes runs repeatable within each
        // directory.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            // The extra parentheses keep this from being parsed as a function declaration.
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    // An empty corpus fails instead of passing with nothing tested.
    return replayed > 0 ? 0 : 1;
}
