// name_index.cpp - where a caller's text lies among the loaded images.
#include "name_index.h"

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <link.h>
#endif

namespace vhost {

bool ProgramImages::Unwritten(const void* p, std::size_t n)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
#if defined(_WIN32)
    // The region of pages around p as the system maps it: part of a loaded
    // image, committed, readable and neither writable nor copied on write.
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(p, &region, sizeof region) != sizeof region) return false;
    const DWORD access = region.Protect & 0xFFu;  // without the guard and caching modifiers
    const bool unwritable = access == PAGE_READONLY || access == PAGE_EXECUTE || access == PAGE_EXECUTE_READ;
    if (region.State != MEM_COMMIT || region.Type != MEM_IMAGE || !unwritable || (region.Protect & PAGE_GUARD) != 0)
        return false;
    const auto end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    return n <= end - begin;
#else
    struct Query {
        std::uintptr_t begin;
        std::uintptr_t end;
        bool found;
    };
    Query q{begin, begin + n, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto* query = static_cast<Query*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0) continue;
                const std::uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
                const std::uintptr_t hi = lo + ph.p_memsz;
                if (query->begin >= lo && query->end <= hi) {
                    query->found = true;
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
