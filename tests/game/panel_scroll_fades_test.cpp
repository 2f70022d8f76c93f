// The faded edges of a scrolling list: a fade shows at each end beyond which entries hide, and
// only there, whichever way the list was moved.

#include "ui/Group.h"
#include "ui/List.h"
#include "ui/Stage.h"
#include "views/ScrollFades.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A 60 x 200 list of square 60 x 60 entries on a stage, with its fades.
class Fades : public ::testing::Test {
  protected:
    // Builds a new panel, list and fades, so one test can call it repeatedly with different
    // lengths. The fades are attached while the list is still empty and the data comes last, so
    // they have to react to the list being filled. With 60 high cells in a 200 high list, three
    // entries take 180 and fit, while ten take at least 600 and overflow.
    void fill(int entries) {
        panel = stage.setRoot(std::make_unique<ui::Group>("panel"));
        list = panel->add<ui::List>("pnlList");
        list->setSize(60, 200);
        list->setPosition(5, 8);
        list->setItemRenderer([](const std::any&, std::size_t) {
            auto cell = std::make_unique<ui::View>();
            cell->setSize(60, 60);
            return cell;
        });
        fades = std::make_unique<ScrollFades>(*panel, *list, std::make_shared<ui::Bitmap>(60, 30),
                                              std::make_shared<ui::Bitmap>(60, 30));
        list->setDataProvider(std::vector<std::any>(std::size_t(entries), std::any(0)));
    }

    ui::Stage stage{400, 400};
    // Both point into the tree the stage owns and are replaced by each fill.
    ui::Group* panel = nullptr;
    ui::List* list = nullptr;
    // Declared after the stage, so it is destroyed first, while the panel and list it was built on
    // still exist.
    std::unique_ptr<ScrollFades> fades;
};

} // namespace

TEST_F(Fades, ShowOnlyWhereEntriesHide) {
    struct Case {
        const char* name;
        int entries;
        std::function<void(ui::Stage&, ui::List&)> move;
        bool top, bottom;
    };
    // Makes a move that presses inside the list and drags upwards in steps of 5, which scrolls
    // towards the end. The distance is captured by value because the returned lambda outlives this
    // call.
    const auto drag = [](float by) {
        return [by](ui::Stage& stage, ui::List&) {
            stage.pointerDown({35, 150});
            for (float d = 5; d <= by; d += 5)
                stage.pointerMove({35, 150 - d});
            stage.pointerUp({35, 150 - by});
        };
    };
    const Case cases[] = {
        {"a long list at its start", 10, [](ui::Stage&, ui::List&) {}, false, true},
        {"a long list dragged to its middle", 10, drag(100), true, true},
        {"a long list dragged past its end", 10, drag(600), true, false},
        {"a long list shown at its last entry", 10,
         [](ui::Stage&, ui::List& l) { l.ensureIndexIsVisible(9); }, true, false},
        {"a long list wheeled down a step", 10,
         [](ui::Stage& s, ui::List&) {
             s.wheel({35, 100}, 0, -1);
         },
         true, true},
        {"a long list scrolled back to its start", 10,
         [](ui::Stage&, ui::List& l) {
             // Moving away first makes the top fade show, so the case proves that it is hidden
             // again on the return to 0.
             l.setScrollPosition(200);
             l.setScrollPosition(0);
         },
         false, true},
        {"a list that just fits", 3, drag(100), false, false},
        {"a short list", 2, drag(100), false, false},
        {"an empty list", 0, [](ui::Stage&, ui::List&) {}, false, false},
    };
    for (const Case& c : cases) {
        fill(c.entries);
        c.move(stage, *list);
        EXPECT_EQ(fades->top->visible(), c.top) << c.name;
        EXPECT_EQ(fades->bottom->visible(), c.bottom) << c.name;
    }
}

TEST_F(Fades, ANewListStartsWithTheFadeOfItsOwnLength) {
    fill(10);
    // Starts from the end, so that the top fade is showing and its disappearance below means
    // something.
    list->setScrollPosition(list->maxScrollPosition());
    ASSERT_TRUE(fades->top->visible());
    // Replacing the data scrolls to the top: nothing hides above any more.
    list->setDataProvider(std::vector<std::any>(10, std::any(0)));
    EXPECT_FALSE(fades->top->visible());
    EXPECT_TRUE(fades->bottom->visible());
    // Two entries are 120 high in a list of 200, so the bottom fade must go although nobody
    // scrolled.
    list->setDataProvider(std::vector<std::any>(2, std::any(0)));
    EXPECT_FALSE(fades->bottom->visible()) << "a short list has nothing hidden below";
}

TEST_F(Fades, LieOverTheListsEdgesAndTakeNoTouch) {
    fill(10);
    EXPECT_EQ(fades->top->globalBounds().y, list->globalBounds().y);
    EXPECT_EQ(fades->bottom->globalBounds().y + fades->bottom->globalBounds().h,
              list->globalBounds().y + list->globalBounds().h);
    EXPECT_EQ(fades->top->globalBounds().w, list->width());
    // A drag that starts on the bottom fade still scrolls the list beneath it.
    stage.pointerDown({35, 200});
    // The list spans y 8 to 208, so the press at 200 lands just inside its lower edge, where the
    // fade lies. The pointer travels 60, and asking only for more than 40 leaves room for movement
    // used up before scrolling starts.
    for (float d = 5; d <= 60; d += 5)
        stage.pointerMove({35, 200 - d});
    stage.pointerUp({35, 140});
    EXPECT_GT(list->scrollPosition(), 40);
}
