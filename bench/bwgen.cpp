// bwgen: writes a generated assembly into a folder.
//   bwgen DIR COMPONENTS MODELS DEPTH [PREFIX]
#include <cstdlib>
#include <iostream>

#include "asmgen.h"

// Takes four or five arguments. A wrong count prints the usage and exits with 2.
int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::cerr << "usage: bwgen DIR COMPONENTS MODELS DEPTH [PREFIX]\n"
                     "  writes PREFIX.asm.1 (default gen.asm.1) with COMPONENTS components in all,\n"
                     "  MODELS distinct models and components DEPTH levels deep\n";
        return 2;
    }
    try {
        // Non-numeric counts read as 0, so Generate throws std::invalid_argument. That is reported
        // below with exit status 1.
        asmgen::Summary s = asmgen::Generate(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                                             argc == 6 ? argv[5] : "gen");
        std::cout << s.top << ": " << s.components << " components, " << s.assemblies << " assemblies, " << s.parts
                  << " parts\n";
    } catch (const std::exception& e) {
        std::cerr << "bwgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
