#pragma once

#include "moregames/GameTile.h"
#include "moregames/GamesFeed.h"
#include "moregames/MoreGamesLayout.h"
#include "platform/HttpClient.h"
#include "platform/ImageCodec.h"
#include "platform/Xml.h"
#include "ui/Animate.h"
#include "ui/Color.h"
#include "ui/Easing.h"
#include "ui/Fade.h"
#include "ui/Group.h"
#include "ui/Lifetime.h"
#include "ui/Observable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct GameContext;

namespace platform {
class BackgroundWork;
class System;
} // namespace platform

namespace ui {
class BusyIndicator;
class Image;
class Label;
class Scheduler;
class Scroller;
} // namespace ui

class popupParentalGate;

// The more-games page: the maker's other games as pages of eight icon tiles, read from a
// remote XML feed at every opening, grouped under titles in the device's language. Arrows
// page through it, the title and one of five backgrounds follow the group of the page
// shown, a tile opens its game's link and the close button hands the page back to the
// application. The page uses nothing of Globals and plays no sound. What the feed holds is
// GamesFeed's to say and where it goes MoreGamesLayout's; the page fetches, builds the
// views, animates them and loads the icons.

class MoreToviGames : public ui::Group {
  public:
    static constexpr float kPageStep = MoreGamesLayout::kPageStep;
    static constexpr float kViewportHeight = MoreGamesLayout::kViewportHeight;
    // Pages this far on either side of the one shown have their tiles built and their icons
    // loading; for the feeds the maker publishes that is every page at once.
    static constexpr int kBuildWindow = 8;
    // Pages farther than this from the one shown drop their tiles' children and icons, so a
    // player paging through thousands of pages holds a few dozen pages' icons at a time.
    static constexpr int kKeepWindow = 2 * kBuildWindow;
    static constexpr std::size_t kTitleChars = GamesFeed::kTitleChars;

    explicit MoreToviGames(GameContext& context);
    ~MoreToviGames() override;

    // --- the feed and the layout ---
    void initComponent();
    // The feed did not load; `why` is said once in the log.
    void connectionFail(const std::string& why);
    void parseXML();
    void loadThisImage(const std::string& address, GameTile* tile);
    void imageLoaded(GameTile* tile, ui::BitmapPtr picture);

    // --- what the player does ---
    void checkPageDisplay();
    void btnLeft_Clik();
    void btnRight_Clik();
    void scrollContent(float from, float to);
    void changeTitleTxt(int g);
    void changeTxt();
    void slideBgImage(int from, int to);
    void onItemMouseDown(GameTile& tile);
    void onItemMouseOut(GameTile& tile);
    void onItemMouseUp(GameTile& tile);
    void btnClose_Clik();
    // Starts the feed again after it failed, without closing the page.
    void btnRetry_Clik();

    // The application takes the page off the screen when this runs.
    std::function<void()> on_close;

    // Whether the system is asked to open this link: web addresses, and the store's own
    // scheme on a phone; never javascript:, file:, data: or intent: addresses.
    static bool isOpenableLink(const std::string& link);

    // For the headless driver: the page's state as plain values, and where a finger would
    // touch tile n (from 0) on the screen.
    struct TileState {
        float x, y;   // in the content
        float ax, ay; // on the screen
        std::string title;
        std::string link;
        GameTile::IconState icon;
    };
    struct State {
        bool loading;
        bool error; // the connection error is shown
        std::string language;
        int totalPages;
        int pageDisp;
        std::vector<int> bgsArr;
        int currBG;
        std::string title;
        std::size_t dots;
        float scroll;
        std::vector<TileState> tiles;
    };
    State describeState() const;
    std::optional<ui::Point> tileCentre(std::size_t n) const;
    const std::vector<GameTile*>& tiles() const { return tiles_; }

    // Caps of the feed and icon requests (a feed over its size or time fails like a lost
    // connection); tests shorten them.
    platform::HttpOptions feedOptions;
    platform::HttpOptions iconOptions;
    platform::DecodeLimits iconLimits;
    // What an icon may measure before it is refused from its header: iconLimits starts so.
    static platform::DecodeLimits iconDecodeLimits();

    // --- state ---
    std::string xml_path;
    ui::Observable<std::string> LANGUAGE;
    std::optional<platform::XmlElement> xmlData;
    ui::Observable<bool> LOADING{true};
    ui::Observable<int> totalPages{0};
    ui::Observable<int> pageDisp{1};
    ui::Observable<std::vector<int>> bgsArr;
    ui::Observable<int> currBG{1};
    ui::ColorTransform MOUSE_DOWN_BRIGHTNESS;
    ui::ColorTransform MOUSE_UP_BRIGHTNESS;
    // The text the title is changing to.
    const std::string& pendingTitle() const { return pendingTitle_; }

    // --- children ---
    std::array<ui::Image*, 5> bgImg{};
    ui::Group* titleTextBox = nullptr;
    ui::Label* titleTextSha = nullptr;
    ui::Label* titleText = nullptr;
    ui::Scroller* scroller = nullptr;
    ui::Group* content = nullptr;
    ui::Group* grpPages = nullptr;
    ui::Image* btnLeft = nullptr;
    ui::Image* btnRight = nullptr;
    ui::Image* btnClose = nullptr;
    ui::BusyIndicator* LoaderBar = nullptr;
    ui::Label* lblConnectionError = nullptr;
    // Shown under the error with it: a child who pressed More games with the network down
    // can try again once it is back.
    ui::Image* btnRetry = nullptr;
    // Before a tile's link is opened.
    popupParentalGate* gate = nullptr;

    ui::PowerEase powerEasing{2, ui::EaseMode::InOut};
    ui::Animate anim;
    ui::MotionPath scrPath;
    ui::Fade fadeIn;
    ui::Fade fadeOut;
    ui::Fade fadeInCircle;
    ui::Fade imgFade;

  protected:
    void onAddedToStage() override;

  private:
    void loadPictures();
    void feedRead(platform::XmlResult parsed);
    void layoutChildren();
    void makeArrow(ui::Image* arrow, const char* on, const char* off,
                   void (MoreToviGames::*action)());
    // A button that darkens while it is pressed and runs action when clicked.
    void makeButton(ui::Image* button, void (MoreToviGames::*action)());
    void showLoaderBar(bool shown);
    void showConnectionError(bool shown);
    void setTitleAtOnce(const std::string& text);
    // Builds the tiles of the pages near `page` that are still bare and starts their icons,
    // and lets go of the pages that are now far from it.
    void buildPagesNear(int page);
    void cancelRequests();

    ui::Scheduler& scheduler_;
    platform::HttpClient& http_;
    platform::ImageCodec& codec_;
    platform::BackgroundWork& background_;
    platform::System& system_;
    std::string appId_;

    bool picturesLoaded_ = false;
    std::string pendingTitle_;
    // The titles of the chosen language's groups, by index, and where the games went.
    std::vector<std::string> groupTitles_;
    MoreGamesLayout::Frame frame_{};
    MoreGamesLayout::Pages pages_;
    std::vector<GameTile*> tiles_; // one for each of pages_.tiles, in the same order
    std::vector<ui::Image*> dots_;
    std::set<int> builtPages_;
    std::unordered_map<const GameTile*, platform::HttpClient::RequestId> iconRequests_;
    // Each opening has its own number; replies of an earlier opening are ignored.
    uint64_t generation_ = 0;
    std::unordered_set<platform::HttpClient::RequestId> requests_;
    // Decodes still queued on the worker when the page is gone do nothing. Last, so that it
    // ends first.
    ui::Lifetime lifetime_;
};
