// name_index.h - records found by name without regard to the case of ASCII
// letters.  A lookup hashes and compares the name as given (no copy, no
// lower-casing, no library call per character), so that the modules' lookups
// by name every step stay cheap however many vessels there are.
//
// Open addressing with linear probing in a table of 2^k slots kept at most
// half full; removal shifts the following entries back, so no tombstones
// accumulate.  Each entry keeps the name as first given and its hash.
#ifndef VHOST_NAME_INDEX_H
#define VHOST_NAME_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/text.h"

namespace vhost {

template <typename T>
class NameIndex {
public:
    // The record of that name, or null.
    T* Find(std::string_view name) const
    {
        if (slots_.empty()) return nullptr;
        const std::size_t hash = HashNoCase(name);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.value) return nullptr;
            if (s.hash == hash && EqualNoCase(s.name, name)) return s.value;
        }
    }

    // The record of that name from now on (replacing an earlier one).
    void Set(std::string_view name, T* value)
    {
        if (!value) return;
        ++generation_;
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::size_t hash = HashNoCase(name);
        std::size_t i = hash & mask_;
        for (; slots_[i].value; i = (i + 1) & mask_) {
            if (slots_[i].hash == hash && EqualNoCase(slots_[i].name, name)) {
                slots_[i].value = value;
                return;
            }
        }
        slots_[i] = Slot{hash, std::string(name), value};
        ++count_;
    }

    // Removes the entry of that name when it holds value (a later record of
    // the same name stays).
    void Erase(std::string_view name, const T* value)
    {
        if (slots_.empty()) return;
        const std::size_t hash = HashNoCase(name);
        std::size_t i = hash & mask_;
        for (;; i = (i + 1) & mask_) {
            if (!slots_[i].value) return;
            if (slots_[i].hash == hash && EqualNoCase(slots_[i].name, name)) break;
        }
        if (slots_[i].value != value) return;
        ++generation_;
        // Backward shift: each later entry of the run moves into the hole
        // unless its home slot lies cyclically after the hole.
        for (std::size_t j = (i + 1) & mask_; slots_[j].value; j = (j + 1) & mask_) {
            const std::size_t home = slots_[j].hash & mask_;
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = std::move(slots_[j]);
                i = j;
            }
        }
        slots_[i] = Slot{};
        --count_;
    }

    std::size_t size() const { return count_; }
    // Changes with every entry set or erased: an answer found under one
    // generation holds as long as the generation is the same.
    std::uint64_t Generation() const { return generation_; }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string name;
        T* value = nullptr;  // null: an empty slot
    };

    void Grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (Slot& s : old) {
            if (!s.value) continue;
            std::size_t i = s.hash & mask_;
            while (slots_[i].value) i = (i + 1) & mask_;
            slots_[i] = std::move(s);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace vhost

#endif  // VHOST_NAME_INDEX_H
