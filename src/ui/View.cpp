/*
 * Keeps a tree of views in which a parent owns its children, and carries layout, stage membership,
 * hit-testing and drawing through it. A change of place or size goes through invalidateSize, which
 * marks the stage for redrawing and calls childChanged on the parent, and from there the call
 * climbs so that layouts above can react. Attaching or detaching a child passes setStage down its
 * subtree first and calls childChanged last. While the stage is walking, changes to a child list
 * are handed to the stage instead of being made at once.
 */
#include "ui/View.h"

#include "ui/Stage.h"

#include <algorithm>
#include <cmath>

namespace ui {

View::View(std::string id) : id_(std::move(id)) {}

View::~View() {
    // Children go first, while this view is still whole; none of them gets a removal hook
    // because the tree is being torn down, but the stage forgets any pointer to them.
    if (stage_) stage_->viewLeaving(this);
    for (auto& c : children_) {
        // Cuts the link up, so a child being destroyed cannot reach a parent that is half gone.
        c->parent_ = nullptr;
    }
    children_.clear();
}

// --- geometry -----------------------------------------------------------------------------

void View::setX(float x) {
    if (x_ == x) return;
    x_ = x;
    invalidateSize();
}

void View::setY(float y) {
    if (y_ == y) return;
    y_ = y;
    invalidateSize();
}

void View::setPosition(float x, float y) {
    if (x_ == x && y_ == y) return;
    x_ = x;
    y_ = y;
    invalidateSize();
}

// Without an explicit width this measures again on each call, which can run through the whole
// subtree; nothing is cached here.
float View::width() const {
    return explicitWidth_ ? *explicitWidth_ : measure().w;
}
float View::height() const {
    return explicitHeight_ ? *explicitHeight_ : measure().h;
}

void View::setWidth(float w) {
    // An unset width equals no number, so the first call goes through even when w matches the
    // measured width.
    if (explicitWidth_ == w) return;
    explicitWidth_ = w;
    // The view adapts itself to its new size before the parent's layout is told and reads it.
    onSizeChanged();
    invalidateSize();
}

void View::setHeight(float h) {
    if (explicitHeight_ == h) return;
    explicitHeight_ = h;
    onSizeChanged();
    invalidateSize();
}

void View::setSize(float w, float h) {
    if (explicitWidth_ == w && explicitHeight_ == h) return;
    explicitWidth_ = w;
    explicitHeight_ = h;
    onSizeChanged();
    invalidateSize();
}

void View::clearExplicitSize() {
    explicitWidth_.reset();
    explicitHeight_.reset();
    onSizeChanged();
    invalidateSize();
}

void View::setScaleX(float s) {
    setScale(s, scaleY_);
}
void View::setScaleY(float s) {
    setScale(scaleX_, s);
}

void View::setScale(float sx, float sy) {
    if (scaleX_ == sx && scaleY_ == sy) return;
    scaleX_ = sx;
    scaleY_ = sy;
    invalidateSize();
}

// The size reaches from the view's origin to the farthest right and bottom edges of its visible
// children. A child at x 10, 20 wide and scaled by 2, gives a width of 50; one lying wholly at
// negative coordinates adds nothing, and no children give 0 by 0.
Size View::measure() const {
    Size s;
    for (const auto& c : children_) {
        if (!c->visible_) continue;
        s.w = std::max(s.w, c->x_ + c->width() * c->scaleX_);
        s.h = std::max(s.h, c->y_ + c->height() * c->scaleY_);
    }
    return s;
}

// --- appearance ---------------------------------------------------------------------------

void View::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // Showing or hiding changes the screen whenever the parent is drawn, whatever this view
    // is now; and hidden children take no room in a stacked layout.
    if (stage_ && (!parent_ || parent_->drawnOnStage())) stage_->invalidate();
    if (parent_) parent_->childChanged();
}

bool View::drawnOnStage() const {
    if (!stage_) return false;
    for (const View* v = this; v; v = v->parent_)
        if (!v->visible_) return false;
    return true;
}

void View::setAlpha(float a) {
    if (alpha_ == a) return;
    alpha_ = a;
    invalidate();
}

void View::setColorTransform(const ColorTransform& ct) {
    if (colorTransform_ == ct) return;
    colorTransform_ = ct;
    invalidate();
}

float View::brightness() const {
    // ColorTransform::brightness(b) darkens with multipliers 1 + b and brightens with
    // multipliers 1 - b plus an offset of b * 255.
    if (colorTransform_.redOffset > 0) return colorTransform_.redOffset / 255.0f;
    // A multiplier of 0.75 gives -0.25, and an untouched one of 1 gives 0. Red alone is read, so
    // the answer suits transforms that treat the three colours alike.
    return colorTransform_.redMultiplier - 1.0f;
}

void View::setFilters(std::vector<ColorMatrix> filters) {
    filters_ = std::move(filters);
    invalidate();
}

void View::invalidate() {
    // A change under a hidden view shows nowhere: the screen is drawn again only when the
    // view is shown, and showing it marks the screen then.
    if (drawnOnStage()) stage_->invalidate();
}

// Moves and scaling come here too, because a parent's measured size depends on where its children
// end.
void View::invalidateSize() {
    invalidate();
    if (parent_) parent_->childChanged();
}

void View::childChanged() {
    if (inLayout_) return; // a layout moving its children must not restart itself
    inLayout_ = true;
    onChildrenChanged();
    // Cleared before the call goes up, so the guard covers this view's own layout and not those of
    // its ancestors.
    inLayout_ = false;
    // Up the tree for the layouts above; the screen itself was marked by the view that
    // changed, and by every child a layout moved, each when it shows.
    if (parent_) parent_->childChanged();
}

// --- tree ---------------------------------------------------------------------------------

void View::insertChild(std::unique_ptr<View> child, std::size_t index) {
    if (!child) return;
    if (stage_ && stage_->walking()) {
        // The stage takes ownership of the child here, so until the insertion is carried out the
        // child is not in children_.
        stage_->deferInsert(this, std::move(child), index);
        return;
    }
    attachChild(std::move(child), index);
}

// The child gets its parent and its place in the list before it joins the stage, so hooks run by
// setStage see it already in the tree. An index past the end appends.
void View::attachChild(std::unique_ptr<View> child, std::size_t index) {
    View* raw = child.get();
    raw->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + std::ptrdiff_t(index), std::move(child));
    if (stage_) raw->setStage(stage_);
    childChanged();
}

std::unique_ptr<View> View::detachChild(View* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // The child leaves the stage while it is still listed and linked to its parent, so its removal
    // hooks can look at the tree around it.
    if (child->stage_) child->setStage(nullptr);
    // Find it again: a removal hook may have changed the list.
    it = std::find_if(children_.begin(), children_.end(),
                      [child](const auto& c) { return c.get() == child; });
    // A hook may already have taken the child out, and then there is nothing left to return. The
    // search compares addresses without touching the child, which may be gone by then.
    if (it == children_.end()) return nullptr;
    std::unique_ptr<View> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    childChanged();
    return out;
}

// A null result means either that the view is not a child of this one or that the removal was
// deferred.
std::unique_ptr<View> View::removeChild(View* child) {
    if (!child || child->parent_ != this) return nullptr;
    if (stage_ && stage_->walking()) {
        stage_->deferRemove(this, child);
        return nullptr;
    }
    return detachChild(child);
}

std::unique_ptr<View> View::removeChildAt(std::size_t index) {
    return index < children_.size() ? removeChild(children_[index].get()) : nullptr;
}

void View::removeAllChildren() {
    // The list is looked at afresh on each round because removal hooks can change it. The returned
    // owner is dropped, which destroys the child.
    while (!children_.empty()) {
        if (stage_ && stage_->walking()) {
            for (auto& c : children_)
                stage_->deferRemove(this, c.get());
            // Queued removals leave the list as it is, so going round again would not end.
            return;
        }
        detachChild(children_.back().get());
    }
}

View* View::childAt(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int View::childIndex(const View* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

// The index counts places after the child has been taken out: in A, B, C, moving A to 1 gives B,
// A, C. The child stays on the stage throughout, so no stage hooks run.
void View::setChildIndex(View* child, std::size_t index) {
    const int from = childIndex(child);
    if (from < 0) return;
    if (stage_ && stage_->walking()) {
        stage_->deferMove(this, child, index);
        return;
    }
    auto owned = std::move(children_[std::size_t(from)]);
    children_.erase(children_.begin() + from);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + std::ptrdiff_t(index), std::move(owned));
    childChanged();
}

// Searches depth first, a view before its children, so with duplicate ids the first in that order
// wins.
View* View::findById(std::string_view id) {
    if (id_ == id) return this;
    for (auto& c : children_)
        if (View* v = c->findById(id)) return v;
    return nullptr;
}

// A view counts as its own ancestor, and null gives false.
bool View::isAncestorOf(const View* v) const {
    for (; v; v = v->parent_)
        if (v == this) return true;
    return false;
}

void View::setStage(Stage* stage) {
    if (stage_ == stage) return;
    if (stage) {
        // Set before the hooks run, so children they add are put on the stage as well. The loop
        // below then meets those children again, and the check at the top returns at once.
        stage_ = stage;
        // The parent hears first, so it can fill its pictures before its children show.
        onAddedToStage();
        if (on_added_to_stage) on_added_to_stage();
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->setStage(stage);
        if (drawnOnStage()) stage->invalidate();
    } else {
        // Leaving goes the other way round, children before their parent. The size is read again
        // on each step, since hooks may change the list.
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->setStage(nullptr);
        onRemovedFromStage();
        if (on_removed_from_stage) on_removed_from_stage();
        stage_->viewLeaving(this);
        stage_->invalidate();
        // Cleared last, because the hooks and the two calls above still need the stage.
        stage_ = nullptr;
    }
}

// --- coordinates --------------------------------------------------------------------------

Transform View::globalTransform() const {
    if (!parent_) return Transform{}.child(x_, y_, scaleX_, scaleY_);
    const Transform p = parent_->globalTransform();
    const Point off = parent_->contentOffset();
    // The parent's content offset shifts its children but not the parent itself, so it is added to
    // the child's position in the parent's units.
    return p.child(x_ + off.x, y_ + off.y, scaleX_, scaleY_);
}

Point View::localToGlobal(Point p) const {
    return globalTransform().apply(p);
}
Point View::globalToLocal(Point p) const {
    return globalTransform().invert(p);
}

Rect View::globalBounds() const {
    return globalTransform().apply(Rect{0, 0, width(), height()});
}

bool View::effectivelyVisible() const {
    if (!stage_) return false;
    for (const View* v = this; v; v = v->parent_)
        if (!v->visible_) return false;
    return true;
}

// --- dragging -----------------------------------------------------------------------------

void View::startDrag() {
    if (stage_) stage_->beginDrag(this);
}

void View::stopDrag() {
    if (stage_) stage_->endDrag(this);
}

// --- hit-testing and drawing --------------------------------------------------------------

bool View::hitsContent(Point local) const {
    return hitWhereEmpty_ && Rect{0, 0, width(), height()}.contains(local);
}

View* View::hitTest(Point local) {
    if (!visible_) return nullptr;
    const bool inside = Rect{0, 0, width(), height()}.contains(local);
    // A clipping view hides what lies outside its box, so a point out there cannot hit its
    // children.
    if (!clipsChildren() || inside) {
        const Point off = contentOffset();
        // Runs backwards because later children are drawn over earlier ones, and the topmost must
        // be hit first.
        for (std::size_t i = children_.size(); i-- > 0;) {
            View* c = children_[i].get();
            // A child scaled to nothing has no area, and its scale would divide by zero below.
            if (c->scaleX_ == 0 || c->scaleY_ == 0) continue;
            // Undoes the child's placement: with local x 50, offset 10, child x 20 and scale 2,
            // the child sees 10.
            const Point cl{(local.x - off.x - c->x_) / c->scaleX_,
                           (local.y - off.y - c->y_) / c->scaleY_};
            if (View* hit = c->hitTest(cl)) {
                if (mouseChildren_) return hit;
                // The hit stands for this view when its children take no mouse. If it takes none
                // either, the search ends with null here, without trying the siblings underneath.
                return mouseEnabled_ ? this : nullptr;
            }
        }
    }
    return mouseEnabled_ && hitsContent(local) ? this : nullptr;
}

void View::drawTree(Renderer& renderer, const DrawContext& parent) {
    // Alpha multiplies down the tree, so at 0 the whole subtree can be skipped. hitTest does not
    // look at alpha, so such a view can still be hit.
    if (!visible_ || alpha_ <= 0) return;
    DrawContext ctx;
    ctx.transform = parent.transform.child(x_, y_, scaleX_, scaleY_);
    ctx.alpha = parent.alpha * alpha_;
    ctx.colorTransform = parent.colorTransform.concat(colorTransform_);
    ctx.hasMatrix = parent.hasMatrix;
    ctx.matrix = parent.matrix;
    // Filters run in list order on the view's own pixels, before the ancestors' filters.
    if (!filters_.empty()) {
        ColorMatrix own;
        for (const auto& f : filters_)
            own = f.concat(own);
        ctx.matrix = parent.hasMatrix ? parent.matrix.concat(own) : own;
        // Filters that cancel out to the identity clear the flag, even when the parent had set it.
        ctx.hasMatrix = !ctx.matrix.isIdentity();
    }
    drawComposed(renderer, ctx);
}

// Starts from a fresh context, so this view's own position, scale, alpha, colour transform,
// filters and visibility are left out, as are its ancestors'. Its children still apply theirs.
void View::drawInOwnSpace(Renderer& renderer, const Transform& placement) {
    DrawContext ctx;
    ctx.transform = placement;
    drawComposed(renderer, ctx);
}

// Content goes underneath, then the children, then the overlay. The clip surrounds the children
// alone, and each push must be matched by a pop.
void View::drawComposed(Renderer& renderer, const DrawContext& ctx) {
    drawContent(renderer, ctx);
    if (!children_.empty()) {
        const bool clip = clipsChildren();
        if (clip) renderer.pushClip(ctx.transform.apply(Rect{0, 0, width(), height()}));
        drawChildren(renderer, ctx);
        if (clip) renderer.popClip();
    }
    drawOverlay(renderer, ctx);
}

void View::drawChildren(Renderer& renderer, const DrawContext& ctx) {
    DrawContext inner = ctx;
    const Point off = contentOffset();
    // The offset is in this view's units, so it is scaled first: 10 at scale 2 moves the children
    // by 20. Changing a copy keeps the overlay, drawn afterwards, in place.
    inner.transform.tx += off.x * ctx.transform.sx;
    inner.transform.ty += off.y * ctx.transform.sy;
    for (auto& c : children_)
        c->drawTree(renderer, inner);
}

} // namespace ui
