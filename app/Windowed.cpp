#include "app/Windowed.h"

#include <cstdio>

namespace sneak {

int runWindowed(const CommandLine&) {
    std::fprintf(stderr, "the window is not built yet: use --headless\n");
    return 2;
}

} // namespace sneak
