// sneak_manual_page FILE: writes the manual page sneak.6 from the command line's option table.

#include "app/CommandLine.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sneak_manual_page FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << sneak::commandLineManualPage();
    out.close();
    if (!out) {
        std::fprintf(stderr, "sneak_manual_page: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
