#include "moregames/MoreToviGames.h"

#include "GameContext.h"
#include "classes/Images.h"
#include "classes/Messages.h"
#include "parts/popupParentalGate.h"
#include "platform/BackgroundWork.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "ui/BusyIndicator.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Scroller.h"
#include "ui/TextStyles.h"
#include "views/ScreenLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

namespace {

using Layout = MoreGamesLayout;

constexpr double kScrollMs = 450;
constexpr double kTitleOutMs = 180;
constexpr double kTitleInMs = 260;
constexpr double kDotFadeMs = 300;
constexpr double kBackgroundFadeMs = 600;
constexpr float kDimDot = 0.3f;

// The feed and an icon fail like a lost connection when they are too big or too slow: a
// feed of tens of thousands of games fits in 8 MB, an icon in 2 MB.
platform::HttpOptions requestCaps(std::size_t maxBytes) {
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

// The store's own address scheme on the phones, which opens the game's page in the store
// application; a desktop has none.
#if defined(__ANDROID__)
constexpr std::array<std::string_view, 1> kStoreSchemes{"market"};
#elif defined(__APPLE__)
constexpr std::array<std::string_view, 2> kStoreSchemes{"itms-apps", "itms-appss"};
#else
constexpr std::array<std::string_view, 0> kStoreSchemes{};
#endif

std::string lowerScheme(const std::string& link) {
    const auto colon = link.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = link.substr(0, colon);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace

MoreToviGames::MoreToviGames(GameContext& context)
    : ui::Group("moreGamesPage"), feedOptions(requestCaps(8u << 20)),
      iconOptions(requestCaps(2u << 20)), iconLimits(iconDecodeLimits()),
      xml_path(context.settings.xmlPath), anim(context.scheduler), fadeIn(context.scheduler),
      fadeOut(context.scheduler), fadeInCircle(context.scheduler), imgFade(context.scheduler),
      scheduler_(context.scheduler), http_(context.http), codec_(context.codec),
      background_(context.background), system_(context.system), appId_(context.system.appId()) {
    setSize(float(context.width), float(context.height));
    // The page covers the whole application: a press anywhere on it stays on it.
    setHitWhereEmpty(true);

    // The page's two faces.
    ui::TextStyles::define("lblTxt", "Segoe UI Bold");
    ui::TextStyles::define("lblTitleTxt", "Segoe UI Bold");
    ui::TextStyles::define("lblErrorTxt", "Segoe UI");

    for (std::size_t i = 0; i < bgImg.size(); ++i) {
        bgImg[i] = add<ui::Image>("bgImg" + std::to_string(i + 1));
        bgImg[i]->setSmoothing(true);
    }

    titleTextBox = add<ui::Group>("titleTextBox");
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
    makeButton(btnClose, &MoreToviGames::btnClose_Clik);

    // The loading indicator and the error label are not part of the page's layout: they are
    // shown over it while the feed loads or after it failed.
    LoaderBar = add<ui::BusyIndicator>(scheduler_, "LoaderBar", Layout::kLoaderSize, 0xFFFFFF);
    lblConnectionError = add<ui::Label>(
        "lblConnectionError",
        tr("The games could not be loaded. Please check your connection and try again."));
    lblConnectionError->setStyleName("lblErrorTxt");
    lblConnectionError->setFontSize(20);
    lblConnectionError->setColor(0xFFFFFF);
    lblConnectionError->setTextAlign(ui::TextAlign::Center);
    lblConnectionError->setMaxLines(3);
    btnRetry = add<ui::Image>("btnRetry");
    makeButton(btnRetry, &MoreToviGames::btnRetry_Clik);
    LoaderBar->setVisible(false);
    lblConnectionError->setVisible(false);
    btnRetry->setVisible(false);

    // Over everything else of the page.
    gate = add<popupParentalGate>(float(context.width), float(context.height),
                                  context.settings.parentalGate, popupParentalGate::Sound::Silent);

    anim.ease = powerEasing;
    anim.setDuration(kScrollMs);
    scrPath.setter = [this](float v) { scroller->setHorizontalScrollPosition(v); };
    scrPath.keyframes = {{0, 0}, {kScrollMs, 0}};

    fadeOut.setTarget(titleTextBox);
    fadeOut.alphaFrom = 1;
    fadeOut.alphaTo = 0;
    fadeOut.setDuration(kTitleOutMs);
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
    for (auto* f : {&fadeIn, &fadeOut, &fadeInCircle, &imgFade})
        f->ease = ui::PowerEase{2, ui::EaseMode::Out};
}

MoreToviGames::~MoreToviGames() {
    cancelRequests();
}

// An icon is shown 114 pixels square, so a picture of a few megapixels is already far more
// than it can show; anything larger is refused from its header.
platform::DecodeLimits MoreToviGames::iconDecodeLimits() {
    return {2048, 2048, 4'000'000};
}

void MoreToviGames::makeButton(ui::Image* button, void (MoreToviGames::*action)()) {
    // The brightness is read when the pointer acts, as it is set after the page is built.
    const auto look = [this, button](ui::ColorTransform MoreToviGames::*brightness) {
        return [this, button, brightness](ui::PointerEvent&) {
            button->setColorTransform(this->*brightness);
        };
    };
    button->on_pointer_down = look(&MoreToviGames::MOUSE_DOWN_BRIGHTNESS);
    button->on_pointer_up = look(&MoreToviGames::MOUSE_UP_BRIGHTNESS);
    button->on_pointer_out = look(&MoreToviGames::MOUSE_UP_BRIGHTNESS);
    button->on_click = [this, action](ui::PointerEvent&) { (this->*action)(); };
}

void MoreToviGames::makeArrow(ui::Image* arrow, const char* on, const char* off,
                              void (MoreToviGames::*action)()) {
    arrow->setSmoothing(true);
    const auto show = [arrow](const char* name) {
        return [arrow, name](ui::PointerEvent&) {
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
    if (picturesLoaded_) return;
    picturesLoaded_ = true;
    static constexpr const char* kBackgrounds[] = {"bg1", "bg2", "bg3", "bg4", "bg5"};
    for (std::size_t i = 0; i < bgImg.size(); ++i)
        bgImg[i]->setBitmap(Images::picture(kBackgrounds[i]), kBackgrounds[i]);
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
        const ui::Rect r = Layout::cover(picture ? picture->logicalWidth() : 0.f,
                                         picture ? picture->logicalHeight() : 0.f, w, h);
        bg->setSize(r.w, r.h);
        bg->setPosition(r.x, r.y);
    }

    frame_ = Layout::frame(w, h);
    const Layout::Frame& f = frame_;
    titleTextBox->setPosition(0, f.titleY);
    titleText->setWidth(w);
    titleTextSha->setWidth(w);
    titleText->setPosition(0, 0);
    titleTextSha->setPosition(2, 2);

    scroller->setPosition(f.viewport.x, f.viewport.y);
    scroller->setSize(f.viewport.w, f.viewport.h);
    content->setSize(0, kViewportHeight);
    grpPages->setPosition(f.viewport.x, f.dotsY);

    for (auto [arrow, r] : {std::pair{btnLeft, f.left}, std::pair{btnRight, f.right}}) {
        arrow->setPosition(r.x, r.y);
        arrow->setSize(r.w, r.h);
    }
    ScreenLayout::placeButton(*btnClose, f.close.x, f.close.y);

    LoaderBar->setPosition(f.loader.x, f.loader.y);
    lblConnectionError->setWidth(f.error.w);
    lblConnectionError->setPosition(f.error.x, f.error.y);
    btnRetry->setSize(f.retry.w, f.retry.h);
    btnRetry->setPosition(f.retry.x, f.retry.y);
}

void MoreToviGames::onAddedToStage() {
    initComponent();
}

void MoreToviGames::showLoaderBar(bool shown) {
    LoaderBar->setVisible(shown);
}
void MoreToviGames::showConnectionError(bool shown) {
    lblConnectionError->setVisible(shown);
    btnRetry->setVisible(shown);
}

void MoreToviGames::cancelRequests() {
    for (auto id : requests_)
        http_.cancel(id);
    requests_.clear();
    iconRequests_.clear();
}

void MoreToviGames::initComponent() {
    loadPictures();
    // A reply or decode of an earlier opening is no longer wanted, nor a link it asked about.
    gate->dismiss();
    ++generation_;
    cancelRequests();
    for (ui::Animation* a :
         std::initializer_list<ui::Animation*>{&anim, &fadeIn, &fadeOut, &fadeInCircle, &imgFade})
        a->stop();
    titleTextBox->setAlpha(1);

    LANGUAGE = system_.language();
    showConnectionError(false);

    grpPages->removeAllChildren();
    dots_.clear();
    content->removeAllChildren();
    tiles_.clear();
    pages_ = {};
    groupTitles_.clear();
    builtPages_.clear();
    content->setSize(0, kViewportHeight);
    scroller->setHorizontalScrollPosition(0);

    bgImg[0]->setAlpha(1);
    for (std::size_t i = 1; i < bgImg.size(); ++i)
        bgImg[i]->setAlpha(0);

    setTitleAtOnce({});
    pendingTitle_.clear();

    totalPages = 0;
    pageDisp = 1;
    bgsArr = std::vector<int>{};
    currBG = 1;

    MOUSE_DOWN_BRIGHTNESS = ui::ColorTransform::brightness(-0.3f);
    MOUSE_UP_BRIGHTNESS = ui::ColorTransform::brightness(0);

    LOADING = true;
    showLoaderBar(true);
    xmlData.reset();

    const uint64_t opening = generation_;
    auto id = std::make_shared<platform::HttpClient::RequestId>(0);
    *id = http_.get(
        xml_path,
        [this, opening, id](const platform::HttpResponse& reply) {
            requests_.erase(*id);
            if (opening != generation_) return;
            if (!reply.ok) {
                connectionFail(!reply.error.empty()
                                   ? reply.error
                                   : "HTTP status " + std::to_string(reply.status));
                return;
            }
            // A long feed takes a while to read: that happens on the worker, so no frame
            // waits for it.
            auto read = [body = reply.body] { return platform::parseXml(body, kFeedLimits); };
            auto readDone = lifetime_.guard([this, opening](platform::XmlResult parsed) {
                if (opening != generation_) return;
                feedRead(std::move(parsed));
            });
            background_.run(std::move(read), std::move(readDone));
        },
        feedOptions);
    requests_.insert(*id);
}

void MoreToviGames::feedRead(platform::XmlResult parsed) {
    // A reply that is not the feed's XML counts as a failed load: text that is not XML, and
    // XML of another kind, such as the HTML page of a proxy or of a server in trouble. The
    // feed's root may have any name, but it holds the Language blocks.
    if (!parsed.root || !GamesFeed::isFeed(*parsed.root)) {
        connectionFail(!parsed.root ? "not XML: " + parsed.error
                                    : "not a games feed (no Language block)");
        return;
    }
    xmlData = std::move(parsed.root);
    parseXML();
    checkPageDisplay();
}

void MoreToviGames::connectionFail(const std::string& why) {
    platform::log::warn(platform::log::Category::Network,
                        "the more-games feed " + xml_path + " did not load: " + why);
    showLoaderBar(false);
    showConnectionError(true);
}

void MoreToviGames::setTitleAtOnce(const std::string& text) {
    titleTextSha->setText(text);
    titleText->setText(text);
}

void MoreToviGames::parseXML() {
    showLoaderBar(false);
    GamesFeed feed = xmlData ? GamesFeed::read(*xmlData, LANGUAGE, appId_) : GamesFeed{"en", {}};
    LANGUAGE = feed.language;
    for (const auto& group : feed.groups)
        groupTitles_.push_back(group.title);
    if (!groupTitles_.empty()) {
        pendingTitle_ = groupTitles_.front();
        setTitleAtOnce(pendingTitle_);
    }

    // Every place is known before the tiles go in, so the content knows its width first (a
    // content that measures itself on every added tile would make a long feed slow).
    pages_ = Layout::pages(feed);
    content->setSize(pages_.contentWidth(), kViewportHeight);
    tiles_.reserve(pages_.tiles.size());
    for (const Layout::Tile& place : pages_.tiles) {
        // Each game is placed once, so its texts move into its tile.
        GamesFeed::Game& game = feed.groups[place.group].games[place.game];
        auto tile = std::make_unique<GameTile>(std::move(game.title), std::move(game.link),
                                               std::move(game.icon));
        tile->setPosition(place.x, place.y);
        GameTile* raw = tile.get();
        raw->on_pointer_down = [this, raw](ui::PointerEvent&) { onItemMouseDown(*raw); };
        raw->on_pointer_out = [this, raw](ui::PointerEvent&) { onItemMouseOut(*raw); };
        raw->on_pointer_up = [this, raw](ui::PointerEvent&) { onItemMouseUp(*raw); };
        content->addChild(std::move(tile));
        tiles_.push_back(raw);
    }

    const int pagesMade = pages_.count();
    const auto circle = Images::picture("circle");
    for (int p = 0; p < pagesMade; ++p) {
        auto* dot = grpPages->add<ui::Image>("dot", circle, "circle");
        dot->setSize(Layout::kDotSize, Layout::kDotSize);
        dot->setSmoothing(true);
        dot->setPosition(float(p) * Layout::kDotStep, 0);
        dots_.push_back(dot);
    }
    grpPages->setX(Layout::dotsX(frame_, pagesMade, 1));

    totalPages = pagesMade;
    bgsArr = pages_.groupOfPage;
    buildPagesNear(1);
    LOADING = false;
}

void MoreToviGames::buildPagesNear(int page) {
    const int pages = pages_.count();
    const int first = std::max(1, page - kBuildWindow), last = std::min(pages, page + kBuildWindow);
    for (int p = first; p <= last; ++p) {
        if (!builtPages_.insert(p).second) continue;
        const auto [begin, end] = pages_.tilesOf(p);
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
        const auto [begin, end] = pages_.tilesOf(*it);
        for (std::size_t i = begin; i < end; ++i) {
            if (auto request = iconRequests_.find(tiles_[i]); request != iconRequests_.end()) {
                http_.cancel(request->second);
                requests_.erase(request->second);
                iconRequests_.erase(request);
            }
            tiles_[i]->unbuild();
        }
        it = builtPages_.erase(it);
    }
}

void MoreToviGames::loadThisImage(const std::string& address, GameTile* tile) {
    tile->build(scheduler_);
    const uint64_t opening = generation_;
    auto id = std::make_shared<platform::HttpClient::RequestId>(0);
    *id = http_.get(
        address,
        [this, opening, tile, id](const platform::HttpResponse& reply) {
            requests_.erase(*id);
            if (opening != generation_) return;
            iconRequests_.erase(tile);
            if (!reply.ok) {
                imageLoaded(tile, nullptr);
                return;
            }
            // Decoding and scaling to the icon's size happen on the worker, so neither a
            // large picture nor many at once hold up a frame.
            background_.run(
                [codec = &codec_, bytes = reply.body, limits = iconLimits] {
                    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
                    ui::BitmapPtr picture =
                        codec->decode(std::span<const uint8_t>(data, bytes.size()), limits);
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

void MoreToviGames::imageLoaded(GameTile* tile, ui::BitmapPtr picture) {
    if (picture && picture->width() > 0 && picture->height() > 0)
        tile->showIcon(std::move(picture), "icon", GameTile::IconState::Loaded);
    else
        tile->showIcon(Images::picture("imgNoIcon"), "imgNoIcon", GameTile::IconState::Failed);
}

void MoreToviGames::checkPageDisplay() {
    for (auto* dot : dots_)
        dot->setAlpha(kDimDot);
    const int page = pageDisp;
    if (page < 1 || page > int(dots_.size())) return;
    grpPages->setX(Layout::dotsX(frame_, int(dots_.size()), page));
    fadeInCircle.stop();
    fadeInCircle.setTarget(dots_[std::size_t(page - 1)]);
    fadeInCircle.play();
}

void MoreToviGames::btnRight_Clik() {
    if (anim.running() || LOADING) return;
    if (pageDisp < totalPages) {
        pageDisp = pageDisp + 1;
        const int g = bgsArr.get()[std::size_t(pageDisp - 1)];
        changeTitleTxt(g);
        const int b = Layout::background(g);
        const float at = scroller->horizontalScrollPosition();
        scrollContent(at, at + kPageStep);
        if (currBG != b) {
            slideBgImage(currBG, b);
            currBG = b;
        }
        buildPagesNear(pageDisp);
    }
    checkPageDisplay();
}

void MoreToviGames::btnLeft_Clik() {
    if (anim.running() || LOADING) return;
    const float at = scroller->horizontalScrollPosition();
    if (at > 0) {
        pageDisp = pageDisp - 1;
        if (pageDisp >= 1 && pageDisp <= int(bgsArr->size())) {
            const int g = bgsArr.get()[std::size_t(pageDisp - 1)];
            changeTitleTxt(g);
            const int b = Layout::background(g);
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

void MoreToviGames::scrollContent(float from, float to) {
    anim.stop();
    scrPath.keyframes.front().value = from;
    scrPath.keyframes.back().value = to;
    anim.setPaths({scrPath});
    anim.play();
}

void MoreToviGames::changeTitleTxt(int g) {
    if (g < 0 || std::size_t(g) >= groupTitles_.size()) return;
    pendingTitle_ = groupTitles_[std::size_t(g)];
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

void MoreToviGames::slideBgImage(int from, int to) {
    if (from < 1 || from > 5 || to < 1 || to > 5) return;
    for (auto* bg : bgImg)
        bg->setAlpha(0);
    ui::Image* below = bgImg[std::size_t(from - 1)];
    ui::Image* above = bgImg[std::size_t(to - 1)];
    const int fi = childIndex(below), ti = childIndex(above);
    setChildIndex(below, std::size_t(fi < ti ? ti - 1 : ti));
    below->setAlpha(1);
    above->setAlpha(0);
    imgFade.stop();
    imgFade.setTarget(above);
    imgFade.play();
}

void MoreToviGames::onItemMouseDown(GameTile& tile) {
    if (tile.numChildren() > 0) tile.childAt(0)->setColorTransform(MOUSE_DOWN_BRIGHTNESS);
}

void MoreToviGames::onItemMouseOut(GameTile& tile) {
    if (tile.numChildren() > 0) tile.childAt(0)->setColorTransform(MOUSE_UP_BRIGHTNESS);
}

void MoreToviGames::onItemMouseUp(GameTile& tile) {
    if (tile.numChildren() > 0) tile.childAt(0)->setColorTransform(MOUSE_UP_BRIGHTNESS);
    if (!isOpenableLink(tile.Link)) return;
    // The link is kept as it is now: the tile may be dropped while the gate asks.
    gate->guard([this, link = tile.Link] { system_.openUrl(link); });
}

void MoreToviGames::btnClose_Clik() {
    if (on_close) on_close();
}

void MoreToviGames::btnRetry_Clik() {
    btnRetry->setColorTransform(MOUSE_UP_BRIGHTNESS);
    initComponent();
}

bool MoreToviGames::isOpenableLink(const std::string& link) {
    const std::string scheme = lowerScheme(link);
    if (scheme == "http" || scheme == "https") {
        // A web address names a host after its two slashes.
        const std::size_t rest = scheme.size() + 1;
        return link.compare(rest, 2, "//") == 0 && link.size() > rest + 2 && link[rest + 2] != '/';
    }
    return !scheme.empty() &&
           std::find(kStoreSchemes.begin(), kStoreSchemes.end(), scheme) != kStoreSchemes.end();
}

MoreToviGames::State MoreToviGames::describeState() const {
    State s{LOADING.get(),
            lblConnectionError->visible(),
            LANGUAGE.get(),
            totalPages.get(),
            pageDisp.get(),
            bgsArr.get(),
            currBG.get(),
            titleText->text(),
            dots_.size(),
            scroller->horizontalScrollPosition(),
            {}};
    s.tiles.reserve(tiles_.size());
    for (const GameTile* tile : tiles_) {
        const ui::Rect r = tile->globalBounds();
        s.tiles.push_back(
            {tile->x(), tile->y(), r.x, r.y, tile->Title, tile->Link, tile->iconState()});
    }
    return s;
}

std::optional<ui::Point> MoreToviGames::tileCentre(std::size_t n) const {
    if (n >= tiles_.size()) return std::nullopt;
    const ui::Rect r = tiles_[n]->globalBounds();
    return ui::Point{r.x + r.w / 2, r.y + r.h / 2};
}
