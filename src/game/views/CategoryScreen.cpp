#include "views/CategoryScreen.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "renderers/PanelRenderer.h"
#include "renderers/emptyScrollSkin.h"
#include "views/Cat.h"
#include "views/MainView.h"
#include "views/ScreenLayout.h"
#include "views/ScrollFades.h"

#include <algorithm>
#include <any>
#include <utility>

namespace {

// The column of buttons: each has room for its taller on picture, a small gap between.
constexpr float kButtonSlot = 64;
constexpr float kButtonGap = 3;
constexpr float kPanelGap = 8;
// The list sits inside the strip, clear of its rounded ends.
constexpr float kListInsetY = 8;
// The sound buttons' spacing, and how a button without a step to take shows.
constexpr float kSoundGap = 8;
constexpr float kDimmed = 0.4f;

// The scale at which `natural` units take no more than `room` pixels, never above the
// screen's own scale.
float fitted(float screenScale, float room, float natural) {
    return natural > 0 ? std::min(screenScale, std::max(0.0f, room) / natural) : screenScale;
}

} // namespace

bool CategoryScreen::CategoryButton::isOn() const {
    return button->bitmap() == on.bitmap;
}

CategoryScreen::CategoryScreen(std::string id, MainView& main, GameContext& context, float width,
                               float height, std::vector<Category> categories)
    : ArrowScreen(std::move(id), main, width, height), scheduler_(context.scheduler) {
    const float s = ScreenLayout::uiScale(width, height);
    const float m = ScreenLayout::kMargin * s;
    // The column and the panel stand between the top margin and the Previous arrow, with a
    // margin above the arrow. A screen of 480 and more holds them at the screen's scale; on a
    // lower one they shrink to that room, so every button and the whole strip stay on screen
    // and clear of the arrow.
    const float room = height - 3 * m - imgPrevious.bitmap->logicalHeight() * s;
    const float columnHeight = float(categories.size()) * kButtonSlot +
                               float(std::max<std::size_t>(categories.size(), 1) - 1) * kButtonGap;
    const float cs = fitted(s, room, columnHeight);
    const float panelW = imgCategoryPanel.bitmap->logicalWidth(),
                panelH = imgCategoryPanel.bitmap->logicalHeight();
    const float ps = fitted(s, room, panelH);

    buttons.reserve(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        Category& c = categories[i];
        CategoryButton b{nullptr,      RegionPicture(c.onRegion),
                         c.onPicture,  RegionPicture(c.offRegion),
                         c.offPicture, std::move(c.provider)};
        b.button = add<ui::PressableImage>(c.button, b.off.bitmap, b.offName);
        b.button->setSmoothing(true);
        b.button->setScale(cs);
        b.button->setPosition(m, m + float(i) * (kButtonSlot + kButtonGap) * cs);
        // A tap opens the panel; a press held long enough locks or unlocks the category
        // instead, and its release opens nothing.
        b.button->on_pointer_down = [this, i](ui::PointerEvent&) { pressCategory(i); };
        for (auto* end :
             {&b.button->on_pointer_up, &b.button->on_pointer_out, &b.button->on_pointer_cancel})
            *end = [this](ui::PointerEvent&) { longPress_.cancel(); };
        b.button->on_click = [this, i](ui::PointerEvent&) {
            if (std::exchange(longPressed_, false)) return;
            categoryButton_Click(i);
        };
        buttons.push_back(std::move(b));
    }

    const float buttonWidth = buttons.empty() ? 0 : float(buttons[0].off.bitmap->logicalWidth());
    categoryPanel = add<ui::Group>("categoryPanel");
    categoryPanel->setScale(ps);
    categoryPanel->setPosition(m + (buttonWidth + kPanelGap) * cs, m);
    categoryPanel->setVisible(false);
    auto* backing = categoryPanel->add<ui::Image>("imgCategoryPanel", imgCategoryPanel.bitmap,
                                                  "imgCategoryPanel");
    backing->setSmoothing(true);

    pnlList = categoryPanel->add<ui::List>("pnlList");
    pnlList->setSize(PanelRenderer::kCellWidth, std::max(0.0f, panelH - 2 * kListInsetY));
    pnlList->setPosition(std::round((panelW - PanelRenderer::kCellWidth) / 2), kListInsetY);
    pnlList->setScrollBarSkin(std::make_unique<emptyScrollSkin>());
    pnlList->setItemRenderer([this](const std::any& item, std::size_t) {
        return std::make_unique<PanelRenderer>(
            std::any_cast<const PanelEntry&>(item),
            [this](const PanelEntry& e) { return main_.cat->wears(e); });
    });
    // Every change of the look (a choice, undo, redo, a surprise) moves the ring.
    main_.cat->onHistoryChange([this] {
        for (std::size_t i = 0; i < pnlList->size(); ++i)
            if (auto* r = dynamic_cast<PanelRenderer*>(pnlList->rendererAt(i))) r->refreshWorn();
    });
    // The list has no scroll bar; a faded edge says where more entries hide.
    listFades =
        std::make_unique<ScrollFades>(*categoryPanel, *pnlList, Images::picture("listFadeTop"),
                                      Images::picture("listFadeBottom"));
    // A click is a press and release on the list that did not turn into a scroll.
    pnlList->on_click = [this](ui::PointerEvent&) { pnlList_Click(); };

    // The history's buttons stand in a second column beside the sound buttons, at their size
    // and spacing, clear of the cat's head and of the arrows below.
    btnUndo = add<ui::PressableImage>("btnUndo", imgUndo.bitmap, "imgUndo");
    btnRedo = add<ui::PressableImage>("btnRedo", imgRedo.bitmap, "imgRedo");
    const float side = imgUndo.bitmap->logicalWidth();
    const float columnX = width - m - (2 * side + kSoundGap) * s;
    for (auto* b : {btnUndo, btnRedo}) {
        b->setSmoothing(true);
        b->setScale(s);
    }
    btnUndo->setPosition(columnX, m);
    btnRedo->setPosition(columnX, m + (side + kSoundGap) * s);
    btnSurprise = add<ui::PressableImage>("btnSurprise", imgSurprise.bitmap, "imgSurprise");
    btnSurprise->setSmoothing(true);
    btnSurprise->setScale(s);
    btnSurprise->setPosition(columnX, m + 2 * (side + kSoundGap) * s);
    btnSurprise->on_click = [this](ui::PointerEvent&) { btnSurprise_Click(); };
    // Each padlock sits over the top right corner of its button, above the buttons, and
    // takes no press of its own.
    for (auto& b : buttons) {
        b.padlock = add<ui::Image>(b.button->id() + "Lock", imgLock.bitmap, "imgLock");
        b.padlock->setSmoothing(true);
        b.padlock->setScale(cs);
        b.padlock->setMouseEnabled(false);
        b.padlock->setVisible(false);
        b.padlock->setPosition(b.button->x() + (buttonWidth - imgLock.bitmap->logicalWidth()) * cs,
                               b.button->y());
    }
    btnUndo->on_click = [this](ui::PointerEvent&) { btnUndo_Click(); };
    btnRedo->on_click = [this](ui::PointerEvent&) { btnRedo_Click(); };
    main.cat->onHistoryChange([this] { showHistory(); });
    showHistory();
}

void CategoryScreen::pressCategory(std::size_t i) {
    longPressed_ = false;
    longPress_.cancel();
    longPress_ = scheduler_.delay(kLongPressMs, lifetime_.guard([this, i] {
        longPressed_ = true;
        toggleLock(i);
    }));
}

void CategoryScreen::toggleLock(std::size_t i) {
    CategoryButton& b = buttons[i];
    b.lock = b.lock == Lock::Open ? Lock::Locked : Lock::Open;
    b.padlock->setVisible(b.lock == Lock::Locked);
}

int CategoryScreen::pick(std::mt19937& random, std::size_t n) {
    if (n == 0) return 0;
    return std::uniform_int_distribution<int>(0, int(n) - 1)(random);
}

void CategoryScreen::btnSurprise_Click() {
    Cat& cat = *main_.cat;
    const Look current = cat.look();
    // A draw that happens to give the same look again is drawn anew; only a screen whose
    // open categories have a single choice each can give nothing new, and then nothing
    // changes.
    constexpr int kDraws = 64;
    for (int draw = 0; draw < kDraws; ++draw) {
        Look next = current;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].lock == Lock::Open) drawChoice(next, i, Globals::random());
        if (next != current) {
            cat.changeLook([&] { cat.putLook(next); });
            return;
        }
    }
}

void CategoryScreen::btnUndo_Click() {
    main_.cat->undo();
}

void CategoryScreen::btnRedo_Click() {
    main_.cat->redo();
}

void CategoryScreen::historyKey(bool again) {
    if (!effectivelyVisible() || (resetCatMessage && resetCatMessage->visible())) return;
    if (again)
        btnRedo_Click();
    else
        btnUndo_Click();
}

void CategoryScreen::showHistory() {
    const LookHistory& h = main_.cat->history();
    for (auto [b, on] : {std::pair{btnUndo, h.canUndo()}, std::pair{btnRedo, h.canRedo()}}) {
        b->setAlpha(on ? 1.0f : kDimmed);
        b->setMouseEnabled(on);
    }
}

void CategoryScreen::setResetMessage(std::unique_ptr<ConfirmationPopup> message) {
    resetCatMessage = addChild(std::move(message));
}

void CategoryScreen::showList(PanelList list) {
    pnlData = std::move(list);
    std::vector<std::any> items(pnlData.begin(), pnlData.end());
    // A new list starts from its first entry with nothing chosen.
    pnlList->setDataProvider(std::move(items));
    pnlList->setScrollPosition(0);
}

void CategoryScreen::categoryButton_Click(std::size_t i) {
    Globals::playEffect(Globals::SND_MENU);
    CategoryButton& pressed = buttons[i];
    if (!pressed.isOn()) {
        pressed.button->setBitmap(pressed.on.bitmap, pressed.onName);
        categoryPanel->setVisible(true);
        showList(pressed.provider->serviceData());
    } else {
        pressed.button->setBitmap(pressed.off.bitmap, pressed.offName);
        categoryPanel->setVisible(false);
        showList({});
    }
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (k != i) buttons[k].button->setBitmap(buttons[k].off.bitmap, buttons[k].offName);
}

void CategoryScreen::pnlList_Click() {
    const int selected = pnlList->selectedIndex();
    if (selected < 0 || std::size_t(selected) >= pnlData.size()) return;
    // One choice is one step of the history.
    main_.cat->changeLook([&] { applyEntry(pnlData[std::size_t(selected)]); });
}

void CategoryScreen::resetCat() {
    Globals::playEffect(Globals::SND_STARTOVER);
    if (resetCatMessage) resetCatMessage->setVisible(true);
}

void CategoryScreen::resetPanel() {
    categoryPanel->setVisible(false);
    for (auto& b : buttons)
        b.button->setBitmap(b.off.bitmap, b.offName);
}

void CategoryScreen::onAddedToStage() {
    ArrowScreen::onAddedToStage();
    imgCategoryPanel.fill();
    imgUndo.fill();
    imgRedo.fill();
    imgSurprise.fill();
    imgLock.fill();
    for (auto& b : buttons) {
        b.on.fill();
        b.off.fill();
    }
}
