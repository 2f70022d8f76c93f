#pragma once

#include "classes/PhotoJpeg.h"
#include "classes/SharingRow.h"
#include "parts/popupImageSaved.h"
#include "parts/popupParentalGate.h"
#include "ui/BusyIndicator.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Lifetime.h"
#include "ui/LinearGroup.h"
#include "ui/PressableImage.h"
#include "ui/Scheduler.h"
#include "views/RegionPicture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The panel the finish screen opens after each photo: the photo in its frame, close, and a
// row of Facebook, mail and favourite. Each action waits a second behind the busy indicator
// before it runs, and each runs once per photo: the remembered names say what was done.
struct GameContext;

class popupPhotoPanel : public ui::Group {
  public:
    static constexpr double kActionDelayMs = SharingRow::kDelayMs;

    popupPhotoPanel(GameContext& context, float width, float height);
    ~popupPhotoPanel() override;

    // Lays the panel out from its size and shows the current photo (Globals::SNAPPHOTO),
    // as a copy at the size of its place.
    void init();
    // The opening after a new photo: the remembered names emptied, laid out, shown, and the
    // button row placed by the bottom padding of the finish screen's button row.
    void openForNewPhoto(float pageButtonsPaddingBottom);

    void btnClose_Click();
    void btnFacebook_Click();
    void btnMail_Click();
    void btnFavorite_Click();
    // Keeps the photo among the favourites unless it already is, and says how it went once
    // storage has it for good (in the browser, after IndexedDB has its copy).
    void saveToFavourites();
    // Runs at once every save to favourites that still waits for its second, so that a
    // photo the player asked to keep is kept even when the game is left in between.
    void finishPendingSaves();
    // Shows the busy indicator and runs action a second later (even if the panel was closed
    // meanwhile); the action hides the indicator when it is done.
    ui::DelayHandle runDelayed(std::function<void()> action);

    // The place of the button row for a panel of height h, before and after the finish
    // screen's adjustment.
    static int hGroupYFor(double h);
    static int hGroupYAdjusted(double h, float pageButtonsPaddingBottom);
    static int btnCloseXFor(double w);
    static int btnCloseYFor(double h);
    // The name of a photo file made at local time t: year, month from 1, day, hours, minutes
    // and seconds, without leading zeros or separators, then ".jpg".
    static std::string dateFileName(std::chrono::sys_seconds t);

    int btnCloseX = 0;
    int btnCloseY = 0;
    int HGroupY = 0;
    // The names the photo was shared under, empty until it was.
    const std::string& fileFacebook() const { return sharingRow_->fileFacebook(); }
    const std::string& fileEmail() const { return sharingRow_->fileEmail(); }
    std::string fileFav;
    // The look of the cat in the photo, kept with it when it becomes a favourite.
    std::optional<std::string> photoLook;
    // What the current photo shows, in one sentence, written into every file made of it.
    std::string photoDescription;
    // The one HTTP client of all the panel's uploads.
    platform::HttpClient& Uploader;

    ui::Image* backdrop = nullptr;
    ui::Image* frame = nullptr;
    ui::Image* photoShot = nullptr;
    ui::PressableImage* btnClose = nullptr;
    ui::HGroup* HGroup = nullptr;
    ui::PressableImage* btnFacebook = nullptr;
    ui::PressableImage* btnMail = nullptr;
    ui::PressableImage* btnFavorite = nullptr;
    ui::Group* LoaderBar = nullptr;
    ui::BusyIndicator* loaderSpinner = nullptr;
    popupImageSaved* imageSavedMess = nullptr;
    // Before the photo is uploaded or handed to the share sheet.
    popupParentalGate* gate = nullptr;

    RegionPicture imgClose{"btnClose"};
    RegionPicture imgFacebook{"btnFacebook"};
    RegionPicture imgMail{"btnMail"};
    RegionPicture imgFavorite{"btnFavorite"};

  protected:
    void onAddedToStage() override;

  private:
    // Places everything from the panel's size; the photo's picture is not remade.
    void layOut();
    // Shows the current photo at the size of its place, made once per photo and size.
    void fitPhoto();
    void placeRow();
    void placePhoto();
    // The current photo's JPEG file with the sentence of what it shows, as it is kept and
    // sent; empty when it cannot be made.
    std::vector<uint8_t> photoFile();
    // Hides the busy indicator and tells how the save went.
    void savedAs(popupImageSaved::Outcome outcome);

    GameContext& context_;

    // The photo's copy at the size it is shown, and the photo it was made from.
    struct Fitted {
        uint64_t from = 0; // the photo's id
        uint64_t version = 0;
        ui::BitmapPtr bitmap;
    };
    Fitted fitted_;
    std::vector<ui::DelayHandle> pendingSaves_;
    // A save that waits for storage to say it has the photo.
    bool saving_ = false;
    // The photo's file, begun when an action's second begins.
    PhotoJpeg photoJpeg_;
    // Last, so that it goes first: its delays and uploads never answer a gone panel.
    std::unique_ptr<SharingRow> sharingRow_;
    // A save that ends after the panel is gone answers no one.
    ui::Lifetime lifetime_;
};
