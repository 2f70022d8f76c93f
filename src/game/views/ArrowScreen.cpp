/*
 * Places the bottom arrows from the screen's size, hands their clicks to the given callbacks, and
 * fills their pictures on reaching the stage.
 */
#include "views/ArrowScreen.h"

#include "views/ScreenLayout.h"

ArrowScreen::ArrowScreen(std::string id, MainView& main, float width, float height)
    : ui::Group(std::move(id)), main_(main) {
    setSize(width, height);
}

// A shown button needs a non-empty callback: calling an empty std::function throws.
void ArrowScreen::addArrows(Arrows arrows, std::function<void()> previous,
                            std::function<void()> next) {
    float s = ScreenLayout::uiScale(width(), height());
    float m = ScreenLayout::kMargin * s;
    auto place = [&](ui::PressableImage* b, const RegionPicture& picture, float x) {
        b->setSmoothing(true);
        b->setScale(s, s);
        // The scaled height comes off too: at scale 2, a picture 50 high starts 100 plus the
        // margin above the bottom edge.
        b->setPosition(x, height() - m - picture.bitmap->logicalHeight() * s);
    };
    btnPrevious = add<ui::PressableImage>("btnPrevious", imgPrevious.bitmap, "imgPrevious");
    place(btnPrevious, imgPrevious, m);
    btnPrevious->on_click = [previous = std::move(previous)](ui::PointerEvent&) { previous(); };
    if (arrows == Arrows::Both) {
        btnNext = add<ui::PressableImage>("btnNext", imgNext.bitmap, "imgNext");
        place(btnNext, imgNext, width() - m - imgNext.bitmap->logicalWidth() * s);
        btnNext->on_click = [next = std::move(next)](ui::PointerEvent&) { next(); };
    }
}

void ArrowScreen::onAddedToStage() {
    imgPrevious.fill();
    // With PreviousOnly btnNext stays null, and its picture is left unfilled.
    if (btnNext) imgNext.fill();
}
