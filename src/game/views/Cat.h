#pragma once

#include "classes/CatalogueItem.h"
#include "classes/Look.h"
#include "classes/LookHistory.h"
#include "services/PanelEntry.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Observable.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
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

    // A tattoo and sunglasses as the panel puts them on: a little off their catalogue place,
    // and the tattoo a little narrower than its picture.
    static constexpr float kTattooDx = -2, kTattooDy = 18, kTattooNarrowing = 6;
    static constexpr float kSunglassesDx = 4, kSunglassesDy = -15;
    void wearTattoo(int i);
    void wearSunglasses(int i);

    // What the cat shows now, and putting a whole look on it.
    Look look() const;
    void putLook(const Look& look);
    // Runs a change of the look as one step of the history: a change that leaves the look as
    // it was is no step.
    void changeLook(const std::function<void()>& change);
    // Takes the last step back, or takes again the last step taken back; nothing when there
    // is none.
    void undo();
    void redo();
    const LookHistory& history() const { return history_; }
    // Tells fn after every change of the history, for as long as the figure lives.
    void onHistoryChange(std::function<void()> fn) { historyListeners_.push_back(std::move(fn)); }

    ui::Image* bgImage = nullptr;
    ui::Group* catHolder = nullptr;
    // The fur layers (body, ears, mouth and tail) are FurLayers: each draws its coat through
    // the fur colour and its outlines over it in their own colours.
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

    // Whether the cat shows now what a panel entry stands for: its item, fur colour or
    // background.
    bool wears(const PanelEntry& entry) const;

    // Which layer shows a category; null for a collection that is not a category.
    ui::Image* layerOf(const ui::Observable<Collection>& category) const;
    // What the item on a layer is, in words; empty when it shows nothing or has no words.
    std::string wornLabel(const ui::Image* layer) const;

  private:
    void showItem(ui::Image& layer, const CatalogueItem& item);
    void applyFur();
    void applyBubble();
    void historyChanged();

    LookHistory history_;
    std::vector<std::function<void()>> historyListeners_;
    // The item each layer shows, by Look::Layer.
    std::array<int, Look::kLayers> chosen_{};

    std::unordered_map<const ui::Image*, std::string> wornLabels_;
    // Subscriptions to Globals, dropped when the figure goes.
    std::vector<std::function<void()>> unsubscribe_;
};
