#include "views/Cat.h"

#include "classes/Globals.h"
#include "classes/ImageObjects.h"
#include "classes/Images.h"
#include "classes/SplashScreenClass.h"
#include "parts/popupText.h"
#include "services/service_cat.h"
#include "views/FurLayer.h"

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
    for (char& c : region)
        c = char(std::tolower(static_cast<unsigned char>(c)));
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
    tail = catHolder->add<FurLayer>("tail");
    auto* bodyLayer = catHolder->add<FurLayer>("body", bodyPicture, "Body");
    bodyLayer->setDetail(Images::picture("Body_detail"));
    body = bodyLayer;
    chest = catHolder->add<ui::Image>("chest");
    tattoo = catHolder->add<ui::Image>("tattoo");
    ears = catHolder->add<FurLayer>("ears");
    mouth = catHolder->add<FurLayer>("mouth");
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
    if (auto* fur = dynamic_cast<FurLayer*>(&layer)) fur->setDetail(item.detail);
    wornLabels_[&layer] = item.label;
}

std::string Cat::wornLabel(const ui::Image* layer) const {
    const auto found = wornLabels_.find(layer);
    return found == wornLabels_.end() ? std::string() : found->second;
}

namespace {

// The Globals collection of each Look layer, in the Look's order.
const std::array<ui::Observable<Collection>*, Look::kLayers>& lookLayers() {
    static const std::array<ui::Observable<Collection>*, Look::kLayers> layers{
        &Globals::EARS,       &Globals::MOUTHS, &Globals::EYES,    &Globals::CHESTS,
        &Globals::TAILS,      &Globals::HATS,   &Globals::TATTOOS, &Globals::COLLARS,
        &Globals::SUNGLASSES, &Globals::SHOES};
    return layers;
}

} // namespace

void Cat::putItem(const ui::Observable<Collection>& category, int i) {
    ui::Image* layer = layerOf(category);
    const Collection& items = category.get();
    if (!layer || i < 0 || size_t(i) >= items.size()) return;
    showItem(*layer, items[size_t(i)]);
    const auto& layers = lookLayers();
    for (std::size_t k = 0; k < layers.size(); ++k)
        if (layers[k] == &category) chosen_[k] = i;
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

void Cat::wearTattoo(int i) {
    putItem(Globals::TATTOOS, i);
    if (i < 0 || size_t(i) >= Globals::TATTOOS->size()) return;
    const CatalogueItem& item = Globals::TATTOOS.get()[std::size_t(i)];
    tattoo->setPosition(item.position.x + kTattooDx, item.position.y + kTattooDy);
    // Narrower than the picture, squeezed rather than cropped. The no-item entry leaves the
    // layer empty and without a width of its own.
    if (item.image)
        tattoo->setWidth(item.image->logicalWidth() - kTattooNarrowing);
    else
        tattoo->clearExplicitSize();
}

void Cat::wearSunglasses(int i) {
    putItem(Globals::SUNGLASSES, i);
    if (i < 0 || size_t(i) >= Globals::SUNGLASSES->size()) return;
    const CatalogueItem& item = Globals::SUNGLASSES.get()[std::size_t(i)];
    sunglasses->setPosition(item.position.x + kSunglassesDx, item.position.y + kSunglassesDy);
}

Look Cat::look() const {
    Look l;
    l.items = chosen_;
    l.fur = Globals::COLOR_FILTERS;
    l.background = Globals::CURRENT_BG;
    // The untouched placeholder is kept as its id, so a favourite made in one language
    // opens with the placeholder of another and still hides its bubble.
    l.bubble.text = Globals::DSPTEXT_TEXT.get() == popupText::placeholder()
                        ? popupText::kPlaceholder
                        : Globals::DSPTEXT_TEXT.get();
    l.bubble.style = Globals::DSPTEXT_STYLE;
    l.bubble.color = Globals::DSPTEXT_COLOR;
    l.bubble.fontSize = Globals::DSPTEXT_FONTSIZE;
    l.bubble.shape = Globals::DSPTEXT_BUBBLE;
    l.bubble.shapeX = bubble->x();
    l.bubble.shapeY = bubble->y();
    l.bubble.x = displayText->x();
    l.bubble.y = displayText->y();
    l.bubble.visible = displayText->visible();
    return l;
}

void Cat::putLook(const Look& l) {
    const auto& layers = lookLayers();
    for (std::size_t k = 0; k < layers.size(); ++k) {
        // Only what changes is put on again, so an item keeps the place it was given. A
        // tattoo and sunglasses come from the panel, where they sit a little off their
        // catalogue place; the empty ones are put on as a reset puts them.
        const int i = l.items[k];
        if (chosen_[k] == i) continue;
        const Collection& items = layers[k]->get();
        const bool worn = i >= 0 && size_t(i) < items.size() && items[size_t(i)].image;
        if (k == Look::Tattoo && worn)
            wearTattoo(i);
        else if (k == Look::Sunglasses && worn)
            wearSunglasses(i);
        else
            putItem(*layers[k], i);
    }
    if (Globals::COLOR_FILTERS.get() != l.fur) Globals::COLOR_FILTERS = l.fur;
    if (Globals::CURRENT_BG.get() != l.background) putBackground(l.background);
    if (look().bubble != l.bubble) {
        const Look::Bubble& b = l.bubble;
        const std::string text =
            b.text == popupText::kPlaceholder ? popupText::placeholder() : b.text;
        txt->setText(text);
        Globals::DSPTEXT_TEXT = text;
        Globals::DSPTEXT_STYLE = b.style;
        Globals::DSPTEXT_COLOR = b.color;
        Globals::DSPTEXT_FONTSIZE = b.fontSize;
        bubble->setPosition(b.shapeX, b.shapeY);
        displayText->setPosition(b.x, b.y);
        displayText->setVisible(b.visible);
        // Last: the text editor fits the text into the bubble when the bubble is set.
        Globals::DSPTEXT_BUBBLE = b.shape;
    }
}

void Cat::changeLook(const std::function<void()>& change) {
    const Look before = look();
    change();
    const Look after = look();
    if (before == after) return;
    history_.record(before, after);
    historyChanged();
}

void Cat::undo() {
    if (auto step = history_.undo()) {
        putLook(Look::replayed(look(), step->after, step->before));
        historyChanged();
    }
}

void Cat::redo() {
    if (auto step = history_.redo()) {
        putLook(Look::replayed(look(), step->before, step->after));
        historyChanged();
    }
}

void Cat::historyChanged() {
    for (auto& fn : historyListeners_)
        fn();
}

void Cat::applyFur() {
    // The fur parts' coats are drawn through the fur colour; their outlines and the rest of
    // the cat keep their colours.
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

bool Cat::wears(const PanelEntry& entry) const {
    if (entry.group == "CAT") {
        const auto colour = service_cat::parseColourText(entry.colourText());
        return colour && service_cat::matrixOf(*colour) == Globals::COLOR_FILTERS.get();
    }
    if (entry.group == "BACKGROUND") return entry.index == Globals::CURRENT_BG.get();
    static const std::pair<const char*, Look::Layer> layers[] = {
        {"EARS", Look::Ears},    {"MOUTH", Look::Mouth},    {"EYES", Look::Eyes},
        {"CHESTS", Look::Chest}, {"TAIL", Look::Tail},      {"HATS", Look::Hat},
        {"MARKS", Look::Tattoo}, {"COLLARS", Look::Collar}, {"SUNGLASSES", Look::Sunglasses},
        {"SHOES", Look::Shoes}};
    for (const auto& [group, layer] : layers)
        if (entry.group == group) return chosen_[layer] == entry.itemIndex();
    return false;
}
