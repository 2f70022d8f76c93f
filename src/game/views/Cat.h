#pragma once

#include "classes/CatalogueItem.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Observable.h"

#include <vector>

// The one cat the player dresses: the scene background, the holder with the body and its
// eleven item layers, and the draggable speech bubble. Every change of the look goes
// through putItem, putBackground and the default-look operations; the fur colour follows
// Globals::COLOR_FILTERS on its own.
class Cat : public ui::Group {
  public:
    // A figure of width x height; the holder is scaled once to fill its height.
    Cat(float width, float height);
    ~Cat() override;

    // Builds the item collections into Globals and puts on the default items.
    void initCat();
    // Shows item i of a category, named by its Globals collection (Globals::HATS ...), on
    // its layer. Mouths bring the mouth line of the same index with them.
    void putItem(const ui::Observable<Collection>& category, int i);
    void putBackground(int n);
    // The cat's own features back to the first ones, with the default fur colour.
    void defaultFeatures();
    // No accessory, and the first background.
    void defaultAccessories();
    void defaultLook();

    ui::Image* bgImage = nullptr;
    ui::Group* catHolder = nullptr;
    ui::Image* body = nullptr;
    ui::Image* ears = nullptr;
    ui::Image* mouth = nullptr;
    ui::Image* mouthline = nullptr;
    ui::Image* eyes = nullptr;
    ui::Image* chest = nullptr;
    ui::Image* tail = nullptr;
    ui::Image* hat = nullptr;
    ui::Image* tattoo = nullptr;
    ui::Image* collar = nullptr;
    ui::Image* sunglasses = nullptr;
    ui::Image* shoes = nullptr;
    ui::Group* displayText = nullptr;
    ui::Image* bubble = nullptr;
    ui::Label* txt = nullptr;

    // Which layer shows a category; null for a collection that is not a category.
    ui::Image* layerOf(const ui::Observable<Collection>& category) const;

  private:
    void showItem(ui::Image& layer, const CatalogueItem& item);
    void applyFur();
    void applyBubble();

    // Subscriptions to Globals, dropped when the figure goes.
    std::vector<std::function<void()>> unsubscribe_;
};
