#pragma once

#include "ui/Color.h"
#include "ui/DrawContext.h"
#include "ui/Events.h"
#include "ui/Geometry.h"
#include "ui/Renderer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Stage;

// A node of the retained view tree. A view has a position in its parent, an optional
// explicit size (otherwise it measures its content), a scale, visibility, opacity, a colour
// transform and colour-matrix filters. It owns its children; the parent pointer does not own.
//
// Changes to the list of children while the stage walks the tree (dispatching an event or
// drawing) are queued and applied when the walk ends, so a handler may add or remove views
// freely; the walk sees the tree as it was when it started.
class View {
  public:
    explicit View(std::string id = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- identity and geometry ---
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }
    // What a screen reader says for the view (a picture's description); empty for none.
    const std::string& accessibleLabel() const { return accessibleLabel_; }
    void setAccessibleLabel(std::string label) { accessibleLabel_ = std::move(label); }

    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float x);
    void setY(float y);
    void setPosition(float x, float y);

    // The explicit size when one was set, otherwise the measured size of the content.
    // Both are unscaled: the on-screen size is width() * scaleX() and so on up the tree.
    float width() const;
    float height() const;
    void setWidth(float w);
    void setHeight(float h);
    void setSize(float w, float h);
    bool hasExplicitWidth() const { return explicitWidth_.has_value(); }
    bool hasExplicitHeight() const { return explicitHeight_.has_value(); }
    void clearExplicitSize();

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float s);
    void setScaleY(float s);
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);

    // --- appearance ---
    bool visible() const { return visible_; }
    // On a stage, and this view and every view above it visible: its changes show.
    bool drawnOnStage() const;
    void setVisible(bool v);
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    // The brightness a colour transform stands for (the inverse of ColorTransform::brightness).
    float brightness() const;
    const std::vector<ColorMatrix>& filters() const { return filters_; }
    void setFilters(std::vector<ColorMatrix> filters);

    // --- input flags ---
    // A view with mouseEnabled false is never the target of a pointer event (its children
    // still may be); with mouseChildren false its children are never targets and the view
    // itself takes their hits.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool e) { mouseEnabled_ = e; }
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool e) { mouseChildren_ = e; }
    // The press feedback: while the pointer is down on this view (or one of its children) its
    // colour transform is PressFeedback::down(), and PressFeedback::up() again on release or
    // when the pointer leaves it.
    bool pressFeedback() const { return pressFeedback_; }
    void setPressFeedback(bool on) { pressFeedback_ = on; }
    // A plain view is hit only through its children; with this set, its whole rectangle
    // takes hits (a modal backdrop, an empty button area). Views with content (images,
    // labels, lists) are hit in their rectangle anyway.
    bool hitWhereEmpty() const { return hitWhereEmpty_; }
    void setHitWhereEmpty(bool on) { hitWhereEmpty_ = on; }

    // --- tree ---
    template <class T> T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        insertChild(std::unique_ptr<View>(std::move(child)), kAppend);
        return raw;
    }
    template <class T> T* addChildAt(std::unique_ptr<T> child, std::size_t index) {
        T* raw = child.get();
        insertChild(std::unique_ptr<View>(std::move(child)), index);
        return raw;
    }
    // Builds a child in place: add<Image>("imgStart") returns the new Image.
    template <class T, class... Args> T* add(Args&&... args) {
        return addChild(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Takes the child out of the tree and hands it back. During a walk the removal is queued
    // and the child is destroyed when the walk ends; the result is then empty.
    std::unique_ptr<View> removeChild(View* child);
    std::unique_ptr<View> removeChildAt(std::size_t index);
    void removeAllChildren();
    std::size_t numChildren() const { return children_.size(); }
    View* childAt(std::size_t index) const;
    int childIndex(const View* child) const; // -1 when not a child
    void setChildIndex(View* child, std::size_t index);
    View* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    // This view or the first descendant in tree order with that id.
    View* findById(std::string_view id);
    bool isAncestorOf(const View* v) const; // true for v itself too

    // --- coordinates ---
    Transform globalTransform() const; // local -> stage
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    Rect globalBounds() const;       // (0, 0, width, height) on the stage
    bool effectivelyVisible() const; // itself and every ancestor shown, and on a stage

    // --- dragging ---
    // Makes the view follow the pointer, keeping the offset between the pointer and the
    // view's corner at this moment. Without bounds. Needs the view to be on a stage.
    void startDrag();
    void stopDrag();

    // --- drawing and inspection ---
    // Draws this view and its children. Views draw their own content in drawContent.
    void drawTree(Renderer& renderer, const DrawContext& parentContext);
    // The deepest view under a point given in this view's coordinates, or null.
    virtual View* hitTest(Point local);
    // For the headless driver: the text a label or text area shows, and the name of the
    // picture an image shows.
    virtual std::optional<std::string> describeText() const { return std::nullopt; }
    virtual std::optional<std::string> describeSource() const { return std::nullopt; }

    // --- listeners, for callers that are not subclasses ---
    std::function<void(PointerEvent&)> on_pointer_down;
    std::function<void(PointerEvent&)> on_pointer_move;
    std::function<void(PointerEvent&)> on_pointer_up;
    std::function<void(PointerEvent&)> on_pointer_out;
    std::function<void(PointerEvent&)> on_pointer_cancel;
    std::function<void(PointerEvent&)> on_click;
    std::function<void()> on_added_to_stage;
    std::function<void()> on_removed_from_stage;
    std::function<void()> on_focus_in;
    std::function<void()> on_focus_out;
    std::function<void(KeyEvent&)> on_key_down;

  protected:
    // One hook per event, empty by default. Pointer hooks run before the listener of the same
    // view and bubble from the target up through its ancestors.
    virtual void onPointerDown(PointerEvent&) {}
    virtual void onPointerMove(PointerEvent&) {}
    virtual void onPointerUp(PointerEvent&) {}
    virtual void onPointerOut(PointerEvent&) {}
    // The press that started on this view (or its child), or that this view captured, ended
    // without a release: no click and no up follow it.
    virtual void onPointerCancel(PointerEvent&) {}
    virtual void onClick(PointerEvent&) {}
    // The wheel turned over this view or one of its children; set e.handled when it scrolled.
    virtual void onWheel(WheelEvent&) {}
    virtual void onAddedToStage() {}
    virtual void onRemovedFromStage() {}
    virtual void onKeyDown(KeyEvent&) {}
    virtual void onFocusIn() {}
    virtual void onFocusOut() {}
    virtual void onTextInput(std::string_view) {}
    // Whether Stage::setFocus may give this view the keyboard focus.
    virtual bool acceptsFocus() const { return false; }

    // The size of the content when no explicit size is set. The default is the extent of
    // the visible children (from the view's own origin).
    virtual Size measure() const;
    // Whether a point of the view's own rectangle (not its children) takes a hit.
    virtual bool hitsContent(Point local) const;
    // Draws the view's own content (below its children) in its own coordinates.
    virtual void drawContent(Renderer&, const DrawContext&) {}
    // Draws above the children, unclipped (a scroll bar).
    virtual void drawOverlay(Renderer&, const DrawContext&) {}
    // Children are clipped to (0, 0, width, height) when this is true.
    virtual bool clipsChildren() const { return false; }
    // Children are drawn and hit-tested shifted by this offset (a scrolled viewport).
    virtual Point contentOffset() const { return {0, 0}; }
    // Called after the explicit or measured size changed, and after a child was added,
    // removed, moved, resized, shown or hidden: layout containers restack here.
    virtual void onSizeChanged() {}
    virtual void onChildrenChanged() {}

    // Asks the stage to draw again.
    void invalidate();
    // The measured size may have changed: tells the parent so layouts follow.
    void invalidateSize();

  private:
    friend class Stage;
    static constexpr std::size_t kAppend = static_cast<std::size_t>(-1);

    void insertChild(std::unique_ptr<View> child, std::size_t index);
    void attachChild(std::unique_ptr<View> child, std::size_t index);
    std::unique_ptr<View> detachChild(View* child);
    void setStage(Stage* stage);
    void childChanged();
    void drawChildren(Renderer& renderer, const DrawContext& context);
    void drawComposed(Renderer& renderer, const DrawContext& context);
    // Content and children with this view's own placement, scale, alpha, colour and filters
    // left out (a snapshot of the view).
    void drawInOwnSpace(Renderer& renderer, const Transform& placement);

    std::string id_;
    std::string accessibleLabel_;
    float x_ = 0, y_ = 0;
    std::optional<float> explicitWidth_, explicitHeight_;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    float alpha_ = 1;
    ColorTransform colorTransform_;
    std::vector<ColorMatrix> filters_;
    bool mouseEnabled_ = true;
    bool mouseChildren_ = true;
    bool pressFeedback_ = false;
    bool hitWhereEmpty_ = false;
    bool inLayout_ = false;

    std::vector<std::unique_ptr<View>> children_;
    View* parent_ = nullptr;
    Stage* stage_ = nullptr;
};

} // namespace ui
