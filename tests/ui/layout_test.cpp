/*
 * Checks how groups, a plain View and a Scroller place and measure their children. No Stage is
 * involved and no layout call is made: positions and sizes are read right after a change and must
 * already be settled.
 */
#include "ui/LinearGroup.h"
#include "ui/Scroller.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The parent owns the box. Its size is set after it is added, so the parent has to follow a child
// that grows later.
View* box(View& parent, float w, float h) {
    View* v = parent.add<View>();
    v->setSize(w, h);
    return v;
}

} // namespace

TEST(Layout, VGroupStacksVisibleChildrenWithGapAndPadding) {
    VGroup g;
    g.setGap(5);
    g.setPaddingTop(10);
    g.setPaddingLeft(3);
    g.setPaddingRight(7);
    g.setPaddingBottom(20);
    View* a = box(g, 40, 10);
    View* hidden = box(g, 99, 99);
    View* b = box(g, 60, 30);
    hidden->setVisible(false);
    EXPECT_FLOAT_EQ(a->y(), 10);
    EXPECT_FLOAT_EQ(b->y(), 25); // hidden child takes no room
    EXPECT_FLOAT_EQ(a->x(), 3);
    // The widest visible child counts, not the hidden 99, and two visible children make one gap.
    EXPECT_FLOAT_EQ(g.width(), 3 + 60 + 7);
    EXPECT_FLOAT_EQ(g.height(), 10 + 10 + 5 + 30 + 20);
    EXPECT_FLOAT_EQ(g.paddingBottom(), 20);

    hidden->setVisible(true); // shown again: the stack opens up
    EXPECT_FLOAT_EQ(hidden->y(), 25);
    // 25 + 99 + 5: the third child brings a second gap.
    EXPECT_FLOAT_EQ(b->y(), 129);
}

TEST(Layout, HGroupAlignsAcrossAndAlongInAnExplicitSize) {
    HGroup g;
    g.setGap(10);
    g.setSize(200, 100);
    View* a = box(g, 20, 40);
    View* b = box(g, 30, 60);

    // The row is 20 + 10 + 30 = 60 wide, leaving 140 of 200: Center shifts it by 70, Right by 140.
    // Vertically each child is aligned by its own height, so Middle gives (100 - 40) / 2 = 30 and
    // (100 - 60) / 2 = 20.
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        float ax, ay, bx, by;
    } cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, 0, 30, 0},
        {HorizontalAlign::Center, VerticalAlign::Middle, 70, 30, 100, 20},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 140, 60, 170, 40},
    };
    for (const auto& c : cases) {
        g.setHorizontalAlign(c.h);
        g.setVerticalAlign(c.v);
        EXPECT_FLOAT_EQ(a->x(), c.ax);
        EXPECT_FLOAT_EQ(a->y(), c.ay);
        EXPECT_FLOAT_EQ(b->x(), c.bx);
        EXPECT_FLOAT_EQ(b->y(), c.by);
    }
}

TEST(Layout, ChildResizeRestacksAndReachesTheGrandparent) {
    VGroup outer;
    outer.setGap(0);
    auto* inner = outer.add<HGroup>();
    inner->setGap(0);
    View* a = box(*inner, 10, 10);
    View* below = box(outer, 10, 10);
    EXPECT_FLOAT_EQ(below->y(), 10);
    // The change has to travel two levels: inner grows, then outer moves below and grows to 50 +
    // 10.
    a->setSize(10, 50);
    EXPECT_FLOAT_EQ(inner->height(), 50);
    EXPECT_FLOAT_EQ(below->y(), 50);
    EXPECT_FLOAT_EQ(outer.height(), 60);
}

TEST(Layout, ScaledChildrenStackByTheirScaledSize) {
    VGroup g;
    g.setGap(0);
    View* a = box(g, 10, 10);
    View* b = box(g, 10, 10);
    a->setScale(3);
    EXPECT_FLOAT_EQ(b->y(), 30);
    EXPECT_FLOAT_EQ(g.width(), 30);
}

TEST(Layout, PlainGroupMeasuresTheExtentOfItsChildren) {
    View g;
    View* a = box(g, 10, 10);
    a->setPosition(50, 5);
    box(g, 20, 40);
    // The farthest edges may belong to different children: 50 + 10 from a, 40 from the other.
    EXPECT_FLOAT_EQ(g.width(), 60);
    EXPECT_FLOAT_EQ(g.height(), 40);
}

TEST(Layout, ScrollerClampsAndShiftsItsContent) {
    Scroller s;
    s.setSize(100, 50);
    View* content = s.setContent(std::make_unique<View>());
    content->setSize(300, 80);
    // The limit is content less view, 300 - 100 = 200.
    s.setHorizontalScrollPosition(500);
    EXPECT_FLOAT_EQ(s.horizontalScrollPosition(), 200);
    s.setVerticalScrollPosition(-5);
    EXPECT_FLOAT_EQ(s.verticalScrollPosition(), 0);
    s.setVerticalScrollPosition(10);
    EXPECT_EQ(content->localToGlobal({0, 0}), (Point{-200, -10}));
    content->setSize(150, 80); // shrinking the content pulls the position back
    EXPECT_FLOAT_EQ(s.horizontalScrollPosition(), 50);
}
