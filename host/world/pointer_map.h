// pointer_map.h - a map from addresses to small values for the handle
// registry: every host call looks its handles up, so a lookup is one
// multiplication and, nearly always, one probe.  Entries are only added
// (handles stay registered for the table's life).  Open addressing with
// linear probing in 2^k slots kept at most half full; the null address is
// never a key.
//
// The interface is the part of std::unordered_map the registry uses: find
// gives a pointer to the entry (first, second) or end(), which is null.
#ifndef VHOST_POINTER_MAP_H
#define VHOST_POINTER_MAP_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vhost {

template <typename V>
class PointerMap {
public:
    struct Entry {
        const void* first = nullptr;  // null: an empty slot
        V second{};
    };

    const Entry* find(const void* key) const
    {
        if (!key || slots_.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            const Entry& e = slots_[i];
            if (e.first == key) return &e;
            if (!e.first) return nullptr;
        }
    }
    const Entry* end() const { return nullptr; }

    const V& at(const void* key) const
    {
        const Entry* e = find(key);
        if (!e) throw std::out_of_range("PointerMap::at: no such key");
        return e->second;
    }

    // The value of key, added (value-initialised) when it is new.  Throws
    // std::invalid_argument for the null address.
    V& operator[](const void* key)
    {
        if (!key) throw std::invalid_argument("PointerMap: the null address is not a key");
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        std::size_t i = Home(key);
        for (; slots_[i].first; i = (i + 1) & mask_) {
            if (slots_[i].first == key) return slots_[i].second;
        }
        slots_[i].first = key;
        ++count_;
        return slots_[i].second;
    }

    std::size_t size() const { return count_; }

private:
    std::size_t Home(const void* key) const
    {
        // Fibonacci hashing of the address: the high bits of the product.
        const std::uint64_t x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    void Grow()
    {
        std::vector<Entry> old = std::move(slots_);
        const std::size_t n = old.empty() ? 64 : old.size() * 2;
        slots_.assign(n, Entry{});
        mask_ = n - 1;
        shift_ = 64;
        for (std::size_t m = n; m > 1; m >>= 1) --shift_;
        for (const Entry& e : old) {
            if (!e.first) continue;
            std::size_t i = Home(e.first);
            while (slots_[i].first) i = (i + 1) & mask_;
            slots_[i] = e;
        }
    }

    std::vector<Entry> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace vhost

#endif  // VHOST_POINTER_MAP_H
