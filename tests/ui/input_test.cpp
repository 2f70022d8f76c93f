/*
 * Drives a Stage with synthetic pointer, wheel-free key and cancel calls and checks hit testing,
 * event order, press feedback, dragging, focus, redraw marks and tree visits. Many tests place
 * Probe views, which append their events to one log owned by the fixture, so the exact order
 * across views can be compared. Joining the stage is logged too, so tests clear the log after
 * building their tree and before the first press. Handlers assigned to the on_ members run
 * alongside the overridden hooks and let a test act in the middle of a dispatch.
 */
#include "TestDoubles.h"

#include "ui/Image.h"
#include "ui/PressFeedback.h"
#include "ui/PressableImage.h"
#include "ui/Stage.h"
#include "ui/TextArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ui;

namespace {

// A view that writes every event it receives into a shared log as "id:event".
class Probe : public View {
  public:
    // The log is kept by reference, so all probes of a test write into the same vector. A Probe
    // has no picture or text, hence setHitWhereEmpty: its bare rectangle has to take hits.
    Probe(std::string id, std::vector<std::string>& log, Rect r) : View(std::move(id)), log_(log) {
        setPosition(r.x, r.y);
        setSize(r.w, r.h);
        setHitWhereEmpty(true);
    }

  protected:
    void onPointerDown(PointerEvent&) override { note("down"); }
    void onPointerMove(PointerEvent&) override { note("move"); }
    void onPointerUp(PointerEvent&) override { note("up"); }
    void onPointerOut(PointerEvent&) override { note("out"); }
    void onPointerCancel(PointerEvent&) override { note("cancel"); }
    void onClick(PointerEvent&) override { note("click"); }
    void onAddedToStage() override { note("added"); }
    void onRemovedFromStage() override { note("removed"); }

  private:
    // Entries carry only the id, so two probes in one test need different ids to be told apart.
    void note(const char* what) { log_.push_back(id() + ":" + what); }
    std::vector<std::string>& log_;
};

// GoogleTest builds a new fixture for each TEST_F, so no view, focus or log entry carries over to
// the next test.
struct InputTest : ::testing::Test {
    Stage stage{800, 480};
    std::vector<std::string> log;

    // The parent takes ownership and the returned pointer is only borrowed. The rectangle is in
    // the parent's coordinates, not the stage's.
    Probe* probe(View& parent, std::string id, Rect r) {
        return parent.addChild(std::make_unique<Probe>(std::move(id), log, r));
    }
    void tap(Point p) {
        stage.pointerDown(p);
        stage.pointerUp(p);
    }
};

} // namespace

TEST_F(InputTest, TheTopmostViewUnderThePointerIsHit) {
    probe(stage.root(), "back", {0, 0, 800, 480});
    Probe* a = probe(stage.root(), "a", {100, 100, 100, 100});
    Probe* b = probe(stage.root(), "b", {150, 150, 100, 100}); // above a
    Probe* inner = probe(*a, "inner", {10, 10, 20, 20});

    // inner covers 110 to 130 on the stage because a starts at 100, so 140,140 misses it and falls
    // to a. 199,199 lies in both a and b, and the later added b wins. 250,250 is b's far corner,
    // 150 + 100, which no longer counts as inside.
    struct Case {
        Point at;
        const char* expected;
    } cases[] = {
        {{5, 5}, "back"},  {{120, 120}, "inner"}, {{160, 160}, "b"},
        {{199, 199}, "b"}, {{140, 140}, "a"},     {{250, 250}, "back"},
    };
    for (const auto& c : cases) {
        View* hit = stage.root().hitTest(c.at);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->id(), c.expected) << c.at.x << "," << c.at.y;
    }
    // Each step takes one candidate out: hiding b uncovers a, and an inner that ignores the mouse
    // lets the hit fall to its parent.
    b->setVisible(false);
    EXPECT_EQ(stage.root().hitTest({160, 160})->id(), "a");
    inner->setMouseEnabled(false);
    EXPECT_EQ(stage.root().hitTest({120, 120})->id(), "a");
    // inner is enabled again on the next line, so a hit on a can then only come from
    // setMouseChildren.
    a->setMouseChildren(false);
    inner->setMouseEnabled(true);
    EXPECT_EQ(stage.root().hitTest({120, 120})->id(), "a");
}

TEST_F(InputTest, HitTestingWorksInScaledLocalCoordinates) {
    View* holder = stage.root().add<View>("holder");
    holder->setPosition(100, 50);
    holder->setScale(2);
    Probe* p = probe(*holder, "p", {10, 10, 20, 20}); // on screen 120..160, 70..110
    EXPECT_EQ(stage.root().hitTest({121, 71}), p);
    EXPECT_EQ(stage.root().hitTest({159, 109}), p);
    // 161 is just past the right edge at 160. Neither holder nor root takes hits where it is
    // empty, so the result is null.
    EXPECT_EQ(stage.root().hitTest({161, 90}), nullptr);
    // Going up, the point is offset first and scaled after: 100 + 2 * (10 + 5) = 130 and 50 + 2 *
    // (10 + 5) = 80.
    EXPECT_EQ(p->localToGlobal({5, 5}), (Point{130, 80}));
    EXPECT_EQ(p->globalToLocal({130, 80}), (Point{5, 5}));
    EXPECT_EQ(p->globalBounds(), (Rect{120, 70, 40, 40}));
}

TEST_F(InputTest, ClickNeedsPressAndReleaseOnTheSameView) {
    Probe* a = probe(stage.root(), "a", {0, 0, 100, 100});
    probe(stage.root(), "b", {200, 0, 100, 100});
    int clicks = 0;
    a->on_click = [&](PointerEvent&) { ++clicks; };
    log.clear();

    tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up", "a:click"}));

    log.clear();
    stage.pointerDown({50, 50});
    stage.pointerMove({250, 50});
    stage.pointerUp({250, 50});
    EXPECT_EQ(clicks, 1);
    // Moves go to the view now under the pointer, not to the pressed one, which only hears that
    // the pointer left. b gets a release without a press, and neither view gets a click.
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:out", "b:move", "b:up"}));

    // Leaving and coming back before the release is still a click.
    log.clear();
    stage.pointerDown({50, 50});
    stage.pointerMove({250, 50});
    stage.pointerMove({60, 60});
    stage.pointerUp({60, 60});
    EXPECT_EQ(clicks, 2);
}

// Each event runs from the deepest view hit up through its ancestors, and finishes that way before
// the next one starts: both ups come before the first click.
TEST_F(InputTest, EventsBubbleToAncestorsUntilStopped) {
    Probe* outer = probe(stage.root(), "outer", {0, 0, 400, 400});
    Probe* inner = probe(*outer, "inner", {10, 10, 50, 50});
    View* targetSeenByOuter = nullptr;
    Point localSeenByOuter;
    outer->on_click = [&](PointerEvent& e) {
        // While the event climbs, target stays the view that was hit, but local is expected in
        // outer's coordinates: 20,30 and not the 10,20 the point has inside inner.
        targetSeenByOuter = e.target;
        localSeenByOuter = e.local;
    };
    log.clear();
    tap({20, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"inner:down", "outer:down", "inner:up", "outer:up",
                                             "inner:click", "outer:click"}));
    EXPECT_EQ(targetSeenByOuter, inner);
    EXPECT_EQ(localSeenByOuter, (Point{20, 30}));

    log.clear();
    // Stopping the event here does not silence inner's own onPointerDown, which still logs; it
    // only keeps outer from hearing the press.
    inner->on_pointer_down = [](PointerEvent& e) { e.stopPropagation(); };
    stage.pointerDown({20, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"inner:down"}));
}

TEST_F(InputTest, PressFeedbackDarkensWhileDownAndActionSeesItUndone) {
    auto bmp = std::make_shared<Bitmap>(100, 50);
    // No size is set: the button takes it from the 100 by 50 bitmap, so it covers 10..110 by
    // 10..60 and the press at 20,20 lands on it.
    auto* button = stage.root().addChild(std::make_unique<PressableImage>("btnStart", bmp));
    button->setPosition(10, 10);
    std::vector<ColorTransform> duringClick;
    int clicks = 0;
    // The colour is sampled inside the handler because a check after pointerUp could not tell
    // whether it was restored before or after the action ran.
    button->on_click = [&](PointerEvent&) {
        ++clicks;
        duringClick.push_back(button->colorTransform());
    };

    stage.pointerDown({20, 20});
    EXPECT_EQ(button->colorTransform(), PressFeedback::down());
    EXPECT_FLOAT_EQ(button->brightness(), -0.3f);
    stage.pointerUp({20, 20});
    EXPECT_TRUE(button->colorTransform().isIdentity());
    // Asserted, since with no click duringClick would be empty and the next line would read past
    // its end.
    ASSERT_EQ(clicks, 1);
    EXPECT_TRUE(duringClick[0].isIdentity());

    // Leaving while pressed restores it at once; coming back does not darken again, and a
    // release elsewhere is no click.
    stage.pointerDown({20, 20});
    stage.pointerMove({300, 300});
    EXPECT_TRUE(button->colorTransform().isIdentity());
    stage.pointerMove({20, 20});
    EXPECT_TRUE(button->colorTransform().isIdentity());
    stage.pointerMove({300, 300});
    stage.pointerUp({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PressFeedbackUsesTheSharedValues) {
    // The two transforms are static and would leak into later tests, some of which count on a
    // brightness of -0.3. The checks use EXPECT, which carries on after a failure, so the
    // restoring calls at the end are still reached.
    const ColorTransform oldDown = PressFeedback::down(), oldUp = PressFeedback::up();
    ColorTransform down = ColorTransform::brightness(-0.5f), up = ColorTransform::brightness(0.1f);
    PressFeedback::setDown(down);
    PressFeedback::setUp(up);
    auto* button = stage.root().addChild(
        std::make_unique<PressableImage>("b", std::make_shared<Bitmap>(10, 10)));
    stage.pointerDown({5, 5});
    EXPECT_EQ(button->colorTransform(), down);
    stage.pointerUp({5, 5});
    EXPECT_EQ(button->colorTransform(), up);
    PressFeedback::setDown(oldDown);
    PressFeedback::setUp(oldUp);
}

// The icon takes the hit, yet the transform is set on the group alone; the icon's own stays
// identity. An explicit pointerOut on the group then takes it off without any move or release.
TEST_F(InputTest, PressFeedbackOnAGroupCoversPressesOnItsChildren) {
    View* group = stage.root().add<View>("btnGroup");
    group->setPressFeedback(true);
    Probe* icon = probe(*group, "icon", {0, 0, 40, 40});
    stage.pointerDown({10, 10});
    EXPECT_FLOAT_EQ(group->brightness(), -0.3f);
    EXPECT_TRUE(icon->colorTransform().isIdentity());
    stage.pointerOut(*group);
    EXPECT_TRUE(group->colorTransform().isIdentity());
}

// pointerOut takes a view instead of a point. The deeper view hears it first, then the one that
// was named.
TEST_F(InputTest, ExplicitPointerOutReachesTheViewAndItsDescendants) {
    Probe* outer = probe(stage.root(), "outer", {0, 0, 400, 400});
    probe(*outer, "inner", {10, 10, 50, 50});
    stage.pointerDown({20, 20});
    log.clear();
    stage.pointerOut(*outer);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:out", "outer:out"}));
}

TEST_F(InputTest, StageListenersHearEveryReleaseWhereverItLands) {
    probe(stage.root(), "a", {0, 0, 100, 100});
    std::vector<std::string> seen;
    // This fires for a release over no view as well; target is null then and has to be checked
    // before its id is read.
    stage.on_pointer_up = [&](PointerEvent& e) {
        seen.push_back(e.target ? e.target->id() : "none");
    };
    tap({50, 50});
    tap({500, 400});
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "none"}));
}

TEST_F(InputTest, DraggingKeepsTheGrabOffset) {
    View* holder = stage.root().add<View>();
    holder->setPosition(100, 100);
    holder->setScale(2); // the dragged view's parent is scaled: offsets are in its units
    Probe* bubble = probe(*holder, "displayText", {10, 20, 50, 30});
    bubble->on_pointer_down = [&](PointerEvent&) { bubble->startDrag(); };
    bubble->on_pointer_up = [&](PointerEvent&) { bubble->stopDrag(); };
    stage.pointerDown({130, 150}); // 5 and 5 units inside its corner
    stage.pointerMove({200, 250});
    // The pointer is at (200 - 100) / 2 = 50 in the holder's units; less the grab offset of 5 that
    // gives 45. For y it is (250 - 100) / 2 - 5 = 70.
    EXPECT_FLOAT_EQ(bubble->x(), 45);
    EXPECT_FLOAT_EQ(bubble->y(), 70);
    // The release has a position of its own and moves the bubble one last time, although no move
    // came first: (210 - 100) / 2 - 5 = 50.
    stage.pointerUp({210, 250});
    EXPECT_FLOAT_EQ(bubble->x(), 50);
    stage.pointerMove({400, 400});
    EXPECT_FLOAT_EQ(bubble->x(), 50); // no longer following
}

// However the press ends, the dragged view stops following: a release over a control that
// lies above it (the control takes the release, the dragged view never hears it), a
// cancelled press, and a new press after a release that never arrived.
TEST_F(InputTest, EveryEndOfThePressEndsTheDrag) {
    // end finishes the press in one particular way; the calls that follow it are the same for all
    // cases.
    struct Case {
        const char* how;
        std::function<void(Stage&)> end;
    };
    const Case cases[] = {
        {"released over a control above it",
         [](Stage& s) {
             // The point lies in both views by now, and the button takes it, so the bubble's
             // stopDrag handler does not run.
             s.pointerUp({320, 320});
         }},
        {"cancelled", [](Stage& s) { s.pointerCancel(); }},
        {"pressed again elsewhere",
         [](Stage& s) {
             // This point is outside both views, so no handler can call stopDrag: the new press
             // itself has to end the old drag.
             s.pointerDown({20, 400});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A stage for each case, so that a drag left running by one could not affect the next.
        Stage s{800, 480};
        View* bubble = s.root().add<View>("displayText");
        bubble->setPosition(100, 100);
        bubble->setSize(100, 50);
        bubble->setHitWhereEmpty(true);
        bubble->on_pointer_down = [bubble](PointerEvent&) { bubble->startDrag(); };
        bubble->on_pointer_up = [bubble](PointerEvent&) { bubble->stopDrag(); };
        View* button = s.root().add<View>("btnNext"); // above the bubble
        button->setPosition(300, 300);
        button->setSize(100, 100);
        button->setHitWhereEmpty(true);

        s.pointerDown({110, 110});
        s.pointerMove({320, 320}); // the bubble goes under the button
        // The grab offset is 10, so the corner goes to 320 - 10 = 310. Asserted because the checks
        // below would prove nothing if the drag had never started.
        ASSERT_FLOAT_EQ(bubble->x(), 310);
        c.end(s);
        // From here on the points avoid the bubble, so nothing starts a new drag and a changed
        // position would mean that the old one is still running.
        s.pointerUp({20, 400});
        s.pointerMove({600, 400});
        s.pointerDown({700, 20});
        s.pointerMove({750, 60});
        EXPECT_FLOAT_EQ(bubble->x(), 310);
        EXPECT_FLOAT_EQ(bubble->y(), 310);
    }
}

TEST_F(InputTest, ACancelledPressEndsWithoutReleaseOrClickAndTakesTheFeedbackOff) {
    Probe* outer = probe(stage.root(), "outer", {0, 0, 400, 400});
    Probe* button = probe(*outer, "btn", {100, 100, 100, 100});
    button->setPressFeedback(true);
    Probe* catcher = probe(stage.root(), "catcher", {500, 0, 100, 100});
    // Capturing during the press makes the pressed view and the capturing view differ. The catcher
    // lies away from the pointer, so it hears the cancel through the capture alone.
    button->on_pointer_down = [&](PointerEvent&) { stage.capturePointer(catcher); };
    stage.pointerDown({150, 150});
    ASSERT_EQ(button->colorTransform(), PressFeedback::down());
    log.clear();
    stage.pointerCancel();
    // The pressed view and its ancestors, then the view that took the capture; then the
    // pointer leaves them all.
    EXPECT_EQ(log, (std::vector<std::string>{"btn:cancel", "outer:cancel", "catcher:cancel",
                                             "btn:out", "outer:out"}));
    EXPECT_EQ(button->colorTransform(), PressFeedback::up());
    EXPECT_FALSE(stage.pointerIsDown());
    EXPECT_EQ(stage.pressedView(), nullptr);

    // The release that may still arrive is no click, and a cancel with nothing pressed only
    // tells the views under the pointer that it left.
    log.clear();
    // The release puts the pointer over btn again, which is why the second cancel has views to
    // tell. The catcher hears neither call: its capture ended with the press.
    stage.pointerUp({150, 150});
    stage.pointerCancel();
    EXPECT_EQ(log, (std::vector<std::string>{"btn:up", "outer:up", "btn:out", "outer:out"}));
}

TEST_F(InputTest, TreeChangesDuringDispatchWaitForTheEndOfTheWalk) {
    Probe* a = probe(stage.root(), "a", {0, 0, 100, 100});
    View* added = nullptr;
    // Inside a dispatch removeChild answers null instead of handing the view over, while addChild
    // returns the new view's pointer at once. Both changes are applied after the walk, in the
    // order they were asked for.
    a->on_pointer_down = [&](PointerEvent&) {
        // Removing the pressed view and adding another while its own event runs.
        EXPECT_EQ(stage.root().removeChild(a), nullptr);
        added = stage.root().addChild(std::make_unique<Probe>("late", log, Rect{0, 0, 10, 10}));
        EXPECT_EQ(stage.root().numChildren(), 1u); // not yet
    };
    log.clear();
    stage.pointerDown({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:removed", "late:added"}));
    ASSERT_EQ(stage.root().numChildren(), 1u);
    EXPECT_EQ(stage.root().childAt(0), added);
    // The stage must drop its pointer to the removed view, or the release would be compared with a
    // view that is gone. late covers the same point and hears the release, but gets no click since
    // it was never pressed.
    EXPECT_EQ(stage.pressedView(), nullptr);
    stage.pointerUp({5, 5}); // the removed view is gone: no click, no crash
    EXPECT_EQ(log.back(), "late:up");
}

TEST_F(InputTest, AddedToStageRunsParentFirstAndOnlyForStageTrees) {
    auto tree = std::make_unique<View>("tree");
    probe(*tree, "child", {0, 0, 1, 1});
    EXPECT_TRUE(log.empty()); // not on a stage yet
    bool treeAdded = false;
    tree->on_added_to_stage = [&] {
        treeAdded = true;
        EXPECT_TRUE(log.empty()); // before its children hear it
    };
    View* t = stage.root().addChild(std::move(tree));
    EXPECT_TRUE(treeAdded);
    EXPECT_EQ(log, (std::vector<std::string>{"child:added"}));
    // Outside a dispatch the removal happens at once and ownership comes back to the caller.
    // Holding it in back keeps t valid for the last check.
    auto back = stage.root().removeChild(t);
    EXPECT_EQ(log.back(), "child:removed");
    EXPECT_EQ(back.get(), t);
    EXPECT_EQ(t->stage(), nullptr);
}

TEST_F(InputTest, ChildOrderCanBeChanged) {
    Probe* a = probe(stage.root(), "a", {0, 0, 10, 10});
    Probe* b = probe(stage.root(), "b", {0, 0, 10, 10});
    EXPECT_EQ(stage.root().hitTest({5, 5}), b);
    // Both views cover the same square, so the hit shows which one is on top: the higher index.
    stage.root().setChildIndex(a, 1);
    EXPECT_EQ(stage.root().childIndex(a), 1);
    EXPECT_EQ(stage.root().hitTest({5, 5}), a);
    // Index 0 is the bottom of the stack, and the views already there move up by one.
    stage.root().addChildAt(std::make_unique<View>("first"), 0);
    EXPECT_EQ(stage.root().childAt(0)->id(), "first");
    EXPECT_EQ(stage.findById("b"), b);
}

TEST_F(InputTest, KeysGoToTheFocusThenToHandlersThatMaySuppressTheDefault) {
    std::vector<std::string> seen;
    int h1 = stage.addKeyHandler([&](KeyEvent& e) {
        seen.push_back("first");
        if (e.key == Key::Back) e.preventDefault = true;
    });
    stage.addKeyHandler([&](KeyEvent&) { seen.push_back("second"); });
    // keyDown returns whether a handler set preventDefault. Setting it does not stop the handlers
    // after it, so second runs for Back too.
    EXPECT_TRUE(stage.keyDown(Key::Back));
    EXPECT_FALSE(stage.keyDown(Key::Home));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first", "second"}));
    stage.removeKeyHandler(h1);
    EXPECT_FALSE(stage.keyDown(Key::Back));
}

TEST_F(InputTest, FocusMovesWithPressesAndFiresOutBeforeIn) {
    auto* a = stage.root().add<TextArea>("a");
    a->setSize(100, 50);
    auto* b = stage.root().add<TextArea>("b");
    b->setPosition(200, 0);
    b->setSize(100, 50);
    probe(stage.root(), "plain", {0, 300, 100, 100});
    std::vector<std::string> seen;
    std::vector<bool> keyboard;
    a->on_focus_in = [&] { seen.push_back("a:in"); };
    a->on_focus_out = [&] { seen.push_back("a:out"); };
    b->on_focus_in = [&] { seen.push_back("b:in"); };
    // Going from a to b stays among text views and asks for nothing new, so the three taps yield
    // just one true and one false.
    stage.on_text_input_wanted = [&](bool on) { keyboard.push_back(on); };

    tap({10, 10});
    EXPECT_EQ(stage.focused(), a);
    EXPECT_TRUE(a->hasFocus());
    tap({210, 10});
    EXPECT_EQ(stage.focused(), b);
    EXPECT_FALSE(a->hasFocus());
    tap({10, 310}); // a view that takes no focus: the focus goes away
    EXPECT_EQ(stage.focused(), nullptr);
    // b also loses the focus, but leaves no entry because only its on_focus_in is set.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:in", "a:out", "b:in"}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));

    stage.setFocus(stage.findById("plain")); // refused: not a text view
    EXPECT_EQ(stage.focused(), nullptr);
}

TEST_F(InputTest, NeedsRedrawFollowsChanges) {
    CountingRenderer r;
    View* v = stage.root().add<View>();
    // Building the tree leaves the stage marked; drawing clears that, so a mark seen later comes
    // from the setter under test.
    stage.draw(r);
    EXPECT_FALSE(stage.needsRedraw());
    v->setX(3);
    EXPECT_TRUE(stage.needsRedraw());
    stage.draw(r);
    v->setX(3); // no change
    EXPECT_FALSE(stage.needsRedraw());
    v->setAlpha(0.5f);
    EXPECT_TRUE(stage.needsRedraw());
}

// A change under a hidden view shows nowhere, so it leaves the screen as drawn; showing or
// hiding a view whose parent is drawn is a change of the screen.
TEST_F(InputTest, OnlyChangesThatCanShowMarkTheStageForDrawing) {
    CountingRenderer r;
    View* screen = stage.root().add<View>("screen");
    View* panel = screen->add<View>("panel");
    Image* picture = panel->addChild(std::make_unique<Image>("picture"));
    struct Case {
        const char* what;
        bool screenShown;
        std::function<void()> change;
        bool marks;
    };
    // The moves add 1 to the current x because setting an equal value would mark nothing, whether
    // the screen is shown or not.
    const Case cases[] = {
        {"a move under a hidden screen", false, [&] { picture->setX(picture->x() + 1); }, false},
        {"a new picture under a hidden screen", false,
         [&] { picture->setBitmap(std::make_shared<Bitmap>(2, 2)); }, false},
        {"a child added under a hidden screen", false, [&] { panel->add<View>(); }, false},
        {"a panel hidden under a hidden screen", false,
         [&] { panel->setVisible(!panel->visible()); }, false},
        {"the hidden screen shown", false, [&] { screen->setVisible(true); }, true},
        {"a move under a shown screen", true, [&] { picture->setX(picture->x() + 1); }, true},
        {"the shown screen hidden", true, [&] { screen->setVisible(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases leave traces, such as the panel hidden by the fourth and the screen shown by the
        // fifth. Both are reset here, and the draw then clears the marks the reset may have made.
        panel->setVisible(true);
        screen->setVisible(c.screenShown);
        stage.draw(r);
        ASSERT_FALSE(stage.needsRedraw());
        c.change();
        EXPECT_EQ(stage.needsRedraw(), c.marks);
    }
}

TEST_F(InputTest, VisitReportsEveryViewInTreeOrderWithEffectiveVisibility) {
    View* screen = stage.root().add<View>("screen");
    screen->setPosition(10, 20);
    screen->setScale(2);
    auto* img = screen->addChild(
        std::make_unique<Image>("imgCat", std::make_shared<Bitmap>(30, 40), "Body"));
    img->setPosition(5, 5);
    img->setColorTransform(ColorTransform::brightness(-0.3f));
    stage.root().add<View>("after");
    screen->setVisible(false);

    std::vector<ViewInfo> seen;
    stage.visit([&](const ViewInfo& i) {
        // Views without an id are skipped, so the count below covers just the three named ones.
        if (!i.view->id().empty()) seen.push_back(i);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].view->id(), "screen");
    EXPECT_EQ(seen[1].view->id(), "imgCat");
    EXPECT_EQ(seen[2].view->id(), "after");
    const ViewInfo& i = seen[1];
    // x is relative to the parent, while ax, ay, w and h are on the stage: 10 + 5 * 2 = 20, 20 + 5
    // * 2 = 30, 30 * 2 = 60 and 40 * 2 = 80.
    EXPECT_FLOAT_EQ(i.x, 5);
    EXPECT_FLOAT_EQ(i.ax, 20);
    EXPECT_FLOAT_EQ(i.ay, 30);
    EXPECT_FLOAT_EQ(i.w, 60);
    EXPECT_FLOAT_EQ(i.h, 80);
    EXPECT_FALSE(i.visible); // its parent is hidden
    EXPECT_NEAR(i.brightness, -0.3f, 1e-6);
    EXPECT_EQ(i.source, std::optional<std::string>("Body"));
    EXPECT_FALSE(i.text.has_value());
    // Being hidden passes down to children, not across to siblings.
    EXPECT_TRUE(seen[2].visible);
}
