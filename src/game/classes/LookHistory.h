#pragma once

#include "classes/Look.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

// The steps the player can take back and take again. Each step remembers the look before and
// after one change; a new change drops every step that was taken back. The oldest step goes
// when the history is full.
class LookHistory {
  public:
    static constexpr std::size_t kLimit = 100;

    struct Step {
        Look before, after;
    };

    // A change from before to after; nothing when the two are the same.
    void record(const Look& before, const Look& after);
    // The step to take back, removed from the undo side onto the redo side; none when empty.
    std::optional<Step> undo();
    std::optional<Step> redo();
    void clear();

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // The number of steps that can be taken back.
    std::size_t depth() const { return done_.size(); }

  private:
    std::deque<Step> done_;
    std::vector<Step> undone_;
};
