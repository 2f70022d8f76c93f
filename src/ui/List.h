#pragma once

#include "ui/ScrollBarSkin.h"
#include "ui/View.h"

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A vertical list of entries, one renderer view per data item, stacked from the top in a
// single column with a gap, clipped to the list's size and scrolled by dragging.
//
// A touch is a tap when the pointer moves less than dragThreshold before release: the entry
// under it becomes the selection. Once it moves further, the touch scrolls the list and
// selects nothing; the entry it started on then gets its pointer-out (renderers see down,
// up and out as usual, so they can give touch feedback).
class List : public View {
  public:
    using ItemRenderer =
        std::function<std::unique_ptr<View>(const std::any& item, std::size_t index)>;

    explicit List(std::string id = {});

    // Replacing the data rebuilds every renderer, scrolls to the top and clears the selection.
    void setDataProvider(std::vector<std::any> items);
    const std::vector<std::any>& dataProvider() const { return items_; }
    void setItemRenderer(ItemRenderer factory); // rebuilds the renderers
    std::size_t size() const { return items_.size(); }

    int selectedIndex() const { return selected_; } // -1 for none
    // Programmatic selection: no on_change.
    void setSelectedIndex(int index);
    const std::any* selectedItem() const;

    float gap() const { return gap_; }
    void setGap(float g);
    float paddingTop() const { return paddingTop_; }
    float paddingBottom() const { return paddingBottom_; }
    float paddingLeft() const { return paddingLeft_; }
    void setPaddingTop(float v);
    void setPaddingBottom(float v);
    void setPaddingLeft(float v);
    float dragThreshold = 10;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    // Scrolling, in pixels from the top; kept within 0..maxScrollPosition().
    float scrollPosition() const { return scroll_; }
    void setScrollPosition(float y);
    float maxScrollPosition() const;
    float contentHeight() const;
    // Scrolls the least that shows the whole entry.
    void ensureIndexIsVisible(std::size_t index);
    // The renderer of an entry, and its rectangle on the stage (for the driver's taps).
    View* rendererAt(std::size_t index) const;
    Rect rendererBounds(std::size_t index) const;

    void setScrollBarSkin(std::unique_ptr<ScrollBarSkin> skin);
    ScrollBarSkin* scrollBarSkin() const { return skin_.get(); }
    ScrollBarSkin::State scrollBarState() const;

    // A tap changed the selection to this index.
    std::function<void(int)> on_change;
    // A tap selected this index (also when it already was the selection).
    std::function<void(int)> on_select;
    // The scroll position moved, or what there is to scroll changed (new data, a new layout),
    // so what lies hidden above or below may be different.
    std::function<void()> on_scroll;

    // How far one step of the mouse wheel scrolls.
    static constexpr float kWheelStep = 48;

  protected:
    void onPointerDown(PointerEvent& e) override;
    // Scrolls by whole wheel steps; at an end the wheel goes on to the views around.
    void onWheel(WheelEvent& e) override;
    void onPointerMove(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerCancel(PointerEvent& e) override;
    void drawContent(Renderer& renderer, const DrawContext& context) override;
    void drawOverlay(Renderer& renderer, const DrawContext& context) override;
    bool hitsContent(Point local) const override;
    bool clipsChildren() const override { return true; }
    Point contentOffset() const override { return {0, -scroll_}; }
    void onChildrenChanged() override { layoutRenderers(); }
    Size measure() const override;

  private:
    void rebuild();
    void layoutRenderers();
    int indexOfRenderer(const View* v) const;

    std::vector<std::any> items_;
    ItemRenderer factory_;
    std::vector<View*> renderers_;
    int selected_ = -1;
    float gap_ = 0;
    float paddingTop_ = 0, paddingBottom_ = 0, paddingLeft_ = 0;
    bool enabled_ = true;
    float scroll_ = 0;
    std::unique_ptr<ScrollBarSkin> skin_;

    // The touch in progress.
    bool touching_ = false;
    bool dragging_ = false;
    Point touchStart_;
    float scrollAtStart_ = 0;
    View* touchedRenderer_ = nullptr;
};

} // namespace ui
