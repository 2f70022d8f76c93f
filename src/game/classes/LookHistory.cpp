/*
 * Keeps two stacks of steps, newest at the back. Undo and redo move a step across and return a
 * copy, which the caller still has to apply.
 */
#include "classes/LookHistory.h"

void LookHistory::record(const Look& before, const Look& after) {
    if (before == after) return;
    done_.push_back({before, after});
    // The 101st step pushes out the oldest.
    if (done_.size() > kLimit) done_.pop_front();
    undone_.clear();
}

std::optional<LookHistory::Step> LookHistory::undo() {
    if (done_.empty()) return std::nullopt;
    Step step = done_.back();
    done_.pop_back();
    undone_.push_back(step);
    return step;
}

std::optional<LookHistory::Step> LookHistory::redo() {
    if (undone_.empty()) return std::nullopt;
    Step step = undone_.back();
    undone_.pop_back();
    done_.push_back(step);
    return step;
}

void LookHistory::clear() {
    done_.clear();
    undone_.clear();
}
