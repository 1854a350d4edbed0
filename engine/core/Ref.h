#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// A handle that names one object for its whole life and is never reused, so a scheduler or an action
// keyed by it can never be confused with a new object that happens to live at the same address.
using TargetId = uint64_t;
TargetId newTargetId();

// Intrusive reference count. A parent keeps its children alive; everything else holds RefPtr or a
// plain non-owning pointer. Objects start with a count of 0 and die when the last RefPtr lets go.
class Ref {
  public:
    Ref() : targetId_(newTargetId()) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) delete this;
    }
    int referenceCount() const { return refCount_; }
    TargetId targetId() const { return targetId_; }

  private:
    int refCount_ = 0;
    TargetId targetId_;
};

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

// Allocates, runs init(args...) and hands the object to reference counting. Null if init fails.
// The returned RefPtr is the first owner; adding the node to a parent makes the parent an owner too.
template <class T, class... Args>
RefPtr<T> create(Args&&... args) {
    RefPtr<T> p(new T());
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

}  // namespace engine
