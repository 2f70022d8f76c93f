#pragma once

#include "classes/Messages.h"
#include "ui/Bitmap.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/PressableImage.h"
#include "ui/TextArea.h"
#include "views/RegionPicture.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Cat;
struct GameContext;

// The editor of the cat's speech bubble: the text, its font (three choices), its colour
// (picked from a chart) and the bubble's shape (four choices). Font, colour and shape take
// effect on the cat at once; the text when the player presses Done. The editor is made once
// with the finish screen and keeps its choices while hidden.
class popupText : public ui::Group {
  public:
    static constexpr const char* kPlaceholder = N_("[type here...]");
    // The placeholder as the player sees it, in the game's language: left as it is, it
    // hides the bubble in every language.
    static std::string placeholder();

    struct FontChoice {
        const char* style;
        double size;
    };
    static constexpr std::array<FontChoice, 3> kFonts = {
        {{"duzuvFont", 18}, {"tektonProFont", 16}, {"ravieFont", 14}}};
    struct BubbleChoice {
        const char* region;
        float x, y; // where the bubble picture sits inside the cat's text group
    };
    static constexpr std::array<BubbleChoice, 4> kBubbles = {
        {{"bubble1", 285, 30}, {"bubble2", 275, 22}, {"bubble3", 275, 22}, {"bubble4", 245, 7}}};

    popupText(Cat& cat, GameContext& context, float width, float height);
    ~popupText() override;

    // The editor's defaults: the field shows the bubble's text, the first font and the first
    // bubble are chosen, and the chart copy is taken anew.
    void init();
    // Font row k and bubble area k, from 1.
    void chooseFont(int k);
    void chooseBubble(int k);
    void btnCancel_Click();
    void btnDone_Click();

    // The colour under a point of the chart, as "0x" and lower-case hexadecimal digits.
    void spectrumMove(ui::Point local);
    void spectrumClick();
    static std::string hexOf(uint32_t rgb);
    const std::optional<std::string>& hexColor() const { return hexColor_; }
    const ui::BitmapPtr& chartCopy() const { return chartCopy_; }

    ui::Image* panelBg = nullptr;
    ui::Group* content = nullptr;
    ui::TextArea* txtField = nullptr;
    ui::Image* spectrum = nullptr;
    std::array<ui::Group*, 3> fontRows{};
    std::array<ui::Image*, 3> chk{}; // chk1 .. chk3
    std::array<ui::Group*, 4> bubbleAreas{};
    std::array<ui::Image*, 4> chkB{}; // chkB1 .. chkB4
    std::array<ui::Image*, 4> bubbleThumbs{};
    ui::PressableImage* btnCancel = nullptr;
    ui::PressableImage* btnDone = nullptr;

    RegionPicture imgCancel{"btnCancel"};
    RegionPicture imgDone{"btnDone"};
    std::array<RegionPicture, 4> imgBubbles{RegionPicture{"bubble1"}, RegionPicture{"bubble2"},
                                            RegionPicture{"bubble3"}, RegionPicture{"bubble4"}};

  protected:
    void onAddedToStage() override;

  private:
    void check(std::array<ui::Image*, 3>& boxes, int k);
    void checkBubble(int k);
    void takeChartCopy();
    // Wraps the cat's text inside the text room of the bubble it shows.
    void fitTextInBubble();

    Cat& cat_;
    GameContext& context_;
    std::optional<std::string> hexColor_;
    ui::BitmapPtr chartCopy_;
    bool listening_ = false;
    std::vector<std::function<void()>> unsubscribe_;
};
