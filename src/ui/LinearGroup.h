#pragma once

#include "ui/Group.h"

namespace ui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// Stacks its visible children one after the other with a gap, inside padding. Its measured
// size is the stack plus the padding; with an explicit size, the alignment places the
// children across (and the whole stack along) the free space. Hidden children take no room.
class LinearGroup : public Group {
  public:
    enum class Direction { Vertical, Horizontal };

    LinearGroup(Direction direction, std::string id = {});

    float gap() const { return gap_; }
    void setGap(float g);
    float paddingLeft() const { return padding_[0]; }
    float paddingRight() const { return padding_[1]; }
    float paddingTop() const { return padding_[2]; }
    float paddingBottom() const { return padding_[3]; }
    void setPaddingLeft(float v);
    void setPaddingRight(float v);
    void setPaddingTop(float v);
    void setPaddingBottom(float v);
    void setPadding(float all);
    HorizontalAlign horizontalAlign() const { return hAlign_; }
    VerticalAlign verticalAlign() const { return vAlign_; }
    void setHorizontalAlign(HorizontalAlign a);
    void setVerticalAlign(VerticalAlign a);

    // Places the children now (it also happens by itself after every change).
    void layout();

  protected:
    Size measure() const override;
    void onSizeChanged() override { layout(); }
    void onChildrenChanged() override { layout(); }

  private:
    Direction direction_;
    float gap_ = 6;
    float padding_[4] = {0, 0, 0, 0};
    HorizontalAlign hAlign_ = HorizontalAlign::Left;
    VerticalAlign vAlign_ = VerticalAlign::Top;
    bool layingOut_ = false;
};

// Children from the top down.
class VGroup : public LinearGroup {
  public:
    explicit VGroup(std::string id = {}) : LinearGroup(Direction::Vertical, std::move(id)) {}
};

// Children from left to right.
class HGroup : public LinearGroup {
  public:
    explicit HGroup(std::string id = {}) : LinearGroup(Direction::Horizontal, std::move(id)) {}
};

} // namespace ui
