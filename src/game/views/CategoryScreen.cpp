#include "views/CategoryScreen.h"

#include "classes/Globals.h"
#include "renderers/PanelRenderer.h"
#include "renderers/emptyScrollSkin.h"
#include "views/ScreenLayout.h"

#include <any>

namespace {

// The column of buttons: each has room for its taller on picture, a small gap between.
constexpr float kButtonSlot = 64;
constexpr float kButtonGap = 3;
constexpr float kPanelGap = 8;
// The list sits inside the strip, clear of its rounded ends.
constexpr float kListInsetY = 8;

} // namespace

bool CategoryScreen::CategoryButton::isOn() const {
    return button->bitmap() == on.bitmap;
}

CategoryScreen::CategoryScreen(std::string id, MainView& main, float width, float height,
                               std::vector<Category> categories)
    : ArrowScreen(std::move(id), main, width, height) {
    const float s = ScreenLayout::uiScale(width, height);
    const float m = ScreenLayout::kMargin * s;

    buttons.reserve(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        Category& c = categories[i];
        CategoryButton b{nullptr,      RegionPicture(c.onRegion),
                         c.onPicture,  RegionPicture(c.offRegion),
                         c.offPicture, std::move(c.provider)};
        b.button = add<ui::PressableImage>(c.button, b.off.bitmap, b.offName);
        b.button->setSmoothing(true);
        b.button->setScale(s);
        b.button->setPosition(m, m + float(i) * (kButtonSlot + kButtonGap) * s);
        b.button->on_click = [this, i](ui::PointerEvent&) { categoryButton_Click(i); };
        buttons.push_back(std::move(b));
    }

    const float buttonWidth = buttons.empty() ? 0 : float(buttons[0].off.bitmap->width());
    categoryPanel = add<ui::Group>("categoryPanel");
    categoryPanel->setScale(s);
    categoryPanel->setPosition(m + (buttonWidth + kPanelGap) * s, m);
    categoryPanel->setVisible(false);
    auto* backing = categoryPanel->add<ui::Image>("imgCategoryPanel", imgCategoryPanel.bitmap,
                                                  "imgCategoryPanel");
    backing->setSmoothing(true);
    const float panelW = float(imgCategoryPanel.bitmap->width()),
                panelH = float(imgCategoryPanel.bitmap->height());

    pnlList = categoryPanel->add<ui::List>("pnlList");
    pnlList->setSize(PanelRenderer::kCellWidth, std::max(0.0f, panelH - 2 * kListInsetY));
    pnlList->setPosition(std::round((panelW - PanelRenderer::kCellWidth) / 2), kListInsetY);
    pnlList->setScrollBarSkin(std::make_unique<emptyScrollSkin>());
    pnlList->setItemRenderer([](const std::any& item, std::size_t) {
        return std::make_unique<PanelRenderer>(std::any_cast<const PanelEntry&>(item));
    });
    // A click is a press and release on the list that did not turn into a scroll.
    pnlList->on_click = [this](ui::PointerEvent&) { pnlList_Click(); };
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
    applyEntry(pnlData[std::size_t(selected)]);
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
    for (auto& b : buttons) {
        b.on.fill();
        b.off.fill();
    }
}
