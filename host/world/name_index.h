// name_index.h - records found by name without regard to the case of ASCII
// letters.  A lookup hashes and compares the name as given (no copy, no
// lower-casing, no library call per character), so that the modules' lookups
// by name every step stay cheap however many vessels there are.
//
// Open addressing with linear probing in a table of 2^k slots kept at most
// half full; removal shifts the following entries back, so no tombstones
// accumulate.  Each entry keeps the name as first given and its hash.
//
// A NameLookupCache in front of an index answers the lookups a module makes
// with the same text again and again (a string literal such as "Earth",
// every step) without hashing it: see below.
#ifndef VHOST_NAME_INDEX_H
#define VHOST_NAME_INDEX_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // Changes with every entry set or erased (never 0): an answer found
    // under one generation holds as long as the generation is the same.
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
    std::uint64_t generation_ = 1;
};

// The loaded program images (the host and the modules' libraries): whether
// text lies in a part of one that is never written, such as a string
// literal's.  Such text stays as it is while its image stays loaded; the
// epoch changes whenever an image is unloaded (the module loader says so),
// after which another image's text may stand at the same address.
class ProgramImages {
public:
    // Whether the n bytes at p lie in a loaded image's segment mapped
    // without write access (false where that is not known).
    static bool Unwritten(const void* p, std::size_t n);
    // Never 0; changes with every image unloaded.
    static std::uint64_t Epoch() { return epoch_; }
    static void NoteUnloaded() { ++epoch_; }

private:
    static inline std::uint64_t epoch_ = 1;
};

// The answers of recent lookups by a caller's text, keyed by the text's
// address.  An entry answers only when the text at that address is still,
// byte for byte, the text it was stored for (a module may reuse a buffer for
// another name) and the generation given is still the one it was stored
// under (the caller passes one that changes whenever any answer may change).
// Text in an image's unwritten part (a literal, the usual case) is known to
// be the same without comparing it, while the images' epoch is the same.
// Texts of more than kMaxText characters are not kept.  Direct-mapped: a
// text's entry is replaced by the next text whose address maps to the same
// slot.
template <typename T>
class NameLookupCache {
public:
    static constexpr std::size_t kMaxText = 31;

    // True with the answer in value when an entry holds for text and its
    // text need not be compared (it lies in an unwritten part of an image
    // still loaded): the usual answer, with no call, so that a caller's
    // inline path needs no frame; Find answers the others.
    bool FindUncompared(const char* text, std::uint64_t generation, T*& value) const
    {
        const Entry& e = entries_[Slot(text)];
        if (e.key != text || e.generation != generation || e.imageEpoch != ProgramImages::Epoch()) return false;
        value = e.value;
        return true;
    }
    // True with the answer in value when an entry holds for text.
    bool Find(const char* text, std::uint64_t generation, T*& value) const
    {
        const Entry& e = entries_[Slot(text)];
        if (e.key != text || e.generation != generation) return false;
        // Text in an unwritten part of an image still loaded is the text
        // kept; any other is compared.
        if (e.imageEpoch != ProgramImages::Epoch() && std::strcmp(e.text, text) != 0) return false;
        value = e.value;
        return true;
    }

    // Keeps the answer for text (a longer text is not kept).
    void Store(const char* text, std::uint64_t generation, T* value) const
    {
        std::size_t n = 0;
        while (n <= kMaxText && text[n] != '\0') ++n;
        if (n > kMaxText) return;
        Entry& e = entries_[Slot(text)];
        e.key = text;
        e.generation = generation;
        e.value = value;
        e.imageEpoch = ProgramImages::Unwritten(text, n + 1) ? ProgramImages::Epoch() : 0;
        for (std::size_t i = 0; i <= n; ++i) e.text[i] = text[i];
    }

private:
    static constexpr std::size_t kSlots = 32;
    struct Entry {
        const char* key = nullptr;
        std::uint64_t generation = 0;
        T* value = nullptr;
        // The images' epoch the text was found unwritten in, else 0.
        std::uint64_t imageEpoch = 0;
        char text[kMaxText + 1] = {};
    };

    static std::size_t Slot(const char* text)
    {
        const auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
        return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> 59) & (kSlots - 1);
    }

    mutable std::array<Entry, kSlots> entries_{};
};

}  // namespace vhost

#endif  // VHOST_NAME_INDEX_H
