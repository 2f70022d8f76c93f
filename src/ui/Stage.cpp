/*
 * Routes pointer, wheel, key and text input into a tree of views, and draws that tree. The input
 * entry points and draw open a walk; while one is open, tree changes wait in pending_, and endWalk
 * applies them when the outermost walk closes, so the plain view pointers held by a dispatch loop
 * stay valid. Pointer presses, moves and releases bubble from the view that was hit up to the
 * root, and the stage-wide listener hears them last. A view that leaves must pass through
 * viewLeaving, which clears the stage's own pointers to it.
 */
#include "ui/Stage.h"

#include "ui/PressFeedback.h"

#include <algorithm>

namespace ui {

// Keeps the tree still while it is walked: changes made meanwhile are applied at the end.
struct Stage::WalkGuard {
    explicit WalkGuard(Stage& s) : stage(s) { stage.beginWalk(); }
    ~WalkGuard() { stage.endWalk(); }
    // A copy would end the same walk twice and upset walkDepth_.
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
    Stage& stage;
};

Stage::Stage(float width, float height) : width_(width), height_(height) {
    replaceRoot(std::make_unique<View>());
}

Stage::~Stage() {
    // Tear the tree down while the stage is still whole: views tell it they are leaving.
    graveyard_.clear();
    pending_.clear();
    // Members die in reverse order of declaration, so without this line the root would outlive
    // hoverPath_ and feedbackViews_, which viewLeaving still edits.
    root_.reset();
}

void Stage::setSize(float width, float height) {
    width_ = width;
    height_ = height;
    dirty_ = true;
}

// root must not be null. The old root leaves the stage before the assignment destroys it, so its
// views take their leave while they still exist.
void Stage::replaceRoot(std::unique_ptr<View> root) {
    if (root_) root_->setStage(nullptr);
    root_ = std::move(root);
    root_->setStage(this);
    dirty_ = true;
}

// --- walks --------------------------------------------------------------------------------

void Stage::endWalk() {
    // Walks nest, for instance when a click handler takes a snapshot: the inner one brings the
    // depth from 2 to 1 and returns, and the changes wait for the outer one.
    if (--walkDepth_ > 0) return;
    // Applying a change runs added/removed hooks, which may queue nothing (no walk is under
    // way now) but may call runAfterWalk: loop until everything settled.
    while (!pending_.empty() || !afterWalk_.empty()) {
        // The batch moves into a local first: a hook that opens and closes a walk of its own comes
        // back into this function, and must not find the same changes again.
        auto ops = std::move(pending_);
        pending_.clear();
        for (auto& op : ops) {
            switch (op.kind) {
            case Pending::Kind::Insert:
                op.parent->attachChild(std::move(op.child), op.index);
                break;
            case Pending::Kind::Remove:
                // An earlier change may have moved the view to another parent since this was
                // queued; the removal is then dropped. Removed views go to the graveyard rather
                // than being freed, so later changes in the batch can still look at them.
                if (op.target->parent() == op.parent)
                    if (auto gone = op.parent->detachChild(op.target))
                        graveyard_.push_back(std::move(gone));
                break;
            case Pending::Kind::Move:
                if (op.target->parent() == op.parent) op.parent->setChildIndex(op.target, op.index);
                break;
            }
        }
        // Freed after the whole batch but before the callbacks, which therefore run on the
        // finished tree.
        graveyard_.clear();
        auto fns = std::move(afterWalk_);
        afterWalk_.clear();
        for (auto& fn : fns)
            fn();
    }
}

void Stage::deferInsert(View* parent, std::unique_ptr<View> child, std::size_t index) {
    pending_.push_back({Pending::Kind::Insert, parent, std::move(child), nullptr, index});
}

void Stage::deferRemove(View* parent, View* child) {
    pending_.push_back({Pending::Kind::Remove, parent, nullptr, child, 0});
}

void Stage::deferMove(View* parent, View* child, std::size_t index) {
    pending_.push_back({Pending::Kind::Move, parent, nullptr, child, index});
}

void Stage::runAfterWalk(std::function<void()> fn) {
    if (walking())
        afterWalk_.push_back(std::move(fn));
    else
        fn();
}

// Forgets every plain pointer the stage keeps to the view. A focused view gets no focus-out here;
// only the platform is told that text input is no longer wanted.
void Stage::viewLeaving(View* view) {
    if (pressed_ == view) pressed_ = nullptr;
    if (capture_ == view) capture_ = nullptr;
    if (dragged_ == view) dragged_ = nullptr;
    std::erase(hoverPath_, view);
    std::erase(feedbackViews_, view);
    if (focus_ == view) {
        focus_ = nullptr;
        if (on_text_input_wanted) on_text_input_wanted(false);
    }
}

// --- pointer ------------------------------------------------------------------------------

std::vector<View*> Stage::pathTo(View* target) {
    std::vector<View*> path;
    for (View* v = target; v; v = v->parent())
        path.push_back(v);
    std::reverse(path.begin(), path.end());
    return path;
}

// Bubbles from the deepest view to the root until one sets handled. Over no view the path is empty
// and the result is false, and an unhandled wheel does not ask for a redraw.
bool Stage::wheel(Point p, float dx, float dy) {
    WalkGuard walk(*this);
    WheelEvent e{p, dx, dy, false};
    const auto path = pathTo(hitTarget(p));
    for (auto it = path.rbegin(); it != path.rend() && !e.handled; ++it)
        (*it)->onWheel(e);
    if (e.handled) dirty_ = true;
    return e.handled;
}

View* Stage::hitTarget(Point p) {
    return root_->hitTest(root_->globalToLocal(p));
}

// The local point is worked out anew for each view, as one event object travels up the whole path.
// The view's own hook runs before the listener set from outside, and stopping propagation in the
// hook does not silence that listener.
void Stage::deliver(View* view, PointerEvent& e, Hook hook, Listener listener) {
    e.currentTarget = view;
    e.local = view->globalToLocal(e.stage);
    (view->*hook)(e);
    if (view->*listener) (view->*listener)(e);
}

void Stage::dispatchPointer(View* target, Point p, Hook hook, Listener listener) {
    if (!target) return;
    PointerEvent e;
    e.stage = p;
    e.target = target;
    // The path is fixed before the first handler runs, so a handler cannot change who hears the
    // rest of this event.
    const auto path = pathTo(target);
    for (auto it = path.rbegin(); it != path.rend() && !e.propagationStopped; ++it)
        deliver(*it, e, hook, listener);
}

void Stage::deliverToCapture(const std::vector<View*>& path, Point p, Hook hook,
                             Listener listener) {
    // A capturing view on the path is skipped, since the normal dispatch has already covered it;
    // otherwise it would hear the same move or release twice.
    if (!capture_ || std::find(path.begin(), path.end(), capture_) != path.end()) return;
    PointerEvent e;
    e.stage = p;
    e.target = path.empty() ? nullptr : path.back();
    deliver(capture_, e, hook, listener);
}

// Builds a fresh event, so a view that stopped propagation does not keep the stage-wide listener
// from hearing it. Here local equals the stage point.
void Stage::stageListener(const std::function<void(PointerEvent&)>& fn, View* target, Point p) {
    if (!fn) return;
    PointerEvent e;
    e.stage = p;
    e.local = p;
    e.target = target;
    fn(e);
}

// Membership in feedbackViews_ marks a view as tinted, so a second call, or one for a view that
// was never pressed, changes nothing.
void Stage::restoreFeedback(View* view) {
    auto it = std::find(feedbackViews_.begin(), feedbackViews_.end(), view);
    if (it == feedbackViews_.end()) return;
    feedbackViews_.erase(it);
    view->setColorTransform(PressFeedback::up());
}

// Pointer-out does not bubble: each view that was left gets its own event, with itself as the
// target.
void Stage::leave(View* view, Point p) {
    restoreFeedback(view);
    PointerEvent e;
    e.stage = p;
    e.target = view;
    deliver(view, e, &View::onPointerOut, &View::on_pointer_out);
}

void Stage::updateHover(View* target, Point p) {
    auto path = pathTo(target);
    if (!target) path.clear();
    // The views the pointer is no longer over hear it, the deepest first.
    std::vector<View*> left;
    for (auto it = hoverPath_.rbegin(); it != hoverPath_.rend(); ++it)
        if (std::find(path.begin(), path.end(), *it) == path.end()) left.push_back(*it);
    // Stored before the handlers run, so they meet the new state. With root, panel and button
    // hovered, a move onto bare panel leaves root and panel here, and only button hears an out.
    hoverPath_ = path;
    for (View* v : left)
        leave(v, p);
}

void Stage::pointerDown(Point p) {
    // A press while the last one is still held means its release was lost on the way: that
    // press ends first, so nothing of it (a drag above all) lives on into this one.
    if (pointerDown_) pointerCancel();
    // Opened after the cancel above, so that, unless an outer walk is open, the changes made by
    // its handlers are in the tree before the hit test.
    WalkGuard walk(*this);
    pointer_ = p;
    pointerDown_ = true;
    clickCancelled_ = false;
    // A capture lasts for one press, so a view has to ask for it from its down handler or later.
    capture_ = nullptr;
    dirty_ = true;
    View* target = hitTarget(p);
    updateHover(target, p);
    pressed_ = target;
    const auto path = pathTo(target);
    for (View* v : path) {
        if (v->pressFeedback()) {
            v->setColorTransform(PressFeedback::down());
            feedbackViews_.push_back(v);
        }
    }
    // A press moves the keyboard focus to the view it lands in, or takes it away.
    View* focusable = nullptr;
    // The path runs root first and a later match overwrites an earlier one, so the deepest view
    // that accepts focus wins.
    for (View* v : path)
        if (v->acceptsFocus()) focusable = v;
    if (focusable != focus_) setFocus(focusable);
    dispatchPointer(target, p, &View::onPointerDown, &View::on_pointer_down);
    stageListener(on_pointer_down, target, p);
}

void Stage::pointerMove(Point p) {
    WalkGuard walk(*this);
    pointer_ = p;
    // The drag moves its view before the hit test, so the target is found with the view already in
    // its new place.
    if (dragged_) dragTo(p);
    View* target = hitTarget(p);
    updateHover(target, p);
    dispatchPointer(target, p, &View::onPointerMove, &View::on_pointer_move);
    if (pointerDown_)
        deliverToCapture(pathTo(target), p, &View::onPointerMove, &View::on_pointer_move);
    stageListener(on_pointer_move, target, p);
}

void Stage::pointerUp(Point p) {
    WalkGuard walk(*this);
    pointer_ = p;
    pointerDown_ = false;
    dirty_ = true;
    if (dragged_) dragTo(p);
    dragged_ = nullptr;
    View* target = hitTarget(p);
    updateHover(target, p);
    // The feedback comes off before any handler runs, so an action sees the normal look.
    for (View* v : std::vector<View*>(feedbackViews_))
        restoreFeedback(v);
    dispatchPointer(target, p, &View::onPointerUp, &View::on_pointer_up);
    deliverToCapture(pathTo(target), p, &View::onPointerUp, &View::on_pointer_up);
    // Decided after the release handlers, so a cancelClick() made in one of them still counts. The
    // release must hit the very view that was pressed; landing on its parent or child is no click.
    const bool click = pressed_ && target == pressed_ && !clickCancelled_;
    pressed_ = nullptr;
    capture_ = nullptr;
    if (click) dispatchPointer(target, p, &View::onClick, &View::on_click);
    stageListener(on_pointer_up, target, p);
}

void Stage::pointerCancel() {
    WalkGuard walk(*this);
    dirty_ = true;
    dragged_ = nullptr;
    for (View* v : std::vector<View*>(feedbackViews_))
        restoreFeedback(v);
    if (pointerDown_) {
        pointerDown_ = false;
        clickCancelled_ = true;
        View* pressed = pressed_;
        dispatchPointer(pressed, pointer_, &View::onPointerCancel, &View::on_pointer_cancel);
        // The capturing view hears the cancel too, unless it is the pressed view or one of its
        // ancestors, which the dispatch above has covered.
        deliverToCapture(pressed ? pathTo(pressed) : std::vector<View*>{}, pointer_,
                         &View::onPointerCancel, &View::on_pointer_cancel);
    }
    pressed_ = nullptr;
    capture_ = nullptr;
    updateHover(nullptr, pointer_);
}

void Stage::pointerOut(View& view) {
    WalkGuard walk(*this);
    std::vector<View*> left;
    for (auto it = hoverPath_.rbegin(); it != hoverPath_.rend(); ++it)
        if (view.isAncestorOf(*it)) left.push_back(*it);
    // Views above this one stay in the hover path: the pointer still counts as being over them.
    std::erase_if(hoverPath_, [&](View* v) { return view.isAncestorOf(v); });
    if (std::find(left.begin(), left.end(), &view) == left.end()) left.push_back(&view);
    for (View* v : left)
        leave(v, pointer_);
}

// --- dragging -----------------------------------------------------------------------------

Point Stage::parentPoint(const View* view, Point p) const {
    const View* parent = view->parent();
    if (!parent) return p;
    Point local = parent->globalToLocal(p);
    const Point off = parent->contentOffset();
    // Takes the scroll offset out to get the coordinates that children are placed in. In a
    // Scroller scrolled down by 50 the offset is -50, so a local y of 20 becomes 70.
    return {local.x - off.x, local.y - off.y};
}

void Stage::beginDrag(View* view) {
    dragged_ = view;
    const Point pp = parentPoint(view, pointer_);
    // Remembers where the view was gripped. A view at x 100 taken at 110 gives -10, so a pointer
    // at 130 puts it at 120 and it does not jump to the pointer.
    dragOffset_ = {view->x() - pp.x, view->y() - pp.y};
}

void Stage::endDrag(View* view) {
    if (dragged_ == view) dragged_ = nullptr;
}

void Stage::dragTo(Point p) {
    const Point pp = parentPoint(dragged_, p);
    dragged_->setPosition(pp.x + dragOffset_.x, pp.y + dragOffset_.y);
}

// --- keys and focus -----------------------------------------------------------------------

bool Stage::keyDown(Key key) {
    WalkGuard walk(*this);
    dirty_ = true;
    KeyEvent e;
    e.key = key;
    if (focus_) {
        // Kept in a local because onKeyDown may move the focus; the listener called next must
        // belong to the same view.
        View* f = focus_;
        f->onKeyDown(e);
        if (f->on_key_down) f->on_key_down(e);
    }
    // A copy: a handler may remove itself or others.
    const auto handlers = keyHandlers_;
    // A handler added during this key waits for the next one, and one removed by an earlier
    // handler is skipped. Handles are not reused, so comparing them is enough.
    for (const auto& h : handlers) {
        const bool stillThere =
            std::any_of(keyHandlers_.begin(), keyHandlers_.end(),
                        [&](const KeyHandler& k) { return k.handle == h.handle; });
        if (stillThere) h.fn(e);
    }
    return e.preventDefault;
}

int Stage::addKeyHandler(std::function<void(KeyEvent&)> handler) {
    keyHandlers_.push_back({nextKeyHandle_, std::move(handler)});
    return nextKeyHandle_++;
}

void Stage::removeKeyHandler(int handle) {
    std::erase_if(keyHandlers_, [handle](const KeyHandler& k) { return k.handle == handle; });
}

void Stage::textInput(std::string_view text) {
    WalkGuard walk(*this);
    if (focus_) focus_->onTextInput(text);
}

void Stage::setFocus(View* view) {
    if (view && (!view->acceptsFocus() || view->stage() != this)) return;
    if (view == focus_) return;
    View* old = focus_;
    focus_ = view;
    dirty_ = true;
    if (old) {
        old->onFocusOut();
        if (old->on_focus_out) old->on_focus_out();
    }
    // The focus-out handlers may have moved the focus on; this view then gets no focus-in.
    if (view && focus_ == view) {
        view->onFocusIn();
        if (view->on_focus_in) view->on_focus_in();
    }
    // Told only when focus appears or disappears, so going from one text view to another leaves
    // the on-screen keyboard alone.
    if (on_text_input_wanted && (old == nullptr) != (focus_ == nullptr))
        on_text_input_wanted(focus_ != nullptr);
}

// --- drawing ------------------------------------------------------------------------------

void Stage::draw(Renderer& renderer) {
    WalkGuard walk(*this);
    root_->drawTree(renderer, DrawContext{});
    // Clears what was invalidated while drawing. Queued changes are applied after this, when the
    // guard closes the outermost walk, so a redraw they ask for survives to the next frame.
    dirty_ = false;
}

BitmapPtr Stage::snapshot(Renderer& renderer, View& view, int width, int height, Bitmap::Kind kind,
                          const Transform& placement, float density) {
    return renderer.renderToBitmap(
        width, height, kind,
        [&](Renderer& r) {
            // The walk opens inside the callback and so covers just the drawing, not the making of
            // the bitmap.
            WalkGuard walk(*this);
            view.drawInOwnSpace(r, placement);
        },
        density);
}

BitmapPtr Stage::snapshot(View& view, int width, int height, Bitmap::Kind kind,
                          const Transform& placement) {
    return renderer_ ? snapshot(*renderer_, view, width, height, kind, placement) : nullptr;
}

// --- inspection ---------------------------------------------------------------------------

void Stage::visitFrom(View* view, int depth, bool parentVisible,
                      const std::function<void(const ViewInfo&)>& fn) {
    ViewInfo info;
    info.view = view;
    info.depth = depth;
    info.x = view->x();
    info.y = view->y();
    const Rect b = view->globalBounds();
    info.ax = b.x;
    info.ay = b.y;
    info.w = b.w;
    info.h = b.h;
    info.visible = parentVisible && view->visible();
    info.alpha = view->alpha();
    info.brightness = view->brightness();
    info.source = view->describeSource();
    info.text = view->describeText();
    fn(info);
    // Children of a hidden view are still reported, with visible false passed down to them; alpha,
    // in contrast, stays each view's own.
    for (std::size_t i = 0; i < view->numChildren(); ++i)
        visitFrom(view->childAt(i), depth + 1, info.visible, fn);
}

void Stage::visit(const std::function<void(const ViewInfo&)>& fn) {
    WalkGuard walk(*this);
    visitFrom(root_.get(), 0, true, fn);
}

} // namespace ui
