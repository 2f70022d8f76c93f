/*
 * Runs the more-games page: it loads an XML feed, lays its games out as pages of tiles and lets
 * the player leaf through them and open a game's link behind the parental gate. Being put on the
 * stage starts an opening: initComponent clears the previous one and requests the feed, feedRead
 * checks it, parseXML makes the tiles, and buildPagesNear fetches icons for the pages close to the
 * one in view. An opening number, generation_, is carried by each reply and decode, so that late
 * results of an earlier opening are dropped. The arrows then move the scroll position, title,
 * background and dots together. MoreGamesSlot, at the end, owns the page while it is off the view
 * tree and passes it back and forth.
 */
#include "MoreToviGames.h"

#include "GameContext.h"
#include "classes/Images.h"
#include "parts/popupParentalGate.h"
#include "platform/BackgroundWork.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "ui/BusyIndicator.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Scroller.h"
#include "ui/Stage.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"
#include "views/ScreenLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

namespace {

// Where the tiles of a page lie, from the page's origin.
constexpr float kTileMargin = 14;
// The steps run from one tile's left or top edge to the next: the fourth column starts at 14 + 3 *
// 129 = 401 from the page's left edge.
constexpr float kColumnStep = 129;
constexpr float kRowStep = 150;
constexpr int kColumns = 4;
// Must stay a multiple of kColumns: parseXML starts a new page without resetting the column
// itself, and relies on a new row beginning at the same tile.
constexpr int kTilesPerPage = 8;

constexpr float kTitleHeight = 44;
constexpr float kTitleGap = 6;
constexpr float kDotsGap = 14;
constexpr float kDotSize = 7;
constexpr float kDotStep = 15;
constexpr float kArrowSize = 52;
constexpr float kArrowGap = 18;
constexpr float kCloseSize = 40;
constexpr float kCloseMargin = 12;
constexpr float kLoaderSize = 40;
// The retry button sits under the three lines of the error text.
constexpr float kRetrySize = 48;
constexpr float kRetryGap = 64;

constexpr double kScrollMs = 450;
// Out and in together take 440 ms, a little less than the 450 ms slide during which the arrows are
// ignored, so a title change is normally over before the next one can start.
constexpr double kTitleOutMs = 180;
constexpr double kTitleInMs = 260;
constexpr double kDotFadeMs = 300;
constexpr double kBackgroundFadeMs = 600;
constexpr float kDimDot = 0.3f;

// The feed and an icon fail like a lost connection when they are too big or too slow: a
// feed of tens of thousands of games fits in 8 MB, an icon in 2 MB.
platform::HttpOptions requestCaps(std::size_t maxBytes) {
    // One set of limits for both kinds of request, differing just in size: 8 seconds to connect,
    // 20 seconds for the whole transfer and at most three redirects.
    platform::HttpOptions o;
    o.connectTimeoutMs = 8000;
    o.totalTimeoutMs = 20000;
    o.maxBytes = maxBytes;
    o.maxRedirects = 3;
    return o;
}

// The feed is read three levels deep (Language, Group, Game); a feed with more elements
// than a phone should hold is refused.
constexpr platform::XmlLimits kFeedLimits{3, 400'000};

const std::string* attr(const platform::XmlElement& e, std::string_view name) { return e.attribute(name); }

// A missing attribute and an empty one both come out as an empty string, so callers need no null
// test.
std::string attrOr(const platform::XmlElement& e, std::string_view name) {
    const std::string* v = e.attribute(name);
    return v ? *v : std::string();
}

// A Title attribute, cut to the page's cap on a character boundary.
std::string titleOf(const platform::XmlElement& e) {
    std::string title = attrOr(e, "Title");
    title.resize(ui::utf8::offsetOf(title, MoreToviGames::kTitleChars));
    return title;
}

// The code must match exactly, letter case included; a Language block without a Locale never
// matches.
bool isLanguage(const platform::XmlElement& e, const std::string& code) {
    if (e.name != "Language") return false;
    const std::string* locale = attr(e, "Locale");
    return locale && *locale == code;
}

// The store's own address scheme on the phones, which opens the game's page in the store
// application; a desktop has none.
#if defined(__ANDROID__)
constexpr std::array<std::string_view, 1> kStoreSchemes{"market"};
#elif defined(__APPLE__)
constexpr std::array<std::string_view, 2> kStoreSchemes{"itms-apps", "itms-appss"};
#else
constexpr std::array<std::string_view, 0> kStoreSchemes{};
#endif

// The part before the first colon in lower case, as schemes are compared without regard to case:
// "HTTPS" becomes "https". A text without a colon gives an empty string. The cast to unsigned char
// is needed because tolower is undefined for negative values, which a plain char above 127 can
// have.
std::string lowerScheme(const std::string& link) {
    const auto colon = link.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = link.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace

// Builds the views and animations once, without pictures and without any request; those wait for
// the first opening. The order in which children are added is their order from back to front. The
// system, the network client, the codec and the worker may each be null, and the code that uses
// them tests for that.
MoreToviGames::MoreToviGames(GameContext& context)
    : ui::Group("moreGamesPage"), feedOptions(requestCaps(8u << 20)), iconOptions(requestCaps(2u << 20)),
      iconLimits(iconDecodeLimits()), xml_path(context.settings.xmlPath), anim(*context.scheduler),
      fadeIn(*context.scheduler), fadeOut(*context.scheduler), fadeInCircle(*context.scheduler),
      imgFade(*context.scheduler), scheduler_(*context.scheduler), http_(context.http), codec_(context.codec),
      background_(context.background), system_(context.system),
      appId_(context.system ? context.system->appId() : context.settings.appId) {
    setSize(float(context.width), float(context.height));
    // The page covers the whole application: a press anywhere on it stays on it.
    setHitWhereEmpty(true);

    // The page's two faces.
    ui::TextStyles::define("lblTxt", "Segoe UI Bold");
    ui::TextStyles::define("lblTitleTxt", "Segoe UI Bold");
    ui::TextStyles::define("lblErrorTxt", "Segoe UI");

    // Added first, so the backgrounds lie beneath everything else; slideBgImage later reorders
    // them among themselves.
    for (std::size_t i = 0; i < bgImg.size(); ++i) {
        bgImg[i] = add<ui::Image>("bgImg" + std::to_string(i + 1));
        bgImg[i]->setSmoothing(true);
    }

    titleTextBox = add<ui::Group>("titleTextBox");
    // The shadow goes in before the title so that it lies behind it; layoutChildren shifts it by
    // two pixels each way.
    titleTextSha = titleTextBox->add<ui::Label>("titleTextSha");
    titleText = titleTextBox->add<ui::Label>("titleText");
    for (auto* l : {titleTextSha, titleText}) {
        l->setStyleName("lblTitleTxt");
        l->setFontSize(28);
        l->setTextAlign(ui::TextAlign::Center);
        l->setMaxLines(1);
    }
    titleTextSha->setColor(0x000000);
    titleTextSha->setAlpha(0.5f);
    titleText->setColor(0xFFFFFF);

    scroller = add<ui::Scroller>("scroller");
    content = scroller->setContent(std::make_unique<ui::Group>("content"));
    grpPages = add<ui::Group>("grpPages");

    btnLeft = add<ui::Image>("btnLeft");
    btnRight = add<ui::Image>("btnRight");
    makeArrow(btnLeft, "Left_ON", "Left_OFF", &MoreToviGames::btnLeft_Clik);
    makeArrow(btnRight, "Right_ON", "Right_OFF", &MoreToviGames::btnRight_Clik);

    btnClose = add<ui::Image>("btnClose");
    btnClose->setSmoothing(true);
    // The handlers read the two brightness members when they run, so they pick up the values that
    // initComponent assigns at each opening.
    btnClose->on_pointer_down = [this](ui::PointerEvent&) { btnClose->setColorTransform(MOUSE_DOWN_BRIGHTNESS); };
    btnClose->on_pointer_up = [this](ui::PointerEvent&) { btnClose->setColorTransform(MOUSE_UP_BRIGHTNESS); };
    btnClose->on_pointer_out = [this](ui::PointerEvent&) { btnClose->setColorTransform(MOUSE_UP_BRIGHTNESS); };
    btnClose->on_click = [this](ui::PointerEvent&) { btnClose_Clik(); };

    // The loading indicator and the error label are not part of the page's layout: they are
    // shown over it while the feed loads or after it failed.
    LoaderBar = add<ui::BusyIndicator>(scheduler_, "LoaderBar", kLoaderSize, 0xFFFFFF);
    lblConnectionError = add<ui::Label>(
        "lblConnectionError", "The games could not be loaded. Please check your connection and try again.");
    lblConnectionError->setStyleName("lblErrorTxt");
    lblConnectionError->setFontSize(20);
    lblConnectionError->setColor(0xFFFFFF);
    lblConnectionError->setTextAlign(ui::TextAlign::Center);
    lblConnectionError->setMaxLines(3);
    btnRetry = add<ui::Image>("btnRetry");
    btnRetry->on_pointer_down = [this](ui::PointerEvent&) { btnRetry->setColorTransform(MOUSE_DOWN_BRIGHTNESS); };
    btnRetry->on_pointer_up = [this](ui::PointerEvent&) { btnRetry->setColorTransform(MOUSE_UP_BRIGHTNESS); };
    btnRetry->on_pointer_out = [this](ui::PointerEvent&) { btnRetry->setColorTransform(MOUSE_UP_BRIGHTNESS); };
    btnRetry->on_click = [this](ui::PointerEvent&) { btnRetry_Clik(); };
    LoaderBar->setVisible(false);
    lblConnectionError->setVisible(false);
    btnRetry->setVisible(false);

    // Over everything else of the page.
    gate = add<popupParentalGate>(float(context.width), float(context.height), context.settings.parentalGate,
                                  popupParentalGate::Sound::Silent);

    anim.ease = powerEasing;
    anim.setDuration(kScrollMs);
    // The two keyframes are placeholders for the start and the end of a slide; scrollContent fills
    // in their values before each run.
    scrPath.setter = [this](float v) { scroller->setHorizontalScrollPosition(v); };
    scrPath.keyframes = {{0, 0}, {kScrollMs, 0}};

    fadeOut.setTarget(titleTextBox);
    fadeOut.alphaFrom = 1;
    fadeOut.alphaTo = 0;
    fadeOut.setDuration(kTitleOutMs);
    // The title change is a chain: when the fade-out ends, changeTxt swaps the text and starts the
    // fade-in.
    fadeOut.on_end = [this] { changeTxt(); };
    fadeIn.setTarget(titleTextBox);
    fadeIn.alphaFrom = 0;
    fadeIn.alphaTo = 1;
    fadeIn.setDuration(kTitleInMs);
    fadeInCircle.alphaFrom = kDimDot;
    fadeInCircle.alphaTo = 1;
    fadeInCircle.setDuration(kDotFadeMs);
    imgFade.alphaFrom = 0;
    imgFade.alphaTo = 1;
    imgFade.setDuration(kBackgroundFadeMs);
    for (auto* f : {&fadeIn, &fadeOut, &fadeInCircle, &imgFade}) f->ease = ui::PowerEase{2, ui::EaseMode::Out};
}

// The reply callbacks hold a plain pointer to this page, so the transfers are cancelled before it
// goes. Work already handed to the worker comes back through lifetime_, which does not call into a
// page that is gone.
MoreToviGames::~MoreToviGames() { cancelRequests(); }

// An icon is shown 114 pixels square, so a picture of a few megapixels is already far more
// than it can show; anything larger is refused from its header.
platform::DecodeLimits MoreToviGames::iconDecodeLimits() { return {2048, 2048, 4'000'000}; }

// Gives an arrow its lit and unlit pictures and its action. The names are kept as bare pointers
// inside the handlers, so they must outlive the arrow, as the string literals passed by the
// constructor do.
void MoreToviGames::makeArrow(ui::Image* arrow, const char* on, const char* off,
                              void (MoreToviGames::*action)()) {
    arrow->setSmoothing(true);
    const auto show = [arrow](const char* name) {
        return [arrow, name](ui::PointerEvent&) {
            // Move events come in quick succession, so the bitmap is set only when the picture
            // really changes.
            if (arrow->sourceName() != name) arrow->setBitmap(Images::picture(name), name);
        };
    };
    arrow->on_pointer_move = show(on);
    arrow->on_pointer_down = show(on);
    arrow->on_pointer_up = show(off);
    arrow->on_pointer_out = show(off);
    arrow->on_click = [this, action](ui::PointerEvent&) { (this->*action)(); };
}

// The pictures are taken at the first opening rather than at start-up, when they may still
// be decoding behind the splash; the layout follows their sizes.
void MoreToviGames::loadPictures() {
    // Later openings keep the pictures and the layout of the first one; initComponent resets just
    // what an opening can change.
    if (picturesLoaded_) return;
    picturesLoaded_ = true;
    // One name for each background, in the order of bgImg; the loop below uses the same index for
    // both, so the two must have the same length.
    static constexpr const char* kBackgrounds[] = {"bg1", "bg2", "bg3", "bg4", "bg5"};
    for (std::size_t i = 0; i < bgImg.size(); ++i) bgImg[i]->setBitmap(Images::picture(kBackgrounds[i]), kBackgrounds[i]);
    btnLeft->setBitmap(Images::picture("Left_OFF"), "Left_OFF");
    btnRight->setBitmap(Images::picture("Right_OFF"), "Right_OFF");
    btnClose->setBitmap(Images::picture("btnX"), "btnX");
    // The round arrow of the game's own reset button reads as "again" without a word.
    btnRetry->setBitmap(Images::copy("btnReset"), "btnReset");
    layoutChildren();
}

// The title, the viewport and the dots stacked in the middle of the screen, the arrows at
// the sides of the viewport, the close button in the top right corner. The backgrounds
// cover the whole screen, cropped where their proportions differ from it.
void MoreToviGames::layoutChildren() {
    const float w = width(), h = height();
    for (auto* bg : bgImg) {
        const auto& picture = bg->bitmap();
        const float pw = picture && picture->logicalWidth() > 0 ? picture->logicalWidth() : w;
        const float ph = picture && picture->logicalHeight() > 0 ? picture->logicalHeight() : h;
        // The larger of the two ratios covers the screen in both directions. On a screen of 800 by
        // 480, a picture of 1000 by 500 gives max(0.8, 0.96) = 0.96, so it is drawn 960 by 480 at
        // x = -80, cut equally left and right. Without a picture the screen's own size stands in,
        // which makes the scale 1.
        const float scale = std::max(w / pw, h / ph);
        bg->setSize(pw * scale, ph * scale);
        bg->setPosition(std::floor((w - pw * scale) / 2), std::floor((h - ph * scale) / 2));
    }

    const float block = kTitleHeight + kTitleGap + kViewportHeight + kDotsGap + kDotSize;
    // On a screen lower than the whole block the title stays at the top edge and the overflow goes
    // off at the bottom.
    const float top = std::max(0.f, std::floor((h - block) / 2));
    const float left = std::floor((w - kPageStep) / 2);
    const float viewportY = top + kTitleHeight + kTitleGap;

    titleTextBox->setPosition(0, top);
    titleText->setWidth(w);
    titleTextSha->setWidth(w);
    titleText->setPosition(0, 0);
    titleTextSha->setPosition(2, 2);

    scroller->setPosition(left, viewportY);
    scroller->setSize(kPageStep, kViewportHeight);
    // No width until parseXML knows the number of pages.
    content->setSize(0, kViewportHeight);
    grpPages->setPosition(left, viewportY + kViewportHeight + kDotsGap);

    const float arrowY = viewportY + (kViewportHeight - kArrowSize) / 2;
    btnLeft->setPosition(left - kArrowGap - kArrowSize, arrowY);
    btnRight->setPosition(left + kPageStep + kArrowGap, arrowY);
    for (auto* a : {btnLeft, btnRight}) a->setSize(kArrowSize, kArrowSize);
    ScreenLayout::placeButton(*btnClose, w - kCloseSize - kCloseMargin, kCloseMargin);

    LoaderBar->setPosition(std::floor((w - kLoaderSize) / 2), viewportY + (kViewportHeight - kLoaderSize) / 2);
    // Leaves at least 40 pixels free on either side of the text, and never makes it wider than the
    // viewport. The width is set first because the next line centres the label by it.
    lblConnectionError->setWidth(std::min(w - 80, kPageStep));
    lblConnectionError->setPosition(std::floor((w - lblConnectionError->width()) / 2), viewportY + kViewportHeight / 2 - 30);
    btnRetry->setSize(kRetrySize, kRetrySize);
    btnRetry->setPosition(std::floor((w - kRetrySize) / 2), viewportY + kViewportHeight / 2 + kRetryGap);
}

// The page starts afresh each time it is put on the stage, so closing and reopening it loads the
// feed again.
void MoreToviGames::onAddedToStage() { initComponent(); }

void MoreToviGames::showLoaderBar(bool shown) { LoaderBar->setVisible(shown); }
void MoreToviGames::showConnectionError(bool shown) {
    lblConnectionError->setVisible(shown);
    btnRetry->setVisible(shown);
}

// Stops what is still being transferred, feed and icons alike. Parsing and decoding on the worker
// are not stopped here; their results are turned away by the generation_ test.
void MoreToviGames::cancelRequests() {
    if (http_) {
        for (auto id : requests_) http_->cancel(id);
    }
    requests_.clear();
    iconRequests_.clear();
}

// Brings the page back to its empty first state and asks for the feed. It serves both an opening
// and the retry button, so whatever an opening changes has to be reset here.
void MoreToviGames::initComponent() {
    loadPictures();
    // A reply or decode of an earlier opening is no longer wanted, nor a link it asked about.
    gate->dismiss();
    // The number goes up before anything is torn down, so results still on their way already count
    // as old.
    ++generation_;
    cancelRequests();
    for (ui::Animation* a : std::initializer_list<ui::Animation*>{&anim, &fadeIn, &fadeOut, &fadeInCircle, &imgFade})
        a->stop();
    // A fade of the title stopped halfway would otherwise leave it partly transparent.
    titleTextBox->setAlpha(1);

    LANGUAGE = system_ ? system_->language() : std::string("en");
    showConnectionError(false);

    // The dots and tiles are owned by their groups, and dots_ and tiles_ merely point at them, so
    // view and list are emptied together. The page index and the set of built pages refer to
    // positions in tiles_ and must go with it.
    grpPages->removeAllChildren();
    dots_.clear();
    content->removeAllChildren();
    tiles_.clear();
    pageFirstTile_.clear();
    builtPages_.clear();
    content->setSize(0, kViewportHeight);
    scroller->setHorizontalScrollPosition(0);

    bgImg[0]->setAlpha(1);
    for (std::size_t i = 1; i < bgImg.size(); ++i) bgImg[i]->setAlpha(0);

    setTitleAtOnce({});
    pendingTitle_.clear();

    totalPages = 0;
    pageDisp = 1;
    bgsArr = std::vector<int>{};
    currBG = 1;

    MOUSE_DOWN_BRIGHTNESS = ui::ColorTransform::brightness(-0.3f);
    MOUSE_UP_BRIGHTNESS = ui::ColorTransform::brightness(0);

    // Holds the arrows still until parseXML has finished. It is not cleared by connectionFail, so
    // after a failed load they stay inactive until a later attempt succeeds.
    LOADING = true;
    showLoaderBar(true);
    xmlData.reset();

    if (!http_) {
        connectionFail("no network client");
        return;
    }
    const uint64_t opening = generation_;
    // The callback is made before get() returns the request's id, so the two share a cell: it is
    // filled on return and read when the reply arrives.
    auto id = std::make_shared<platform::HttpClient::RequestId>(0);
    *id = http_->get(
        xml_path,
        [this, opening, id](const platform::HttpResponse& reply) {
            requests_.erase(*id);
            if (opening != generation_) return;
            if (!reply.ok) {
                // The client's own error text is preferred; an empty one means that there is just
                // the status to report.
                connectionFail(!reply.error.empty() ? reply.error
                                                    : "HTTP status " + std::to_string(reply.status));
                return;
            }
            // A long feed takes a while to read: that happens on the worker, so no frame
            // waits for it.
            auto read = [body = reply.body] { return platform::parseXml(body, kFeedLimits); };
            // Two tests protect this step: lifetime_ covers a page destroyed during parsing, the
            // opening number a page that was reopened meanwhile. The parsing itself takes its own
            // copy of the reply and uses nothing of the page.
            auto readDone = lifetime_.guard([this, opening](platform::XmlResult parsed) {
                if (opening != generation_) return;
                feedRead(std::move(parsed));
            });
            if (background_)
                background_->run(std::move(read), std::move(readDone));
            else
                readDone(read());
        },
        feedOptions);
    requests_.insert(*id);
}

void MoreToviGames::feedRead(platform::XmlResult parsed) {
    // A reply that is not the feed's XML counts as a failed load: text that is not XML, and
    // XML of another kind, such as the HTML page of a proxy or of a server in trouble. The
    // feed's root may have any name, but it holds the Language blocks.
    const auto isLanguageBlock = [](const platform::XmlElement& e) { return e.name == "Language"; };
    if (!parsed.root || std::none_of(parsed.root->children.begin(), parsed.root->children.end(), isLanguageBlock)) {
        connectionFail(!parsed.root ? "not XML: " + parsed.error : "not a games feed (no Language block)");
        return;
    }
    // The page keeps the parsed tree, because chosenLanguage and chosenGroup return pointers into
    // it and the titles of later pages are looked up there.
    xmlData = std::move(parsed.root);
    parseXML();
    // After parseXML, since it needs the dots made there.
    checkPageDisplay();
}

void MoreToviGames::connectionFail(const std::string& why) {
    platform::log::warn(platform::log::Category::Network,
                        "the more-games feed " + xml_path + " did not load: " + why);
    showLoaderBar(false);
    showConnectionError(true);
}

// Title and shadow are two labels with one text and must change together.
void MoreToviGames::setTitleAtOnce(const std::string& text) {
    titleTextSha->setText(text);
    titleText->setText(text);
}

// The first block whose Locale fits LANGUAGE is taken. Null means that no feed is loaded or that
// no block fits, and callers must test for it.
const platform::XmlElement* MoreToviGames::chosenLanguage() const {
    if (!xmlData) return nullptr;
    for (const auto& language : xmlData->children) {
        if (isLanguage(language, LANGUAGE)) return &language;
    }
    return nullptr;
}

// Counts Group elements from 0 and passes over other elements: with the children Group, Note,
// Group, number 1 is the last of them. parseXML numbers the groups in the same way for bgsArr, and
// the two must agree, or a page would get another group's title.
const platform::XmlElement* MoreToviGames::chosenGroup(int g) const {
    const platform::XmlElement* language = chosenLanguage();
    if (!language || g < 0) return nullptr;
    int index = 0;
    for (const auto& group : language->children) {
        if (group.name != "Group") continue;
        if (index++ == g) return &group;
    }
    return nullptr;
}

void MoreToviGames::parseXML() {
    showLoaderBar(false);
    // A language that the feed lacks is replaced by English. If that is lacking too, the page ends
    // up without tiles and dots, and totalPages is 0.
    if (!chosenLanguage()) LANGUAGE = std::string("en");

    // Where each shown game goes, worked out first so that the content knows its width
    // before the tiles go in (a content that measures itself on every added tile would make
    // a long feed slow).
    struct Placement {
        const platform::XmlElement* game;
        float x, y;
        int page; // from 1
    };
    std::vector<Placement> placements;
    std::vector<int> bgs;
    float pageX = 0, rowY = 0;
    int col = 0, pagesMade = 0;

    if (const platform::XmlElement* language = chosenLanguage()) {
        if (const platform::XmlElement* firstGroup = chosenGroup(0)) {
            pendingTitle_ = titleOf(*firstGroup);
            setTitleAtOnce(pendingTitle_);
        }
        int g = -1;
        for (const auto& group : language->children) {
            // The number g goes up for each group, even one that shows no game and so makes no
            // page; that keeps it in step with chosenGroup.
            if (group.name != "Group") continue;
            ++g;
            int n = 0;
            for (const auto& game : group.children) {
                if (game.name != "Game") continue;
                const std::string* id = attr(game, "id");
                // The running application is left out of its own list. As n is not raised for it,
                // the next game takes its place and no gap appears.
                if (id && *id == appId_) continue;
                // Row first, page second: the ninth game of a group (n = 8) starts a new row here,
                // and the page test below then sets rowY back to 0. For the sixth game (n = 5) col
                // is 1 and rowY is 150, so the tile lies at x = 14 + 129 = 143 within its page and
                // at y = 14 + 150 = 164.
                if (n > 0 && n % kColumns == 0) {
                    rowY += kRowStep;
                    col = 0;
                } else if (n == 0) {
                    col = 0;
                } else {
                    ++col;
                }
                // Also true for n = 0, so each group that shows a game begins on a page of its
                // own. bgs gets one entry per page: groups of 10 and 3 games give 0, 0, 1.
                if (n % kTilesPerPage == 0) {
                    ++pagesMade;
                    rowY = 0;
                    pageX = pagesMade == 1 ? 0 : pageX + kPageStep;
                    bgs.push_back(g);
                }
                placements.push_back(
                    {&game, kTileMargin + pageX + kColumnStep * float(col), kTileMargin + rowY, pagesMade});
                ++n;
            }
        }
    }

    content->setSize(float(pagesMade) * kPageStep, kViewportHeight);
    tiles_.reserve(placements.size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const auto& p = placements[i];
        // Page numbers rise by one at a time through the placements, so a number above the size of
        // the list marks the first tile of the next page.
        if (p.page > int(pageFirstTile_.size())) pageFirstTile_.push_back(i);
        auto tile = std::make_unique<GameTile>(titleOf(*p.game), attrOr(*p.game, "Link"), attrOr(*p.game, "Icon"));
        tile->setPosition(p.x, p.y);
        // The handlers and tiles_ need the plain pointer after ownership has passed to content.
        GameTile* raw = tile.get();
        raw->on_pointer_down = [this, raw](ui::PointerEvent&) { onItemMouseDown(*raw); };
        raw->on_pointer_out = [this, raw](ui::PointerEvent&) { onItemMouseOut(*raw); };
        raw->on_pointer_up = [this, raw](ui::PointerEvent&) { onItemMouseUp(*raw); };
        content->addChild(std::move(tile));
        tiles_.push_back(raw);
    }

    const auto circle = Images::picture("circle");
    for (int p = 0; p < pagesMade; ++p) {
        auto* dot = grpPages->add<ui::Image>("dot", circle, "circle");
        dot->setSize(kDotSize, kDotSize);
        dot->setSmoothing(true);
        dot->setPosition(float(p) * kDotStep, 0);
        dots_.push_back(dot);
    }
    // The row of dots is centred under the viewport.
    const float row = pagesMade > 0 ? float(pagesMade - 1) * kDotStep + kDotSize : 0;
    grpPages->setX(std::floor(scroller->x() + (kPageStep - row) / 2));

    totalPages = pagesMade;
    bgsArr = std::move(bgs);
    // The tiles have had just their place and texts so far; this gives those of the first pages
    // their contents and requests their icons.
    buildPagesNear(1);
    LOADING = false;
}

// The range of a page's tiles in tiles_, the end not included. The page must lie between 1 and the
// number of pages. Groups of 10 and 3 games make pages starting at 0, 8 and 10, so page 2 gives 8
// to 10, and page 3, the last, runs to the end of the list at 13.
std::pair<std::size_t, std::size_t> MoreToviGames::tilesOfPage(int page) const {
    const int pages = int(pageFirstTile_.size());
    const std::size_t begin = pageFirstTile_[std::size_t(page - 1)];
    const std::size_t end = page < pages ? pageFirstTile_[std::size_t(page)] : tiles_.size();
    return {begin, end};
}

// Keeps the contents of tiles to the pages around the given one, so a long feed does not hold all
// its icons at once. kKeepWindow must not be smaller than kBuildWindow, or the second loop would
// take down pages that the first has just built.
void MoreToviGames::buildPagesNear(int page) {
    const int pages = int(pageFirstTile_.size());
    const int first = std::max(1, page - kBuildWindow), last = std::min(pages, page + kBuildWindow);
    for (int p = first; p <= last; ++p) {
        // The insertion fails for a page that is already built, which keeps its icons from being
        // requested again.
        if (!builtPages_.insert(p).second) continue;
        const auto [begin, end] = tilesOfPage(p);
        for (std::size_t i = begin; i < end; ++i) {
            GameTile* tile = tiles_[i];
            if (!tile->built()) loadThisImage(tile->Icon, tile);
        }
    }
    for (auto it = builtPages_.begin(); it != builtPages_.end();) {
        if (std::abs(*it - page) <= kKeepWindow) {
            ++it;
            continue;
        }
        const auto [begin, end] = tilesOfPage(*it);
        for (std::size_t i = begin; i < end; ++i) {
            // An icon still being transferred for a page that goes out of range is no longer
            // wanted. Its id is removed from both records so that neither refers to a finished
            // request.
            if (auto request = iconRequests_.find(tiles_[i]); request != iconRequests_.end()) {
                if (http_) http_->cancel(request->second);
                requests_.erase(request->second);
                iconRequests_.erase(request);
            }
            tiles_[i]->unbuild();
        }
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = builtPages_.erase(it);
    }
}

// Builds the tile's contents first, as the picture needs somewhere to go, and then fetches,
// decodes and shows the icon. If the client, the codec or the worker is missing, the tile gets the
// substitute picture at once.
void MoreToviGames::loadThisImage(const std::string& address, GameTile* tile) {
    tile->build(scheduler_);
    if (!http_ || !codec_ || !background_) {
        imageLoaded(tile, nullptr);
        return;
    }
    const uint64_t opening = generation_;
    auto id = std::make_shared<platform::HttpClient::RequestId>(0);
    *id = http_->get(
        address,
        [this, opening, tile, id](const platform::HttpResponse& reply) {
            requests_.erase(*id);
            // This test comes before any use of the tile: the pointer belongs to the opening that
            // made it, and the tiles of an earlier opening have been removed.
            if (opening != generation_) return;
            iconRequests_.erase(tile);
            if (!reply.ok) {
                imageLoaded(tile, nullptr);
                return;
            }
            // Decoding and scaling to the icon's size happen on the worker, so neither a
            // large picture nor many at once hold up a frame.
            background_->run(
                [codec = codec_, bytes = reply.body, limits = iconLimits] {
                    // The job works on its own copies of the bytes and limits and uses no member
                    // of the page, because it runs on another thread.
                    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
                    ui::BitmapPtr picture = codec->decode(std::span<const uint8_t>(data, bytes.size()), limits);
                    return GameTile::fitIcon(picture, int(GameTile::kIconSize));
                },
                lifetime_.guard([this, opening, tile](ui::BitmapPtr picture) {
                    if (opening != generation_) return;
                    imageLoaded(tile, std::move(picture));
                }));
        },
        iconOptions);
    requests_.insert(*id);
    iconRequests_[tile] = *id;
}

// A failed transfer arrives here as a null picture, and a picture without width or height is
// treated the same way: the tile shows the substitute and is marked Failed.
void MoreToviGames::imageLoaded(GameTile* tile, ui::BitmapPtr picture) {
    if (picture && picture->width() > 0 && picture->height() > 0)
        tile->showIcon(std::move(picture), "icon", GameTile::IconState::Loaded);
    else
        tile->showIcon(Images::picture("imgNoIcon"), "imgNoIcon", GameTile::IconState::Failed);
}

void MoreToviGames::checkPageDisplay() {
    for (auto* dot : dots_) dot->setAlpha(kDimDot);
    const int page = pageDisp;
    // With no pages there are no dots, so there is nothing to light.
    if (page < 1 || page > int(dots_.size())) return;
    // A row of dots wider than the viewport (a feed of many pages) keeps the lit dot in the
    // middle, under the page it stands for.
    const float row = float(dots_.size() - 1) * kDotStep + kDotSize;
    // The bracket is the distance from the row's left edge to the middle of the lit dot: for page
    // 10 it is 9 * 15 + 3.5 = 138.5, and the row is shifted left by that much from the viewport's
    // centre.
    if (row > kPageStep)
        grpPages->setX(std::floor(scroller->x() + kPageStep / 2 - (float(page - 1) * kDotStep + kDotSize / 2)));
    fadeInCircle.stop();
    fadeInCircle.setTarget(dots_[std::size_t(page - 1)]);
    fadeInCircle.play();
}

void MoreToviGames::btnRight_Clik() {
    // A press during a slide is ignored: the new target is counted from the current scroll
    // position, and one taken halfway would leave the view between two pages.
    if (anim.running() || LOADING) return;
    if (pageDisp < totalPages) {
        pageDisp = pageDisp + 1;
        const int g = bgsArr.get()[std::size_t(pageDisp - 1)];
        changeTitleTxt(g);
        // The five backgrounds repeat over the groups: group 4 gets background 5 and group 5 gets
        // background 1 again. Pages of one group share a background, so moving between them starts
        // no fade.
        const int b = g % 5 + 1;
        const float at = scroller->horizontalScrollPosition();
        scrollContent(at, at + kPageStep);
        if (currBG != b) {
            slideBgImage(currBG, b);
            currBG = b;
        }
        buildPagesNear(pageDisp);
    }
    // Runs on the last page too, where the press changes nothing but plays the fade of the lit dot
    // again.
    checkPageDisplay();
}

void MoreToviGames::btnLeft_Clik() {
    if (anim.running() || LOADING) return;
    const float at = scroller->horizontalScrollPosition();
    // Whether there is a page to the left is judged by the scroll position, where the right arrow
    // compares page numbers; at 0 the press just lights the dot again.
    if (at > 0) {
        pageDisp = pageDisp - 1;
        if (pageDisp >= 1 && pageDisp <= int(bgsArr->size())) {
            const int g = bgsArr.get()[std::size_t(pageDisp - 1)];
            changeTitleTxt(g);
            const int b = g % 5 + 1;
            scrollContent(at, at - kPageStep);
            if (currBG != b) {
                slideBgImage(currBG, b);
                currBG = b;
            }
            buildPagesNear(pageDisp);
        } else {
            scrollContent(at, at - kPageStep);
        }
    }
    checkPageDisplay();
}

// The start and end values are written into scrPath before setPaths, because the braces pass a
// copy of it and later changes would not reach the animation.
void MoreToviGames::scrollContent(float from, float to) {
    anim.stop();
    scrPath.keyframes.front().value = from;
    scrPath.keyframes.back().value = to;
    anim.setPaths({scrPath});
    anim.play();
}

void MoreToviGames::changeTitleTxt(int g) {
    const platform::XmlElement* group = chosenGroup(g);
    if (!group) return;
    pendingTitle_ = titleOf(*group);
    // Neighbouring pages of one group have the same title, which then stays still. The labels keep
    // the old text until the fade-out has ended, while pendingTitle_ already holds the new one.
    if (titleText->text() != pendingTitle_) {
        fadeOut.stop();
        fadeOut.play();
    }
}

void MoreToviGames::changeTxt() {
    titleTextBox->setAlpha(0);
    setTitleAtOnce(pendingTitle_);
    fadeIn.stop();
    fadeIn.play();
}

// Fades one background in over another. Numbers run from 1 to 5, and any other value leaves the
// picture as it is. The fade outlasts the slide (600 against 450 ms), so a new one may begin
// before the last has ended; the picture that was coming in is then shown in full at once and
// serves as the lower one.
void MoreToviGames::slideBgImage(int from, int to) {
    if (from < 1 || from > 5 || to < 1 || to > 5) return;
    for (auto* bg : bgImg) bg->setAlpha(0);
    ui::Image* below = bgImg[std::size_t(from - 1)];
    ui::Image* above = bgImg[std::size_t(to - 1)];
    const int fi = childIndex(below), ti = childIndex(above);
    // Puts the old background directly beneath the new one. Taking it out of the list moves the
    // views after it down by one, hence the two cases: from index 0 under index 2 it goes to 1,
    // and from index 3 under index 1 it goes to 1, pushing the new one to 2.
    setChildIndex(below, std::size_t(fi < ti ? ti - 1 : ti));
    below->setAlpha(1);
    above->setAlpha(0);
    imgFade.stop();
    imgFade.setTarget(above);
    imgFade.play();
}

void MoreToviGames::onItemMouseDown(GameTile& tile) {
    // The first child is the part that darkens; a tile whose contents are not built may have none,
    // so the count is tested first.
    if (tile.numChildren() > 0) tile.childAt(0)->setColorTransform(MOUSE_DOWN_BRIGHTNESS);
}

void MoreToviGames::onItemMouseOut(GameTile& tile) {
    if (tile.numChildren() > 0) tile.childAt(0)->setColorTransform(MOUSE_UP_BRIGHTNESS);
}

void MoreToviGames::onItemMouseUp(GameTile& tile) {
    if (tile.numChildren() > 0) tile.childAt(0)->setColorTransform(MOUSE_UP_BRIGHTNESS);
    // A tile whose link cannot be opened just loses its pressed look, without the gate asking
    // anything.
    if (!system_ || !isOpenableLink(tile.Link)) return;
    // The link is kept as it is now: the tile may be dropped while the gate asks.
    gate->guard([this, link = tile.Link] { system_->openUrl(link); });
}

void MoreToviGames::btnClose_Clik() {
    // The owner decides what closing means; with no handler set the button does nothing.
    if (on_close) on_close();
}

void MoreToviGames::btnRetry_Clik() {
    btnRetry->setColorTransform(MOUSE_UP_BRIGHTNESS);
    initComponent();
}

// Decides by scheme whether a link may go to the system. Web links need two slashes and a host:
// for https, rest is 6, so the slashes stand at 6 and 7 and a character other than a slash must
// follow at 8. Other links pass only with a scheme listed for the platform; on a desktop that list
// is empty, so they are all refused.
bool MoreToviGames::isOpenableLink(const std::string& link) {
    const std::string scheme = lowerScheme(link);
    if (scheme == "http" || scheme == "https") {
        // A web address names a host after its two slashes.
        const std::size_t rest = scheme.size() + 1;
        return link.compare(rest, 2, "//") == 0 && link.size() > rest + 2 && link[rest + 2] != '/';
    }
    return !scheme.empty() && std::find(kStoreSchemes.begin(), kStoreSchemes.end(), scheme) != kStoreSchemes.end();
}

// A snapshot for reading, without any effect on the page. For each tile, x and y are its place
// within the scrolled content, while ax and ay come from its global bounds and therefore change
// with scrolling. The error flag is read from the label's visibility.
nlohmann::ordered_json MoreToviGames::describeState() const {
    nlohmann::ordered_json s;
    s["loading"] = LOADING.get();
    s["error"] = lblConnectionError->visible();
    s["language"] = LANGUAGE.get();
    s["totalPages"] = totalPages.get();
    s["pageDisp"] = pageDisp.get();
    s["bgsArr"] = bgsArr.get();
    s["currBG"] = currBG.get();
    s["title"] = titleText->text();
    s["dots"] = dots_.size();
    s["scroll"] = scroller->horizontalScrollPosition();
    auto tiles = nlohmann::ordered_json::array();
    for (const GameTile* tile : tiles_) {
        const ui::Rect r = tile->globalBounds();
        const char* icon = tile->iconState() == GameTile::IconState::Loaded   ? "loaded"
                           : tile->iconState() == GameTile::IconState::Failed ? "failed"
                                                                               : "loading";
        tiles.push_back({{"x", tile->x()}, {"y", tile->y()}, {"ax", r.x}, {"ay", r.y}, {"title", tile->Title},
                         {"link", tile->Link}, {"icon", icon}});
    }
    s["tiles"] = std::move(tiles);
    return s;
}

// Tiles are counted from 0 over all pages, so the point can lie outside the viewport for a page
// that is not in view. A number past the end gives no point.
std::optional<ui::Point> MoreToviGames::tileCentre(std::size_t n) const {
    if (n >= tiles_.size()) return std::nullopt;
    const ui::Rect r = tiles_[n]->globalBounds();
    return ui::Point{r.x + r.w / 2, r.y + r.h / 2};
}

// --- MoreGamesSlot ---

MoreGamesSlot::MoreGamesSlot(std::unique_ptr<MoreToviGames> page) : held_(std::move(page)), page_(held_.get()) {}

// The parent is the sole record of being shown. page_ stays valid in both states, since either
// held_ or the parent owns the page.
bool MoreGamesSlot::shown() const { return page_->parent() != nullptr; }

void MoreGamesSlot::show(ui::View& parent) {
    if (!held_) return; // already shown, or on its way
    // Adding the page to a parent on the stage calls onAddedToStage and thereby starts a new
    // opening.
    parent.addChild(std::move(held_));
}

// Takes the page off its parent and back into held_, ready for the next show(). Hiding a page that
// has no parent does nothing.
void MoreGamesSlot::hide() {
    auto takeBack = [this] {
        ui::View* parent = page_->parent();
        if (!parent) return;
        std::unique_ptr<ui::View> view = parent->removeChild(page_);
        // The cast holds because the view removed is page_ itself, which was made as a
        // MoreToviGames.
        if (view) held_.reset(static_cast<MoreToviGames*>(view.release()));
    };
    // The close button calls this from inside its own click, while the stage may be going through
    // the tree. Removing the page then would change the tree under that walk, so it waits until
    // the walk is over; the slot must still exist at that moment.
    ui::Stage* stage = page_->stage();
    if (stage && stage->walking())
        stage->runAfterWalk(takeBack);
    else
        takeBack();
}
