// stable_list.h - a list whose elements never move, for the parts of a
// vessel that handles point at.  Unlike a deque, an empty list allocates
// nothing (a vessel record has five of them, most of them empty), and each
// element is allocated on its own when it is added.
#ifndef VHOST_STABLE_LIST_H
#define VHOST_STABLE_LIST_H

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vhost {

template <typename T>
class StableList {
    using Items = std::vector<std::unique_ptr<T>>;

    template <bool Const>
    class Iter {
        using Base = std::conditional_t<Const, typename Items::const_iterator, typename Items::iterator>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iter() = default;
        explicit Iter(Base it) : it_(it) {}
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iter(const Iter<false>& other) : it_(other.Raw())  // a non-const iterator converts to a const one
        {
        }
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        Iter& operator++()
        {
            ++it_;
            return *this;
        }
        Iter operator++(int)
        {
            Iter old = *this;
            ++it_;
            return old;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.it_ == b.it_; }
        friend bool operator!=(const Iter& a, const Iter& b) { return a.it_ != b.it_; }
        Base Raw() const { return it_; }

    private:
        Base it_{};
    };

public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    StableList() = default;
    StableList(StableList&&) noexcept = default;
    StableList& operator=(StableList&&) noexcept = default;
    StableList(const StableList& other) { *this = other; }
    StableList& operator=(const StableList& other)
    {
        if (this == &other) return *this;
        Items copy;
        copy.reserve(other.items_.size());
        for (const auto& p : other.items_) copy.push_back(std::make_unique<T>(*p));
        items_ = std::move(copy);
        return *this;
    }

    void push_back(const T& value) { items_.push_back(std::make_unique<T>(value)); }
    void push_back(T&& value) { items_.push_back(std::make_unique<T>(std::move(value))); }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        items_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return *items_.back();
    }
    void clear() { items_.clear(); }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T& operator[](std::size_t i) { return *items_[i]; }
    const T& operator[](std::size_t i) const { return *items_[i]; }
    // The element at address p, or null when p is none of them (p is
    // compared, never read).
    T* ElementAt(const void* p) const
    {
        for (const auto& item : items_) {
            if (item.get() == p) return item.get();
        }
        return nullptr;
    }
    T& at(std::size_t i) { return *items_.at(i); }
    const T& at(std::size_t i) const { return *items_.at(i); }
    T& front() { return *items_.front(); }
    const T& front() const { return *items_.front(); }
    T& back() { return *items_.back(); }
    const T& back() const { return *items_.back(); }

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    Items items_;
};

}  // namespace vhost

#endif  // VHOST_STABLE_LIST_H
