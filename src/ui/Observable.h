#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

// A value that tells its subscribers about every assignment, also of an equal value.
// Subscribers run in the order they subscribed; one may unsubscribe itself or others while
// being notified.
template <class T> class Observable {
  public:
    using Handler = std::function<void(const T&)>;
    using Handle = int;

    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    Observable& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    void set(T value) {
        value_ = std::move(value);
        ++notifying_;
        // Index loop: handlers added meanwhile are called too, removed ones are skipped.
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].fn) {
                auto fn = handlers_[i].fn; // a handler may unsubscribe itself
                fn(value_);
            }
        }
        if (--notifying_ == 0) {
            std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
        }
    }
    const T& get() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    Handle subscribe(Handler fn) {
        handlers_.push_back({nextHandle_, std::move(fn)});
        return nextHandle_++;
    }
    void unsubscribe(Handle h) {
        for (auto& e : handlers_) {
            if (e.handle == h) e.fn = nullptr;
        }
        if (notifying_ == 0) std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
    }
    std::size_t subscriberCount() const {
        return static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                                      [](const Entry& e) { return bool(e.fn); }));
    }

  private:
    struct Entry {
        Handle handle;
        Handler fn;
    };
    T value_{};
    std::vector<Entry> handlers_;
    Handle nextHandle_ = 1;
    int notifying_ = 0;
};

} // namespace ui
