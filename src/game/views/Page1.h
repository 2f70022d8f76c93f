#pragma once

#include "services/service_cat.h"
#include "services/service_chests.h"
#include "services/service_ears.h"
#include "services/service_eyes.h"
#include "services/service_mouths.h"
#include "services/service_tails.h"
#include "views/CategoryScreen.h"

// The features screen, page 1: fur colour, ears, mouth, eyes, chest pattern and tail, each
// from its own category panel.
class Page1 : public CategoryScreen {
  public:
    Page1(MainView& main, GameContext& context, float width, float height);

    void btnPnlCat_Click() { categoryButton_Click(0); }
    void btnPnlEars_Click() { categoryButton_Click(1); }
    void btnPnlMouths_Click() { categoryButton_Click(2); }
    void btnPnlEyes_Click() { categoryButton_Click(3); }
    void btnPnlChests_Click() { categoryButton_Click(4); }
    void btnPnlTails_Click() { categoryButton_Click(5); }
    void btnPrevious_Click();
    void btnNext_Click();

  protected:
    void applyEntry(const PanelEntry& entry) override;
    void drawChoice(Look& look, std::size_t i, std::mt19937& random) const override;
};
