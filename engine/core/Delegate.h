#pragma once
// Callback lists with the semantics the game relies on: subscription order, a callback added
// twice runs twice, removal drops the last equal one, and a trigger runs over the list as it
// was when the trigger began. Equal means same target and method; a lambda is identified by the
// token that Add returned.

#include "engine/core/RecycledBlocks.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Identity of a subscription: target object and method, or a unique token for lambdas.
struct CallbackKey {
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};
    size_t methodType = 0;
    uint64_t token = 0;

    bool operator==(const CallbackKey& o) const {
        return target == o.target && method == o.method && methodType == o.methodType && token == o.token;
    }

    template <class C, class M>
    static CallbackKey ForMethod(const C* target, M method) {
        static_assert(sizeof(M) <= 16, "member pointer too large");
        CallbackKey key;
        key.target = target;
        std::memcpy(key.method.data(), &method, sizeof(M));
        key.methodType = typeid(M).hash_code();
        return key;
    }
    static CallbackKey ForToken(uint64_t token) {
        CallbackKey key;
        key.token = token;
        return key;
    }
    static uint64_t NextToken();
};

// A callable with an identity, so it can be removed later by an equal one.
template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(CallbackKey key, std::function<R(Args...)> fn) : key_(key), fn_(std::move(fn)) {}

    // A method needs no closure of its own (which would not fit std::function's inline room):
    // the key holds the target and the method, and a plain function calls them.
    template <class C>
    static Delegate Method(C* target, R (C::*method)(Args...)) {
        Delegate delegate;
        delegate.key_ = CallbackKey::ForMethod(target, method);
        delegate.callMethod_ = &CallMethod<C>;
        return delegate;
    }
    // A lambda gets a fresh identity; keep the delegate to remove it again.
    static Delegate Lambda(std::function<R(Args...)> fn) { return Delegate(CallbackKey::ForToken(CallbackKey::NextToken()), std::move(fn)); }

    R operator()(Args... args) const {
        if (callMethod_ != nullptr) return callMethod_(key_, std::forward<Args>(args)...);
        return fn_(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return callMethod_ != nullptr || static_cast<bool>(fn_); }
    const CallbackKey& key() const { return key_; }
    bool operator==(const Delegate& o) const { return key_ == o.key_; }

private:
    template <class C>
    static R CallMethod(const CallbackKey& key, Args... args) {
        using Member = R (C::*)(Args...);
        Member method;
        std::memcpy(&method, key.method.data(), sizeof(Member));
        C* target = static_cast<C*>(const_cast<void*>(key.target));
        return (target->*method)(std::forward<Args>(args)...);
    }

    CallbackKey key_;
    std::function<R(Args...)> fn_;
    R (*callMethod_)(const CallbackKey&, Args...) = nullptr;
};

template <class... Args>
class CallbackList {
public:
    using Callback = Delegate<void(Args...)>;

    void Add(const Callback& callback) {
        if (!callback) return;
        Mutable().push_back(callback);
    }
    template <class C>
    void Add(C* target, void (C::*method)(Args...)) { Add(Callback::Method(target, method)); }
    // Returns the delegate so the caller can remove exactly this lambda later.
    Callback Add(std::function<void(Args...)> fn) {
        Callback cb = Callback::Lambda(std::move(fn));
        Add(cb);
        return cb;
    }

    // Drops the last equal subscription; nothing when there is none.
    bool Remove(const Callback& callback) {
        if (!entries_) return false;
        for (size_t i = entries_->size(); i-- > 0;) {
            if ((*entries_)[i] == callback) {
                auto& list = Mutable();
                list.erase(list.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    }
    template <class C>
    bool Remove(C* target, void (C::*method)(Args...)) { return Remove(Callback::Method(target, method)); }

    // Runs every callback subscribed when the call began, in order.
    void Invoke(Args... args) const {
        if (!entries_ || entries_->empty()) return;
        const std::shared_ptr<const List> snapshot = entries_;
        for (const auto& cb : *snapshot) cb(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { entries_.reset(); }
    size_t Count() const { return entries_ ? entries_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    bool Contains(const Callback& callback) const {
        if (!entries_) return false;
        for (const auto& cb : *entries_) {
            if (cb == callback) return true;
        }
        return false;
    }

private:
    // Lists are made for every object that is subscribed to once (a played animation's end), so
    // they live in recycled memory.
    using List = std::vector<Callback, RecyclingAllocator<Callback>>;

    // Copy on write: a trigger in progress keeps its own snapshot.
    List& Mutable() {
        if (!entries_) {
            entries_ = MakeRecycled<List>();
        } else if (entries_.use_count() > 1) {
            entries_ = MakeRecycled<List>(*entries_);
        }
        return *entries_;
    }

    std::shared_ptr<List> entries_;
};

// A hook chain: each link gets the current value and returns the value to go on with; a link
// that returns the empty value vetoes and stops the chain. T must test false when empty.
template <class T, class... Extra>
class HookChain {
public:
    using Link = Delegate<T(T, Extra...)>;

    void Add(const Link& link) {
        if (link) Mutable().push_back(link);
    }
    template <class C>
    void Add(C* target, T (C::*method)(T, Extra...)) { Add(Link::Method(target, method)); }
    Link Add(std::function<T(T, Extra...)> fn) {
        Link link = Link::Lambda(std::move(fn));
        Add(link);
        return link;
    }
    bool Remove(const Link& link) {
        if (!links_) return false;
        for (size_t i = links_->size(); i-- > 0;) {
            if ((*links_)[i] == link) {
                auto& list = Mutable();
                list.erase(list.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    }
    template <class C>
    bool Remove(C* target, T (C::*method)(T, Extra...)) { return Remove(Link::Method(target, method)); }

    // Runs the links in order; an empty result is returned at once.
    T Run(T value, Extra... extra) const {
        if (!links_) return value;
        const auto snapshot = links_;
        for (const auto& link : *snapshot) {
            value = link(value, extra...);
            if (!value) return value;
        }
        return value;
    }
    size_t Count() const { return links_ ? links_->size() : 0; }
    void Clear() { links_.reset(); }

private:
    std::vector<Link>& Mutable() {
        if (!links_) {
            links_ = std::make_shared<std::vector<Link>>();
        } else if (links_.use_count() > 1) {
            links_ = std::make_shared<std::vector<Link>>(*links_);
        }
        return *links_;
    }

    std::shared_ptr<std::vector<Link>> links_;
};

}  // namespace engine
