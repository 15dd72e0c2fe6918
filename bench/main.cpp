// Runs every registered benchmark, or those whose name contains the first argument.
#include "Bench.h"

#include <cstring>

int main(int argc, char** argv) {
    const char* filter = argc > 1 ? argv[1] : "";
    for (const bench::Case& c : bench::Registry()) {
        if (!std::strstr(c.name, filter))
            continue;
        std::printf("%s\n", c.name);
        c.run();
        std::fflush(stdout);
    }
    return 0;
}
