#include "views/Cat.h"

#include "classes/Globals.h"
#include "classes/ImageObjects.h"
#include "classes/Images.h"
#include "classes/SplashScreenClass.h"

#include <algorithm>
#include <cctype>

namespace {

template <class T, class F> std::function<void()> follow(ui::Observable<T>& field, F fn) {
    auto handle = field.subscribe([fn](const T&) { fn(); });
    return [&field, handle] { field.unsubscribe(handle); };
}

// The holder stands a little right of the centre: the category buttons and their panel
// take the room on the left.
constexpr float kHolderCentre = 0.56f;

// The region an item was made from: its name without "img", in lower case.
std::string regionOf(const std::string& itemName) {
    std::string region = itemName.starts_with("img") ? itemName.substr(3) : itemName;
    for (char& c : region) c = char(std::tolower(static_cast<unsigned char>(c)));
    return region;
}

} // namespace

Cat::Cat(float width, float height) : ui::Group("cat") {
    setSize(width, height);
    bgImage = add<ui::Image>("bgImage");
    bgImage->setSmoothing(true);

    catHolder = add<ui::Group>("catHolder");
    auto bodyPicture = Images::picture("Body");
    catHolder->setSize(bodyPicture->logicalWidth(), bodyPicture->logicalHeight());
    // From the bottom up, so that what the cat wears covers its fur, the face sits over the
    // head, and the hat over the ears.
    tail = catHolder->add<ui::Image>("tail");
    body = catHolder->add<ui::Image>("body", bodyPicture, "Body");
    chest = catHolder->add<ui::Image>("chest");
    tattoo = catHolder->add<ui::Image>("tattoo");
    ears = catHolder->add<ui::Image>("ears");
    mouth = catHolder->add<ui::Image>("mouth");
    mouthline = catHolder->add<ui::Image>("mouthline");
    eyes = catHolder->add<ui::Image>("eyes");
    shoes = catHolder->add<ui::Image>("shoes");
    collar = catHolder->add<ui::Image>("collar");
    sunglasses = catHolder->add<ui::Image>("sunglasses");
    hat = catHolder->add<ui::Image>("hat");
    for (ui::Image* layer :
         {tail, body, chest, tattoo, ears, mouth, mouthline, eyes, shoes, collar, sunglasses, hat})
        layer->setSmoothing(true);

    displayText = add<ui::Group>("displayText");
    displayText->setVisible(false);
    bubble = displayText->add<ui::Image>("bubble");
    bubble->setSmoothing(true);
    txt = displayText->add<ui::Label>("txt");

    auto applyText = [this] {
        txt->setStyleName(Globals::DSPTEXT_STYLE);
        txt->setColor(Globals::DSPTEXT_COLOR);
        txt->setFontSize(float(Globals::DSPTEXT_FONTSIZE.get()));
    };
    applyText();
    applyFur();
    applyBubble();
    unsubscribe_.push_back(follow(Globals::COLOR_FILTERS, [this] { applyFur(); }));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_STYLE, applyText));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_COLOR, applyText));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_FONTSIZE, applyText));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_BUBBLE, [this] { applyBubble(); }));

    initCat();
}

Cat::~Cat() {
    for (auto& drop : unsubscribe_)
        drop();
}

void Cat::initCat() {
    // Without its body picture the holder has no size to scale from; it stays unscaled.
    float s = catHolder->height() > 0 ? height() / catHolder->height() : 1;
    catHolder->setScale(s, s);
    catHolder->setPosition(width() * kHolderCentre - catHolder->width() * s / 2, 0);

    putBackground(Globals::CURRENT_BG);

    Globals::EARS = ImageObjects::getEarsCollection();
    Globals::MOUTHS = ImageObjects::getMouthsCollection();
    Globals::MOUTHLINES = ImageObjects::getMouthLinesCollection();
    Globals::EYES = ImageObjects::getEyesCollection();
    Globals::CHESTS = ImageObjects::getChestsCollection();
    Globals::TAILS = ImageObjects::getTailsCollection();
    Globals::HATS = ImageObjects::getHatsCollection();
    Globals::TATTOOS = ImageObjects::getTattoosCollection();
    Globals::COLLARS = ImageObjects::getCollarsCollection();
    Globals::SUNGLASSES = ImageObjects::getSunglassesCollection();
    Globals::SHOES = ImageObjects::getShoesCollection();

    for (auto* category : {&Globals::EARS, &Globals::MOUTHS, &Globals::EYES, &Globals::CHESTS,
                           &Globals::TAILS, &Globals::HATS, &Globals::TATTOOS, &Globals::COLLARS,
                           &Globals::SUNGLASSES, &Globals::SHOES})
        putItem(*category, 0);

    // The bubble follows the pointer from where it was grabbed, without bounds. The stage
    // ends the drag at any release, also one that a control above the cat takes.
    displayText->on_pointer_down = [this](ui::PointerEvent&) { displayText->startDrag(); };
    displayText->on_pointer_up = [this](ui::PointerEvent&) { displayText->stopDrag(); };
}

ui::Image* Cat::layerOf(const ui::Observable<Collection>& category) const {
    const std::pair<const ui::Observable<Collection>*, ui::Image*> layers[] = {
        {&Globals::EARS, ears},
        {&Globals::MOUTHS, mouth},
        {&Globals::MOUTHLINES, mouthline},
        {&Globals::EYES, eyes},
        {&Globals::CHESTS, chest},
        {&Globals::TAILS, tail},
        {&Globals::HATS, hat},
        {&Globals::TATTOOS, tattoo},
        {&Globals::COLLARS, collar},
        {&Globals::SUNGLASSES, sunglasses},
        {&Globals::SHOES, shoes},
    };
    for (auto& [field, layer] : layers)
        if (field == &category) return layer;
    return nullptr;
}

void Cat::showItem(ui::Image& layer, const CatalogueItem& item) {
    // The empty item has no picture: the layer shows nothing. A layer names the sheet region
    // its picture was copied from ("imgEar7" comes from "ear7").
    layer.setBitmap(item.image, item.image ? regionOf(item.name) : std::string());
    layer.setPosition(item.position.x, item.position.y);
}

void Cat::putItem(const ui::Observable<Collection>& category, int i) {
    ui::Image* layer = layerOf(category);
    const Collection& items = category.get();
    if (!layer || i < 0 || size_t(i) >= items.size()) return;
    showItem(*layer, items[size_t(i)]);
    if (&category == &Globals::MOUTHS && size_t(i) < Globals::MOUTHLINES->size())
        showItem(*mouthline, Globals::MOUTHLINES.get()[size_t(i)]);
}

void Cat::putBackground(int n) {
    Globals::CURRENT_BG = n;
    std::string name = Images::regionName("background", n);
    auto picture = Images::picture(name);
    bgImage->setBitmap(picture, name);
    // The scene covers the whole figure keeping its proportions; what overflows is cut.
    if (picture->logicalWidth() > 0 && picture->logicalHeight() > 0) {
        auto c = SplashScreenClass::cover(picture->logicalWidth(), picture->logicalHeight(),
                                          width(), height());
        bgImage->setPosition(c.x, c.y);
        bgImage->setSize(c.w, c.h);
    }
}

void Cat::defaultFeatures() {
    Globals::COLOR_FILTERS = Globals::defaultFurColour();
    for (auto* category :
         {&Globals::EARS, &Globals::MOUTHS, &Globals::EYES, &Globals::CHESTS, &Globals::TAILS})
        putItem(*category, 0);
}

void Cat::defaultAccessories() {
    for (auto* category : {&Globals::HATS, &Globals::TATTOOS, &Globals::COLLARS,
                           &Globals::SUNGLASSES, &Globals::SHOES})
        putItem(*category, 0);
    putBackground(0);
}

void Cat::defaultLook() {
    defaultFeatures();
    defaultAccessories();
}

void Cat::applyFur() {
    // The fur parts are drawn through the fur colour; the rest of the cat keeps its colours.
    const ui::ColorMatrix& fur = Globals::COLOR_FILTERS;
    for (ui::Image* layer : {body, ears, mouth, tail})
        layer->setFilters({fur});
}

void Cat::applyBubble() {
    const auto& name = Globals::DSPTEXT_BUBBLE.get();
    if (name)
        bubble->setBitmap(Images::copy(*name), *name);
    else
        bubble->setBitmap(nullptr);
}
