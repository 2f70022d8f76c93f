#pragma once

#include "services/service_backgrounds.h"
#include "services/service_collars.h"
#include "services/service_hats.h"
#include "services/service_shoes.h"
#include "services/service_sunglasses.h"
#include "services/service_tattoos.h"
#include "views/Cat.h"
#include "views/CategoryScreen.h"

// The accessories screen, page 2: hat, tattoo, collar, sunglasses, shoes and background,
// each from its own category panel.
class Page2 : public CategoryScreen {
  public:
    // Where a tattoo and sunglasses chosen from the panel sit against their catalogue
    // position, and how much narrower than its picture the tattoo is drawn.
    static constexpr float kTattooDx = Cat::kTattooDx, kTattooDy = Cat::kTattooDy,
                           kTattooNarrowing = Cat::kTattooNarrowing;
    static constexpr float kSunglassesDx = Cat::kSunglassesDx, kSunglassesDy = Cat::kSunglassesDy;

    Page2(MainView& main, GameContext& context, float width, float height);

    void btnPnlHats_Click() { categoryButton_Click(0); }
    void btnPnlTattoos_Click() { categoryButton_Click(1); }
    void btnPnlCollars_Click() { categoryButton_Click(2); }
    void btnPnlSunglasses_Click() { categoryButton_Click(3); }
    void btnPnlShoes_Click() { categoryButton_Click(4); }
    void btnPnlBackgrounds_Click() { categoryButton_Click(5); }
    void btnPrevious_Click();
    void btnNext_Click();

  protected:
    void applyEntry(const PanelEntry& entry) override;
    void drawChoice(Look& look, std::size_t i, std::mt19937& random) const override;
};
