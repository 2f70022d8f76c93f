#pragma once

#include "ui/Bitmap.h"
#include "ui/Events.h"
#include "ui/Renderer.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What the headless driver reports of one view.
struct ViewInfo {
    const View* view = nullptr;
    int depth = 0;        // 0 for the root
    float x = 0, y = 0;   // in the parent's coordinates
    float ax = 0, ay = 0; // top-left corner on the stage
    float w = 0, h = 0;   // size on the stage
    bool visible = false; // itself and every ancestor shown
    float alpha = 1;      // its own alpha
    float brightness = 0; // of its own colour transform
    std::optional<std::string> source;
    std::optional<std::string> text;
};

// The root of the view tree and the entry point of input: pointer events in stage
// coordinates, keys, typed text and keyboard focus. It also tracks whether anything changed
// since the last draw, so an idle loop can skip drawing.
class Stage {
  public:
    Stage(float width, float height);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    float width() const { return width_; }
    float height() const { return height_; }
    void setSize(float width, float height);

    // The root view (a plain View until setRoot replaces it).
    View& root() { return *root_; }
    template <class T> T* setRoot(std::unique_ptr<T> root) {
        T* raw = root.get();
        replaceRoot(std::unique_ptr<View>(std::move(root)));
        return raw;
    }

    // --- pointer input, in stage coordinates ---
    void pointerDown(Point p);
    void pointerMove(Point p);
    // A release anywhere ends the drag in progress, whether or not it lands on the dragged
    // view: a control above it may take the release.
    void pointerUp(Point p);
    // The press ended without a release the game can act on: the touch was cancelled, the
    // mouse left the window, or the app lost the foreground. The drag ends where it is, the
    // press feedback comes off, the pressed views and the capturing view hear a cancel, no
    // click follows, and the views under the pointer hear it leave.
    void pointerCancel();
    // Tells a view (and its ancestors that the pointer is not over) that the pointer left it,
    // as if the pointer moved off it; used by the driver's "out" command.
    void pointerOut(View& view);
    Point pointer() const { return pointer_; }
    bool pointerIsDown() const { return pointerDown_; }
    // The view the current press started on, or null.
    View* pressedView() const { return pressed_; }
    // The press in progress will not end in a click (a list turned it into a scroll).
    void cancelClick() { clickCancelled_ = true; }
    // While the pointer is down, this view also gets the moves and the release that happen
    // outside it (after the normal dispatch, once). Released on pointer up.
    void capturePointer(View* view) { capture_ = view; }

    // Stage-wide pointer listeners, called after the dispatch to views, for every event
    // wherever it lands (event.target is the view that was hit, or null).
    std::function<void(PointerEvent&)> on_pointer_down;
    std::function<void(PointerEvent&)> on_pointer_move;
    std::function<void(PointerEvent&)> on_pointer_up;

    // --- keys and text ---
    // The focused view gets the key first, then every key handler in the order they were
    // added. Returns true when some handler asked to suppress the platform's default.
    // The wheel turned over point p: the views under it, deepest first, are offered it until
    // one scrolls. True when one did.
    bool wheel(Point p, float dx, float dy);

    bool keyDown(Key key);
    int addKeyHandler(std::function<void(KeyEvent&)> handler);
    void removeKeyHandler(int handle);
    // Typed text goes to the focused view.
    void textInput(std::string_view text);

    // Focus moves only to views that accept it (text areas); null takes it away. The old
    // view gets its focus-out before the new one its focus-in.
    void setFocus(View* view);
    View* focused() const { return focus_; }
    // Called with true when a view that takes text got the focus, false when it lost it, so
    // the platform can show or hide the on-screen keyboard.
    std::function<void(bool)> on_text_input_wanted;

    // --- drawing ---
    void draw(Renderer& renderer);
    // Draws view in its own coordinates (its own position, scale, alpha, colour and filters
    // ignored, its children's kept) into a new offscreen bitmap of width x height: white
    // behind when opaque. `placement` moves or scales the drawing (to keep the view's own
    // scale, pass Transform{0, 0, view.scaleX(), view.scaleY()}). The size is logical; the
    // pixels are at `density`, 0 for the renderer's own.
    BitmapPtr snapshot(Renderer& renderer, View& view, int width, int height, Bitmap::Kind kind,
                       const Transform& placement = {}, float density = 0);
    // The same through the renderer the screen uses (set by the platform at start-up);
    // null when none is set.
    BitmapPtr snapshot(View& view, int width, int height, Bitmap::Kind kind,
                       const Transform& placement = {});
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    bool needsRedraw() const { return dirty_; }
    void invalidate() { dirty_ = true; }

    // --- inspection ---
    // Every view in tree order (a view before its children, children in drawing order).
    void visit(const std::function<void(const ViewInfo&)>& fn);
    View* findById(std::string_view id) { return root_->findById(id); }

    // --- walks ---
    bool walking() const { return walkDepth_ > 0; }
    // Runs fn when the current walk ends, or at once when none is under way.
    void runAfterWalk(std::function<void()> fn);

  private:
    friend class View;
    struct WalkGuard;

    using Hook = void (View::*)(PointerEvent&);
    using Listener = std::function<void(PointerEvent&)> View::*;

    void replaceRoot(std::unique_ptr<View> root);
    void beginWalk() { ++walkDepth_; }
    void endWalk();
    void deferInsert(View* parent, std::unique_ptr<View> child, std::size_t index);
    void deferRemove(View* parent, View* child);
    void deferMove(View* parent, View* child, std::size_t index);
    void viewLeaving(View* view);                   // a view is taken off the stage or destroyed
    static std::vector<View*> pathTo(View* target); // root first
    void dispatchPointer(View* target, Point p, Hook hook, Listener listener);
    void deliver(View* view, PointerEvent& e, Hook hook, Listener listener);
    void stageListener(const std::function<void(PointerEvent&)>& fn, View* target, Point p);
    void deliverToCapture(const std::vector<View*>& path, Point p, Hook hook, Listener listener);
    void updateHover(View* target, Point p);
    void leave(View* view, Point p);
    void restoreFeedback(View* view);
    View* hitTarget(Point p);
    void beginDrag(View* view);
    void endDrag(View* view);
    void dragTo(Point p);
    Point parentPoint(const View* view, Point stagePoint) const;
    void visitFrom(View* view, int depth, bool parentVisible,
                   const std::function<void(const ViewInfo&)>& fn);

    float width_, height_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<View> root_;
    Point pointer_;
    bool pointerDown_ = false;
    View* pressed_ = nullptr;
    bool clickCancelled_ = false;
    View* capture_ = nullptr;
    std::vector<View*> hoverPath_;
    std::vector<View*> feedbackViews_; // pressed views wearing the press feedback
    View* focus_ = nullptr;
    View* dragged_ = nullptr;
    Point dragOffset_;
    struct KeyHandler {
        int handle;
        std::function<void(KeyEvent&)> fn;
    };
    std::vector<KeyHandler> keyHandlers_;
    int nextKeyHandle_ = 1;
    bool dirty_ = true;
    int walkDepth_ = 0;
    std::vector<std::function<void()>> afterWalk_;
    struct Pending {
        enum class Kind { Insert, Remove, Move } kind;
        View* parent;
        std::unique_ptr<View> child; // for Insert
        View* target;                // for Remove and Move
        std::size_t index;
    };
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<View>> graveyard_; // removed during a walk, freed after it
};

} // namespace ui
