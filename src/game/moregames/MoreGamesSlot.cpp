/*
 * Passes ownership of the page between the slot and a parent view, while page_ keeps pointing at
 * it in either place.
 */
#include "moregames/MoreGamesSlot.h"

#include "ui/Stage.h"

MoreGamesSlot::MoreGamesSlot(std::unique_ptr<MoreToviGames> page)
    : held_(std::move(page)), page_(held_.get()) {}

bool MoreGamesSlot::shown() const {
    return page_->parent() != nullptr;
}

void MoreGamesSlot::show(ui::View& parent) {
    if (!held_) return; // already shown, or on its way
    parent.addChild(std::move(held_));
}

void MoreGamesSlot::hide() {
    // The parent is looked up when this runs, since a postponed call may find the page already
    // removed.
    auto takeBack = [this] {
        ui::View* parent = page_->parent();
        if (!parent) return;
        std::unique_ptr<ui::View> view = parent->removeChild(page_);
        if (view) held_.reset(static_cast<MoreToviGames*>(view.release()));
    };
    ui::Stage* stage = page_->stage();
    if (stage && stage->walking())
        stage->runAfterWalk(takeBack);
    else
        takeBack();
}
