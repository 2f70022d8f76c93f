// The cat figure on the whole game: its layers, putItem, the default looks by halves, the
// fur colour that follows its field, and the draggable bubble.

#include "ScreenFixture.h"
#include "services/service_cat.h"
#include "views/FurLayer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using CatFigure = ScreenFixture;

// What one layer shows: the item's name and where it sits.
struct LayerLook {
    std::string source;
    float x, y;
    bool operator==(const LayerLook&) const = default;
};

std::map<std::string, LayerLook> look(Cat& cat) {
    std::map<std::string, LayerLook> out;
    for (ui::Image* layer : {cat.bgImage, cat.ears, cat.mouth, cat.mouthline, cat.eyes, cat.chest,
                             cat.tail, cat.hat, cat.tattoo, cat.collar, cat.sunglasses, cat.shoes})
        out[layer->id()] = {layer->bitmap() ? layer->sourceName() : "", layer->x(), layer->y()};
    return out;
}

const char* const kFeatures[] = {"ears", "mouth", "mouthline", "eyes", "chest", "tail"};
const char* const kAccessories[] = {"bgImage", "hat", "tattoo", "collar", "sunglasses", "shoes"};

// Every layer away from its default.
void dressUp(Cat& cat) {
    Globals::COLOR_FILTERS = ui::ColorMatrix::adjustColor(40, 10, -120, 50);
    for (auto* c : {&Globals::EARS, &Globals::MOUTHS, &Globals::EYES, &Globals::CHESTS,
                    &Globals::TAILS, &Globals::HATS, &Globals::TATTOOS, &Globals::COLLARS,
                    &Globals::SUNGLASSES, &Globals::SHOES})
        cat.putItem(*c, 3);
    cat.putBackground(7);
}

} // namespace

TEST_F(CatFigure, StartsInTheDefaultLookFillingTheScreenHeight) {
    start();
    Cat& c = cat();
    EXPECT_FLOAT_EQ(c.catHolder->scaleY(), 480.0f / c.catHolder->height());
    EXPECT_FLOAT_EQ(c.catHolder->scaleX(), c.catHolder->scaleY());
    auto l = look(c);
    EXPECT_EQ(l["ears"].source, "ear0");
    EXPECT_EQ(l["mouth"].source, "mouth0");
    EXPECT_EQ(l["mouthline"].source, "mouthline0");
    EXPECT_EQ(l["bgImage"].source, "background0");
    for (const char* empty : {"chest", "hat", "tattoo", "collar", "sunglasses", "shoes"})
        EXPECT_EQ(l[empty], (LayerLook{"", 0, 0})) << empty;
    const CatalogueItem& ear0 = Globals::EARS->front();
    EXPECT_EQ(l["ears"], (LayerLook{"ear0", ear0.position.x, ear0.position.y}));
    EXPECT_FALSE(c.displayText->visible());
}

TEST_F(CatFigure, PutItemShowsThePictureAtItsAnchorAndTheEmptyItemShowsNothing) {
    start();
    Cat& c = cat();
    c.putItem(Globals::HATS, 4);
    const CatalogueItem& hat = Globals::HATS->at(4);
    EXPECT_EQ(c.hat->bitmap(), hat.image) << "the item's own picture, not a copy";
    EXPECT_EQ(look(c)["hat"], (LayerLook{"hat3", hat.position.x, hat.position.y}));

    c.putItem(Globals::HATS, 0);
    EXPECT_EQ(c.hat->bitmap(), nullptr);
    EXPECT_EQ(look(c)["hat"], (LayerLook{"", 0, 0}));

    // A mouth brings the mouth line of its index; nothing else moves.
    auto before = look(c);
    c.putItem(Globals::MOUTHS, 5);
    auto after = look(c);
    EXPECT_EQ(after["mouth"].source, "mouth5");
    EXPECT_EQ(after["mouthline"].source, "mouthline5");
    EXPECT_EQ(after["mouthline"].x, Globals::MOUTHLINES->at(5).position.x);
    for (auto& [layer, was] : before) {
        if (layer == "mouth" || layer == "mouthline") continue;
        EXPECT_EQ(after[layer], was) << layer;
    }
}

TEST_F(CatFigure, EachHalfOfTheDefaultLookLeavesTheOtherHalfAlone) {
    start();
    Cat& c = cat();
    auto startUp = look(c);
    ui::ColorMatrix startFur = Globals::COLOR_FILTERS;

    dressUp(c);
    auto dressed = look(c);
    ui::ColorMatrix dressedFur = Globals::COLOR_FILTERS;
    c.defaultFeatures();
    auto l = look(c);
    for (const char* f : kFeatures)
        EXPECT_EQ(l[f], startUp[f]) << f;
    for (const char* a : kAccessories)
        EXPECT_EQ(l[a], dressed[a]) << a;
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), startFur);
    EXPECT_EQ(Globals::CURRENT_BG.get(), 7);

    dressUp(c);
    c.defaultAccessories();
    l = look(c);
    for (const char* f : kFeatures)
        EXPECT_EQ(l[f], dressed[f]) << f;
    for (const char* a : kAccessories)
        EXPECT_EQ(l[a], startUp[a]) << a;
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), dressedFur);
    EXPECT_EQ(Globals::CURRENT_BG.get(), 0);

    dressUp(c);
    c.defaultLook();
    EXPECT_EQ(look(c), startUp);
    EXPECT_EQ(Globals::COLOR_FILTERS.get(), startFur);
}

// Whether two colours differ by at most 2 in every channel (smoothing may round).
bool near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
    return true;
}

TEST_F(CatFigure, TheFurFollowsItsFieldWithoutACall) {
    start();
    tap("btnStart");
    advance(MainView::kSlideMs);
    Cat& c = cat();
    ui::Image* fur[] = {c.body, c.ears, c.mouth, c.tail};
    for (ui::Image* layer : fur)
        EXPECT_EQ(layer->filters(), std::vector{Globals::defaultFurColour()}) << layer->id();

    // A point of the belly, where only the body is drawn, on screen and in the picture.
    const ui::Point belly{210, 330};
    ui::Point onScreen = c.catHolder->localToGlobal(belly);
    uint32_t bodyPixel = c.body->bitmap()->getPixel32(int(belly.x), int(belly.y));
    ASSERT_EQ(bodyPixel >> 24, 0xffu);
    uint32_t before = game_->screenshot()->getPixel32(int(onScreen.x), int(onScreen.y));
    EXPECT_TRUE(near(before, Globals::defaultFurColour().apply(bodyPixel))) << std::hex << before;

    auto blue = ui::ColorMatrix::adjustColor(0, 0, -150, 60);
    Globals::COLOR_FILTERS = blue;
    for (ui::Image* layer : fur)
        EXPECT_EQ(layer->filters(), std::vector{blue}) << layer->id();
    for (ui::Image* layer : {c.mouthline, c.eyes, c.hat, c.chest})
        EXPECT_TRUE(layer->filters().empty()) << layer->id();
    uint32_t after = game_->screenshot()->getPixel32(int(onScreen.x), int(onScreen.y));
    EXPECT_TRUE(near(after, blue.apply(bodyPixel))) << std::hex << after;
    EXPECT_FALSE(near(after, before));
}

// The pixels of a fur layer's detail that are solid all round (the middle of an outline
// stroke, the inside of an ear), in the holder's space, with their colour.
struct DetailPixel {
    ui::Point at;
    uint32_t colour;
};

std::vector<DetailPixel> solidDetail(const ui::Image& layer, float minY) {
    std::vector<DetailPixel> out;
    const auto* fur = dynamic_cast<const FurLayer*>(&layer);
    if (!fur || !fur->detail()) return out;
    const ui::Bitmap& d = *fur->detail();
    const float k = d.density();
    for (int y = 1; y + 1 < d.height(); ++y)
        for (int x = 1; x + 1 < d.width(); ++x) {
            bool solid = true;
            for (int j = -1; j <= 1 && solid; ++j)
                for (int i = -1; i <= 1 && solid; ++i)
                    solid = d.getPixel32(x + i, y + j) >> 24 == 0xff &&
                            near(d.getPixel32(x + i, y + j), d.getPixel32(x, y));
            const ui::Point at{layer.x() + (float(x) + 0.5f) / k,
                               layer.y() + (float(y) + 0.5f) / k};
            if (solid && at.y >= minY) out.push_back({at, d.getPixel32(x, y)});
        }
    return out;
}

// Whatever the fur colour, only the coat takes it: the outlines of the body and the ears, and
// the pink inside the ears, show in their own colours even under the darkest, the palest and
// the most saturated rows of the palette, while the coat changes.
TEST_F(CatFigure, OutlinesAndInnerEarsKeepTheirColoursUnderEveryFur) {
    start();
    tap("btnStart");
    advance(MainView::kSlideMs);
    Cat& c = cat();
    // Below the face, nothing of the default look covers the body; nothing covers the ears.
    std::vector<DetailPixel> samples = solidDetail(*c.body, 300);
    const size_t bodySamples = samples.size();
    for (const DetailPixel& p : solidDetail(*c.ears, 0))
        samples.push_back(p);
    ASSERT_GT(bodySamples, 200u);
    ASSERT_GT(samples.size() - bodySamples, 100u);
    bool pink = false;
    for (const DetailPixel& p : samples)
        pink = pink || ((p.colour >> 16) & 0xff) > ((p.colour >> 8) & 0xff) + 40;
    EXPECT_TRUE(pink) << "the inner ears are part of the detail";

    const ui::Point belly = c.catHolder->localToGlobal({210, 330});
    std::vector<uint32_t> coats;
    for (int row : {21, 7, 34}) {
        SCOPED_TRACE("fur row " + std::to_string(row));
        Globals::COLOR_FILTERS = service_cat::matrixOf(service_cat::PALETTE[size_t(row)]);
        const ui::BitmapPtr shot = game_->screenshot();
        int wrong = 0;
        for (const DetailPixel& p : samples) {
            const ui::Point on = c.catHolder->localToGlobal(p.at);
            const uint32_t seen = shot->getPixel32(int(on.x), int(on.y));
            int gap = 0;
            for (int shift : {0, 8, 16})
                gap = std::max(
                    gap, std::abs(int((seen >> shift) & 0xff) - int((p.colour >> shift) & 0xff)));
            wrong += gap > 24;
        }
        EXPECT_EQ(wrong, 0) << "of " << samples.size() << " outline and inner-ear pixels";
        coats.push_back(shot->getPixel32(int(belly.x), int(belly.y)));
    }
    EXPECT_NE(coats[0], coats[1]);
    EXPECT_NE(coats[1], coats[2]);
}

TEST_F(CatFigure, TheBubbleIsDraggedWithoutBounds) {
    start();
    tap("btnStart");
    advance(MainView::kSlideMs);
    Cat& c = cat();
    Globals::DSPTEXT_BUBBLE = std::string("bubble2");
    EXPECT_EQ(c.bubble->sourceName(), "bubble2");
    ASSERT_TRUE(c.bubble->bitmap());
    EXPECT_EQ(c.bubble->bitmap()->width(), Images::region("bubble2")->rect.w);
    c.displayText->setVisible(true);
    c.displayText->setPosition(100, 100);

    // The player grabs the bubble picture: the group shows nothing left of it.
    ASSERT_EQ(run("drag bubble 40 -30\n"), 0) << err_.str();
    EXPECT_FLOAT_EQ(c.displayText->x(), 140);
    EXPECT_FLOAT_EQ(c.displayText->y(), 70);
    // Partly out of view, and it stays where it was dropped.
    ASSERT_EQ(run("drag bubble -200 0\nadvance 5000\n"), 0) << err_.str();
    EXPECT_FLOAT_EQ(c.displayText->x(), -60);

    // The text follows its three fields.
    Globals::DSPTEXT_STYLE = std::string("ravieFont");
    Globals::DSPTEXT_COLOR = 0x123456u;
    Globals::DSPTEXT_FONTSIZE = 31.0;
    EXPECT_EQ(c.txt->styleName(), "ravieFont");
    EXPECT_EQ(c.txt->color(), 0x123456u);
    EXPECT_FLOAT_EQ(c.txt->fontSize(), 31);
}

// The screens' controls and the sound buttons lie above the cat: a release over one of them
// goes to that control, yet the bubble must stop there all the same. So must it when the
// press is cancelled or the game loses the foreground with the finger down.
TEST_F(CatFigure, TheBubbleStopsHoweverThePressEnds) {
    using Type = platform::InputEvent::Type;
    struct Case {
        const char* how;
        const char* over; // the control the pointer ends up over
        Type end;
    };
    const Case cases[] = {
        {"released over the next arrow", "btnNext", Type::PointerUp},
        {"released over a sound button", "btnFx", Type::PointerUp},
        {"cancelled over the next arrow", "btnNext", Type::PointerCancel},
        {"the game going to the background", "btnFx", Type::Deactivate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        start();
        tap("btnStart");
        advance(MainView::kSlideMs);
        Cat& figure = cat();
        figure.displayText->setVisible(true);
        figure.displayText->setPosition(100, 100);
        ui::Stage& stage = game_->stage();
        auto centre = [](const ui::Rect& r) { return ui::Point{r.x + r.w / 2, r.y + r.h / 2}; };
        const ui::Point grab = centre(figure.bubble->globalBounds());
        ui::View* control = stage.findById(c.over);
        ASSERT_TRUE(control);
        const ui::Point drop = centre(control->globalBounds());

        auto send = [&](Type type, ui::Point at) {
            platform::InputEvent e;
            e.type = type;
            e.x = at.x;
            e.y = at.y;
            game_->handle(e);
        };
        send(Type::PointerDown, grab);
        send(Type::PointerMove, drop);
        const float x = figure.displayText->x(), y = figure.displayText->y();
        ASSERT_FLOAT_EQ(x, 100 + drop.x - grab.x);
        send(c.end, drop);
        send(Type::Activate, drop);
        EXPECT_EQ(Globals::CURRENT_PAGE.get(), 1) << "the release was no click on the control";

        // Later moves and a press elsewhere leave the bubble where it stopped.
        send(Type::PointerMove, {20, 240});
        send(Type::PointerDown, {200, 470});
        send(Type::PointerMove, {300, 300});
        send(Type::PointerUp, {300, 300});
        EXPECT_FLOAT_EQ(figure.displayText->x(), x);
        EXPECT_FLOAT_EQ(figure.displayText->y(), y);
    }
}
