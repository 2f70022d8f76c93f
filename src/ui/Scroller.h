#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {

// A viewport of its own (explicit) size over one content view, scrolled horizontally and
// vertically by code; what lies outside the viewport is clipped.
class Scroller : public View {
  public:
    explicit Scroller(std::string id = {});

    template <class T> T* setContent(std::unique_ptr<T> content) {
        T* raw = content.get();
        replaceContent(std::unique_ptr<View>(std::move(content)));
        return raw;
    }
    View* content() const { return content_; }

    float horizontalScrollPosition() const { return hScroll_; }
    float verticalScrollPosition() const { return vScroll_; }
    // Kept within 0..max (the content's scaled size less the viewport's).
    void setHorizontalScrollPosition(float x);
    void setVerticalScrollPosition(float y);
    float maxHorizontalScrollPosition() const;
    float maxVerticalScrollPosition() const;

  protected:
    bool clipsChildren() const override { return true; }
    Point contentOffset() const override { return {-hScroll_, -vScroll_}; }
    void onChildrenChanged() override;

  private:
    void replaceContent(std::unique_ptr<View> content);
    void clampScroll();

    View* content_ = nullptr;
    float hScroll_ = 0, vScroll_ = 0;
};

} // namespace ui
