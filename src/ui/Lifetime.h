#pragma once

#include <memory>
#include <utility>

namespace ui {

// How long an object lives, for the callbacks it hands out that may run after it is gone: a
// delay on the scheduler, a worker's completion, an HTTP reply. A callback made by guard()
// does nothing once its lifetime has ended; the owner keeps a Lifetime as its last member, so
// it ends before anything else of the owner is taken down.
//
// renew() ends the current lifetime and begins the next, for an owner that starts over (a
// reset): what was asked before is then ignored, the same as if the owner were gone.
//
// The checks are made on the thread that runs the callbacks, the UI thread; a watch may be
// copied into a job for another thread, but only looked at where the owner lives.
class Lifetime {
  public:
    class Watch {
      public:
        Watch() = default;
        bool alive() const { return !token_.expired(); }

      private:
        friend class Lifetime;
        explicit Watch(std::weak_ptr<const int> token) : token_(std::move(token)) {}
        std::weak_ptr<const int> token_;
    };

    Lifetime() = default;
    // A copy would share the owner's lifetime with another object, so there is none.
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const { return Watch(token_); }
    // f, called only while this lifetime lasts; its result, if any, is dropped.
    template <class F> auto guard(F f) const {
        return [watch = watch(), f = std::move(f)](auto&&... args) mutable {
            if (watch.alive()) f(std::forward<decltype(args)>(args)...);
        };
    }
    void renew() { token_ = std::make_shared<const int>(0); }

  private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

} // namespace ui
