#pragma once
// An owning pointer that copies what it points to (through T::CloneAsset), so a config record
// holding polymorphic members deep-copies like a plain value.

#include <memory>
#include <utility>

namespace engine {

template <class T>
class ClonePtr {
public:
    ClonePtr() = default;
    ClonePtr(std::nullptr_t) {}   // NOLINT
    explicit ClonePtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
    ClonePtr(const ClonePtr& o) : p_(o.p_ ? Clone(*o.p_) : nullptr) {}
    ClonePtr(ClonePtr&&) noexcept = default;
    ClonePtr& operator=(const ClonePtr& o) {
        if (this != &o) p_ = o.p_ ? Clone(*o.p_) : nullptr;
        return *this;
    }
    ClonePtr& operator=(ClonePtr&&) noexcept = default;

    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return static_cast<bool>(p_); }
    void reset(std::unique_ptr<T> p = nullptr) { p_ = std::move(p); }

private:
    static std::unique_ptr<T> Clone(const T& v) {
        auto base = v.CloneAsset();
        return std::unique_ptr<T>(static_cast<T*>(base.release()));
    }
    std::unique_ptr<T> p_;
};

}  // namespace engine
