// module_cycles - loads and unloads every vessel module of a simulator root
// again and again, for the memory checks (tools/memcheck.sh runs it under
// valgrind): each cycle makes a World, creates a vessel of the class, saves
// it, and destroys the World, which destroys the vessel and unloads the
// module.
//
//   module_cycles ROOT CYCLES CLASS...
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "world/world.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: module_cycles ROOT CYCLES CLASS...\n");
        return 2;
    }
    const std::string root = argv[1];
    const long cycles = std::strtol(argv[2], nullptr, 10);
    try {
        for (int c = 3; c < argc; ++c) {
            for (long i = 0; i < cycles; ++i) {
                vhost::World world(root);
                world.Log().SetRecording(false);
                const OBJHANDLE h = world.CreateVessel("Cycled", argv[c]);
                if (!h) {
                    std::fprintf(stderr, "module_cycles: class %s: %s\n", argv[c], world.LastError().c_str());
                    return 1;
                }
                world.SaveVessel(h);
            }
            std::printf("module_cycles: %s loaded and unloaded %ld times\n", argv[c], cycles);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "module_cycles: %s\n", e.what());
        return 1;
    }
    return 0;
}
