#pragma once

#include "classes/Look.h"
#include "parts/ConfirmationPopup.h"
#include "services/PanelService.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Lifetime.h"
#include "ui/List.h"
#include "ui/PressableImage.h"
#include "ui/Scheduler.h"
#include "views/ArrowScreen.h"
#include "views/RegionPicture.h"
#include "views/ScrollFades.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

struct GameContext;

// What the two dressing screens share: six category buttons in a column at the left, each
// showing its on or its off picture, and the category panel beside them with the list of the
// open category. At most one button is on, and the panel shows exactly while one is. A press
// on the open category closes the panel; a press on another switches the panel to it.
class CategoryScreen : public ArrowScreen {
  public:
    // One category button: its control name, the regions of its two pictures and the names
    // of those pictures, and the provider of its list.
    struct Category {
        std::string button;
        std::string onRegion, onPicture;
        std::string offRegion, offPicture;
        std::unique_ptr<PanelService> provider;
    };

    // A locked category keeps its choice when the player asks for a surprise.
    enum class Lock { Open, Locked };
    // How long a press on a category button is held to lock or unlock it.
    static constexpr double kLongPressMs = 600;

    struct CategoryButton {
        ui::PressableImage* button = nullptr;
        RegionPicture on;
        std::string onName;
        RegionPicture off;
        std::string offName;
        std::unique_ptr<PanelService> provider;
        Lock lock = Lock::Open;
        // The small padlock over the button's corner, shown while it is locked.
        ui::Image* padlock = nullptr;
        bool isOn() const;
    };

    // The reset button's request: the start-over sound, then the question.
    void resetCat();
    // Closes the panel and turns every button off; the list stays as it was until the next
    // opening replaces it.
    void resetPanel();
    // A press of category button i (0 at the top).
    void categoryButton_Click(std::size_t i);
    // A press on the list: the selected entry, if any, is applied to the cat.
    void pnlList_Click();

    // The history's two buttons: each shows dimmed and takes no press while there is no step
    // for it.
    void btnUndo_Click();
    void btnRedo_Click();
    // Ctrl+Z and its partners: the same as the buttons, while they are on screen and no
    // question covers them.
    void historyKey(bool again);
    // Shows the history's state on the two buttons.
    void showHistory();
    // A new look for the screen's six categories from the game's random source, different
    // from the one the cat shows; locked categories keep theirs. One press is one step.
    void btnSurprise_Click();
    // Locks category i, or unlocks it; what a long press on its button does.
    void toggleLock(std::size_t i);

    std::vector<CategoryButton> buttons;
    ui::PressableImage* btnUndo = nullptr;
    ui::PressableImage* btnRedo = nullptr;
    RegionPicture imgUndo{"btnUndo"};
    RegionPicture imgRedo{"btnRedo"};
    ui::PressableImage* btnSurprise = nullptr;
    RegionPicture imgSurprise{"btnSurprise"};
    RegionPicture imgLock{"imgLock"};
    ui::Group* categoryPanel = nullptr;
    RegionPicture imgCategoryPanel{"categoryPanel"};
    ui::List* pnlList = nullptr;
    // The faded edges of the list where more entries hide above or below.
    std::unique_ptr<ScrollFades> listFades;
    PanelList pnlData;
    ConfirmationPopup* resetCatMessage = nullptr;

  protected:
    CategoryScreen(std::string id, MainView& main, GameContext& context, float width, float height,
                   std::vector<Category> categories);

    // Puts the pop-up over the screen; called once by the screen's own constructor.
    void setResetMessage(std::unique_ptr<ConfirmationPopup> message);
    // What choosing an entry does, by the entry's group; the screen knows its own groups.
    virtual void applyEntry(const PanelEntry& entry) = 0;
    // Draws a random choice for category i into look, from random.
    virtual void drawChoice(Look& look, std::size_t i, std::mt19937& random) const = 0;
    // A whole number from 0 to n - 1, evenly, from random.
    static int pick(std::mt19937& random, std::size_t n);
    void onAddedToStage() override;

  private:
    void showList(PanelList list);
    void pressCategory(std::size_t i);

    ui::Scheduler& scheduler_;
    // The pending lock of the button held down, and whether the press that is ending locked
    // or unlocked, so its release opens no panel.
    ui::DelayHandle longPress_;
    bool longPressed_ = false;
    // A press held while the screen goes locks nothing. Last, so that it ends first.
    ui::Lifetime lifetime_;
};
