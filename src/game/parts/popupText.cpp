#include "parts/popupText.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "classes/Messages.h"
#include "renderers/myTxtInput.h"
#include "ui/Stage.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"
#include "views/Cat.h"
#include "views/ScreenLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr uint32_t kDimmed = 0x99000000;
constexpr uint32_t kInk = 0x5a2d0c;
constexpr float kFieldSize = 22;
const char* const kFontLabels[] = {N_("Playful"), N_("Handwritten"), N_("Bold")};

// The room for the text inside each bubble picture, as shares of its width and height:
// clear of the outline, the tail and the spikes.
struct TextRoom {
    float left, top, right, bottom;
};
constexpr TextRoom kTextRooms[] = {
    {0.15f, 0.13f, 0.85f, 0.64f}, // round speech bubble
    {0.15f, 0.12f, 0.85f, 0.62f}, // cloud
    {0.08f, 0.08f, 0.92f, 0.68f}, // rounded box
    {0.27f, 0.24f, 0.77f, 0.62f}, // burst
};

template <class T, class F> std::function<void()> follow(ui::Observable<T>& field, F fn) {
    auto handle = field.subscribe([fn](const T&) { fn(); });
    return [&field, handle] { field.unsubscribe(handle); };
}

void setChecked(ui::Image* box, bool on) {
    const char* name = on ? "check_box_on" : "check_box_off";
    box->setBitmap(Images::picture(name), name);
}

ui::BitmapPtr plainColour(uint32_t argb) {
    return std::make_shared<ui::Bitmap>(1, 1, ui::Bitmap::Kind::Transparent, argb);
}

} // namespace

popupText::popupText(Cat& cat, GameContext& context, float width, float height)
    : ui::Group("popupText"), cat_(cat), context_(context) {
    setSize(width, height);
    setVisible(false);
    const float s = ScreenLayout::uiScale(width, height);

    auto* backdrop = add<ui::Image>("backdrop", plainColour(kDimmed));
    backdrop->setSize(width, height);
    backdrop->setHitWhereEmpty(true);

    // Everything is laid out on the 720 x 440 backing picture and grows with it on a larger
    // screen.
    panelBg = add<ui::Image>("textPanelBg", Images::picture("textPanelBg"), "textPanelBg");
    panelBg->setSmoothing(true);
    panelBg->setScale(s);
    const float pw = panelBg->width() * s, ph = panelBg->height() * s;
    panelBg->setPosition(std::round((width - pw) / 2), std::round((height - ph) / 2));
    content = add<ui::Group>("content");
    content->setScale(s);
    content->setPosition(panelBg->x(), panelBg->y());

    // The field: a white box with a thin border, the text area on it without a skin of its
    // own, showing the text in the bubble's font and colour.
    auto* border = content->add<ui::Image>("fieldBorder", plainColour(0xff5a2d0c));
    border->setPosition(34, 34);
    border->setSize(384, 143);
    auto* field = content->add<ui::Image>("fieldBg", plainColour(0xffffffff));
    field->setPosition(36, 36);
    field->setSize(380, 139);
    txtField = content->add<ui::TextArea>("txtField");
    txtField->setPosition(42, 40);
    txtField->setSize(368, 131);
    txtField->setSkin(std::make_unique<myTxtInput>());
    txtField->setMaxChars(120);
    txtField->setFontSize(kFieldSize);
    txtField->on_focus_in = [this] {
        if (txtField->text() == placeholder()) txtField->setText("");
    };
    txtField->on_focus_out = [this] {
        if (txtField->text().empty()) txtField->setText(placeholder());
    };

    spectrum =
        content->add<ui::Image>("spectrum", Images::picture("spectrumChart"), "spectrumChart");
    spectrum->setPosition(438, 36);

    for (int k = 0; k < 3; ++k) {
        auto* row = content->add<ui::Group>("fontRow" + std::to_string(k + 1));
        row->setPosition(36, 200 + 48.f * float(k));
        row->setHitWhereEmpty(true);
        row->setSize(200, 40);
        chk[size_t(k)] = row->add<ui::Image>("chk" + std::to_string(k + 1));
        chk[size_t(k)]->setPosition(0, 5);
        auto* label = row->add<ui::Label>("lblFont" + std::to_string(k + 1), tr(kFontLabels[k]));
        label->setStyleName(kFonts[size_t(k)].style);
        label->setFontSize(24);
        label->setColor(kInk);
        label->setPosition(40, 6);
        // The whole name takes the touch, however long it is in the player's language.
        row->setSize(std::max(row->width(), label->x() + label->width()),
                     std::max(row->height(), label->y() + label->height()));
        row->on_click = [this, k](ui::PointerEvent&) { chooseFont(k + 1); };
    }

    for (int k = 0; k < 4; ++k) {
        auto* area = content->add<ui::Group>("bubbleArea" + std::to_string(k + 1));
        area->setPosition(250 + 112.f * float(k), 190);
        area->setSize(104, 120);
        area->setHitWhereEmpty(true);
        chkB[size_t(k)] = area->add<ui::Image>("chkB" + std::to_string(k + 1));
        chkB[size_t(k)]->setPosition(37, 88);
        auto& picture = imgBubbles[size_t(k)];
        auto* thumb = area->add<ui::Image>("bubbleThumb" + std::to_string(k + 1), picture.bitmap,
                                           picture.region);
        thumb->setSmoothing(true);
        const float fit = std::min(100.f / std::max(1.0f, picture.bitmap->logicalWidth()),
                                   84.f / std::max(1.0f, picture.bitmap->logicalHeight()));
        thumb->setScale(fit);
        thumb->setPosition(std::round((104 - picture.bitmap->logicalWidth() * fit) / 2), 0);
        bubbleThumbs[size_t(k)] = thumb;
        area->on_click = [this, k](ui::PointerEvent&) { chooseBubble(k + 1); };
    }

    btnCancel = content->add<ui::PressableImage>("btnCancel", imgCancel.bitmap, "imgCancel");
    btnCancel->setPosition(436, 350);
    btnCancel->on_click = [this](ui::PointerEvent&) { btnCancel_Click(); };
    btnDone = content->add<ui::PressableImage>("btnDone", imgDone.bitmap, "imgDone");
    btnDone->setPosition(566, 350);
    btnDone->on_click = [this](ui::PointerEvent&) { btnDone_Click(); };

    // The field previews the bubble's look; the cat's text is wrapped anew whenever its look
    // or its bubble changes.
    auto applyLook = [this] {
        txtField->setStyleName(Globals::DSPTEXT_STYLE);
        txtField->setColor(Globals::DSPTEXT_COLOR);
        fitTextInBubble();
    };
    unsubscribe_.push_back(follow(Globals::DSPTEXT_STYLE, applyLook));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_COLOR, applyLook));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_FONTSIZE, applyLook));
    unsubscribe_.push_back(follow(Globals::DSPTEXT_BUBBLE, applyLook));

    init();
    applyLook();
}

popupText::~popupText() {
    for (auto& drop : unsubscribe_)
        drop();
}

void popupText::init() {
    txtField->setText(Globals::DSPTEXT_TEXT);
    check(chk, 1);
    Globals::DSPTEXT_STYLE = kFonts[0].style;
    Globals::DSPTEXT_FONTSIZE = kFonts[0].size;
    checkBubble(1);
    Globals::DSPTEXT_BUBBLE = kBubbles[0].region;
    // The first place of the bubble, a little higher than choosing bubble 1 puts it.
    cat_.bubble->setPosition(kBubbles[0].x, 22);
    fitTextInBubble();
    takeChartCopy();
    if (!listening_) {
        listening_ = true;
        // A finger sends no move before it touches, so the press reads the chart under it
        // and chooses that colour, and so does every move of a press that began on the
        // chart. A mouse moving over the chart without a press only reads it; its click
        // chooses.
        spectrum->on_pointer_down = [this](ui::PointerEvent& e) {
            spectrumMove(e.local);
            spectrumClick();
        };
        spectrum->on_pointer_move = [this](ui::PointerEvent& e) {
            spectrumMove(e.local);
            const ui::Stage* s = stage();
            if (s && s->pointerIsDown() && s->pressedView() == spectrum) spectrumClick();
        };
        // A finger may come up away from its last move: the click takes the colour there.
        spectrum->on_pointer_up = [this](ui::PointerEvent& e) { spectrumMove(e.local); };
        spectrum->on_click = [this](ui::PointerEvent&) { spectrumClick(); };
    }
}

void popupText::takeChartCopy() {
    const int w = int(spectrum->width()), h = int(spectrum->height());
    const ui::Transform own{0, 0, spectrum->scaleX(), spectrum->scaleY()};
    // One pixel per logical unit: the finger reads the colour under it by whole units.
    chartCopy_ = context_.stage.snapshot(context_.renderer, *spectrum, w, h,
                                         ui::Bitmap::Kind::Opaque, own, 1);
}

std::string popupText::hexOf(uint32_t rgb) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, rgb, 16);
    (void)ec;
    return "0x" + std::string(digits, end);
}

void popupText::spectrumMove(ui::Point local) {
    // Whole pixels, cut toward zero; a point off the copy reads as black.
    const int x = int(std::trunc(local.x)), y = int(std::trunc(local.y));
    uint32_t rgb = 0;
    if (chartCopy_ && x >= 0 && y >= 0 && x < chartCopy_->width() && y < chartCopy_->height())
        rgb = chartCopy_->getPixel32(x, y) & 0xffffff;
    hexColor_ = hexOf(rgb);
}

void popupText::spectrumClick() {
    uint32_t rgb = 0;
    if (hexColor_)
        std::from_chars(hexColor_->data() + 2, hexColor_->data() + hexColor_->size(), rgb, 16);
    Globals::DSPTEXT_COLOR = rgb;
}

void popupText::check(std::array<ui::Image*, 3>& boxes, int k) {
    for (size_t i = 0; i < boxes.size(); ++i)
        setChecked(boxes[i], int(i) + 1 == k);
}

void popupText::checkBubble(int k) {
    for (size_t i = 0; i < chkB.size(); ++i)
        setChecked(chkB[i], int(i) + 1 == k);
}

void popupText::chooseFont(int k) {
    if (k < 1 || k > int(kFonts.size())) return;
    Globals::playEffect(Globals::SND_SELECT);
    check(chk, k);
    Globals::DSPTEXT_STYLE = kFonts[size_t(k - 1)].style;
    Globals::DSPTEXT_FONTSIZE = kFonts[size_t(k - 1)].size;
}

void popupText::chooseBubble(int k) {
    if (k < 1 || k > int(kBubbles.size())) return;
    Globals::playEffect(Globals::SND_SELECT);
    checkBubble(k);
    const auto& choice = kBubbles[size_t(k - 1)];
    cat_.bubble->setPosition(choice.x, choice.y);
    Globals::DSPTEXT_BUBBLE = choice.region;
}

void popupText::btnCancel_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void popupText::btnDone_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    const std::string text = txtField->text();
    cat_.txt->setText(text);
    Globals::DSPTEXT_TEXT = text;
    fitTextInBubble();
    if (text != placeholder()) {
        cat_.displayText->setVisible(true);
        cat_.displayText->setX(cat_.catHolder->width() / 4);
    }
    setVisible(false);
}

void popupText::fitTextInBubble() {
    ui::Image& bubble = *cat_.bubble;
    ui::Label& txt = *cat_.txt;
    int shape = 0;
    if (const auto& region = Globals::DSPTEXT_BUBBLE.get()) {
        for (size_t i = 0; i < kBubbles.size(); ++i)
            if (*region == kBubbles[i].region) shape = int(i);
    }
    const TextRoom& room = kTextRooms[shape];
    const float bw = bubble.width(), bh = bubble.height();
    const float left = bubble.x() + bw * room.left, top = bubble.y() + bh * room.top;
    const float w = bw * (room.right - room.left), h = bh * (room.bottom - room.top);
    txt.setTextAlign(ui::TextAlign::Center);
    txt.setWidth(std::max(1.f, w));
    float lineHeight = float(Globals::DSPTEXT_FONTSIZE.get()) * 1.2f;
    if (auto* engine = ui::TextStyles::engine())
        lineHeight = engine->lineHeight(ui::TextStyles::resolve(txt.styleName()), txt.fontSize());
    const int lines = std::max(1, int(h / std::max(1.f, lineHeight)));
    txt.setMaxLines(lines);
    const float used =
        float(std::min<size_t>(txt.layoutLines().lines.size(), size_t(lines))) * lineHeight;
    txt.setPosition(std::round(left), std::round(top + std::max(0.f, (h - used) / 2)));
}

void popupText::onAddedToStage() {
    imgCancel.fill();
    imgDone.fill();
    for (auto& picture : imgBubbles)
        picture.fill();
}

std::string popupText::placeholder() {
    return tr(kPlaceholder);
}
