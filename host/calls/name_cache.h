// name_cache.h - the answers of a module's recent lookups by name, kept by
// the address of the text it passed: a module names the same few objects (a
// literal such as "Earth") in every step, and a lookup in the name index
// hashes the whole name and compares it again (HostCalls::NamedByText, the
// one user, keeps the plain lookup beside it).
//
// An entry answers only while the text at its address is still, byte for
// byte, the text it was kept for (a module may reuse a buffer for another
// name) and the generation the caller gives is the one it was kept under
// (the caller's changes whenever an answer may change).  Texts of more than
// kMaxText characters are not kept.  Direct-mapped: an entry gives way to
// the next text whose address maps to its slot.
#ifndef VHOST_NAME_CACHE_H
#define VHOST_NAME_CACHE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vhost {

template <typename T>
class NameCache {
public:
    static constexpr std::size_t kMaxText = 31;

    // True, with the answer in value, when an entry holds for the text.
    bool Find(const char* text, std::uint64_t generation, T*& value) const
    {
        const Entry& e = entries_[Slot(text)];
        if (e.key != text || e.generation != generation || std::strcmp(e.text, text) != 0) return false;
        value = e.value;
        return true;
    }

    // Keeps the answer for the text (a longer text is not kept).
    void Store(const char* text, std::uint64_t generation, T* value)
    {
        const std::size_t n = std::strlen(text);
        if (n > kMaxText) return;
        Entry& e = entries_[Slot(text)];
        e.key = text;
        e.generation = generation;
        e.value = value;
        std::memcpy(e.text, text, n + 1);
    }

private:
    static constexpr std::size_t kSlots = 32;
    struct Entry {
        const char* key = nullptr;
        std::uint64_t generation = 0;
        T* value = nullptr;
        char text[kMaxText + 1] = {};
    };

    static std::size_t Slot(const char* text)
    {
        const auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
        return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> 59) & (kSlots - 1);
    }

    std::array<Entry, kSlots> entries_{};
};

}  // namespace vhost

#endif  // VHOST_NAME_CACHE_H
