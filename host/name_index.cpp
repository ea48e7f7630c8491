// name_index.cpp - where a caller's text lies among the loaded images.
#include "name_index.h"

#include <cstdint>

#if !defined(_WIN32)
#include <link.h>
#endif

namespace vhost {

// True when the n bytes at p lie wholly within one loaded segment, of the program or a library,
// whose flags do not include writing. Text on the heap or stack, or in writable data, gives false;
// so does every call on Windows.
bool ProgramImages::Unwritten(const void* p, std::size_t n)
{
#if defined(_WIN32)
    (void)p;
    (void)n;
    return false;
#else
    struct Query {
        std::uintptr_t begin;
        std::uintptr_t end;
        bool found;
    };
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    Query q{begin, begin + n, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto* query = static_cast<Query*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0) continue;
                // Program headers hold addresses relative to where the image was loaded, so the
                // load address is added.
                const std::uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
                const std::uintptr_t hi = lo + ph.p_memsz;
                if (query->begin >= lo && query->end <= hi) {
                    query->found = true;
                    // A nonzero result ends dl_iterate_phdr's walk over the images.
                    return 1;
                }
            }
            return 0;
        },
        &q);
    return q.found;
#endif
}

}  // namespace vhost
