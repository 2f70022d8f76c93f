#pragma once

#include "classes/Favourites.h"
#include "classes/Messages.h"
#include "classes/SharingRow.h"
#include "classes/SnapScroller.h"
#include "gallery/GalleryPhoto.h"
#include "gallery/GalleryStrip.h"
#include "ui/BusyIndicator.h"
#include "ui/Group.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/LinearGroup.h"
#include "ui/PressableImage.h"
#include "views/RegionPicture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PhotoSharing;
struct GameContext;
class popupDeleteFavourite;
class popupDeleteRefused;
class popupParentalGate;

// The favourites, one at a time, side by side in a strip that snaps to whole pictures, with
// a counter, previous and next, and Facebook, mail and delete for the picture shown.
//
// What the strip holds and which pictures keep pixels is the strip model's (GalleryStrip);
// this view shows it. Looking at a favourite and decoding it run on the background worker
// (GalleryPhoto), and their results reach the strip on the UI thread, so no frame waits for a
// photo.
class popupGallery : public ui::Group {
  public:
    popupGallery(GameContext& context, float width, float height);
    ~popupGallery() override;

    // Lays the gallery out from its size and loads the favourites not yet loaded.
    void init();
    // The opening from the home screen: init, shown, and the button row moved up by the
    // home screen's bottom padding so it clears the same system bars the home screen does.
    void open(float homeBottomPadding);
    // Starts loading the next favourites not yet loaded and puts the number back to the first.
    void loadImages();
    void checkCounter();
    // The end of a snap of the scroller, with its final position.
    void onScrollerViewport(int position);
    // Back to nothing loaded: names, number, keys, count, counter and strip.
    void reset();
    // After favourite n was deleted from the store, whose favourites were `before`: its
    // picture leaves the strip, the others take their new numbers, and what did not change
    // is neither read nor decoded again. The strip goes back to the first picture.
    void removedFavourite(int n, const std::vector<int>& before);

    void btnClose_Click();
    void btnPrevious_Click();
    void btnNext_Click();
    void btnFacebook_Click();
    void btnMail_Click();
    void btnDelete_Click();
    // Dress the cat in view again: hands its stored look to on_edit.
    void btnEdit_Click();
    std::function<void(const std::string& look)> on_edit;
    // The key number of the favourite shown (picture CURRENT_IMAGE of the strip); 0 when none.
    int keyShown() const;
    // What the photo in view shows, in words (its accessible label); empty while the gallery
    // is hidden or shows no photo.
    std::string shownLabel() const;
    // Tells the player that a delete could not be stored, and why; the photo stays.
    void deleteRefusedBy(Favourites::RemoveResult result);

    // The favourites store, or null when the game runs without a store.
    Favourites& favourites() const { return *favourites_; }
    // A load of a favourite is under way.
    bool loading() const { return strip_.loading(); }
    // How many pictures of the strip hold decoded pixels or are being decoded.
    int picturesInMemory() const;
    // The bytes of decoded photos the gallery holds, those shown and those kept for reuse.
    std::size_t photoBytes() const;
    // The gallery's fields for the driver's state.
    struct State {
        int CURRENT_IMAGE;
        int imgCnt;
        std::vector<std::string> imgArr;
        std::string counter;
        int position;
        std::string fileFacebook;
        std::string fileEmail;
        bool loading;
    };
    State describe() const;

    SnapScroller* scroller = nullptr;
    ui::HGroup* favImgHolder = nullptr;
    ui::Label* txtCounter = nullptr;
    ui::PressableImage* btnClose = nullptr;
    ui::PressableImage* btnPrevious = nullptr;
    ui::PressableImage* btnNext = nullptr;
    ui::PressableImage* btnFacebook = nullptr;
    ui::PressableImage* btnMail = nullptr;
    ui::PressableImage* btnDelete = nullptr;
    // Shown only for a picture whose look was kept with it.
    ui::PressableImage* btnEdit = nullptr;
    ui::HGroup* buttonRow = nullptr;
    // What an empty gallery shows in its frame: how a photo gets here.
    ui::VGroup* emptyNote = nullptr;
    ui::Group* LoaderBar = nullptr;
    // Before the favourite shown is uploaded or handed to the share sheet.
    popupParentalGate* gate = nullptr;
    popupDeleteFavourite* deleteFavourite = nullptr;
    popupDeleteRefused* deleteRefused = nullptr;

    int CURRENT_IMAGE = 0;
    int imgCnt = 0;
    std::vector<std::string> imgArr;
    int imgW = 0;
    int imgH = 0;
    // The names the picture shown was shared under, empty until it was.
    const std::string& fileFacebook() const { return sharingRow_->fileFacebook(); }
    const std::string& fileEmail() const { return sharingRow_->fileEmail(); }

    int btnCloseX = 0;
    int btnCloseY = 0;
    int HGroupY = 0;
    int HGroupCY = 0;
    int HGroupCL = 0;
    int HGroupCR = 0;
    int HGroupTxtY = 0;

    RegionPicture imgClose{"btnClose"};
    RegionPicture imgPrevious{"btnPrevious"};
    RegionPicture imgNext{"btnNext"};
    RegionPicture imgFacebook{"btnFacebook"};
    RegionPicture imgMail{"btnMail"};
    RegionPicture imgDelete{"btnDelete"};
    RegionPicture imgEdit{"btnEdit"};

    // Photo bitmaps kept for reuse once their picture leaves the view: a new photo of the same
    // size is copied into one of them, so the screen renderer updates a texture it has instead
    // of making a new one for every photo stepped through.
    static constexpr std::size_t kSparePhotos = 4;
    static constexpr const char* kCannotShow = N_("This photo cannot be shown");
    static constexpr const char* kNoPhotosYet =
        N_("No photos yet! Take a photo of your cat, then press the heart to keep it here.");

  protected:
    void onAddedToStage() override;

  private:
    // The buttons that can do nothing while no picture is counted look so and stay silent;
    // an empty gallery says how to fill it.
    void showWhatCanBeDone();
    ui::Image* counterBack_ = nullptr;
    RegionPicture imgHintPhoto_{"btnPhoto"};
    RegionPicture imgHintHeart_{"btnFavorite"};
    // Places everything from the gallery's size, loading nothing.
    void layOut();
    void placeControls();
    void setCurrentImage(int n);
    // Asks the strip what to look at next and starts it, then counts again.
    void loadNext();
    void startLoad(int n);
    enum class Read { Start, Whole };
    // Looks at a favourite's text (its start, or all of it) on the worker.
    void probeInBackground(int n, std::optional<std::string> text, Read read);
    void loadCompleted(int n, const GalleryPhoto::Probe& probe);
    // The strip's pictures to hold pixels where the scroller stands now.
    GalleryStrip::Window window() const;
    // A kept photo bitmap of that size, taken out of the spares; null when there is none.
    ui::BitmapPtr takeSpare(int width, int height);
    void keepSpare(ui::BitmapPtr bitmap);
    void showUnreadable(std::size_t index);
    void showWaiting(std::size_t index);
    void updatePixels();
    void decode(std::size_t index);
    void decoded(std::size_t index, ui::BitmapPtr bitmap);
    void hideBusy();
    template <class Job, class Done> void runInBackground(Job job, Done done);

    GameContext& context_;
    std::unique_ptr<Favourites> favourites_;
    ui::BusyIndicator* busy_ = nullptr;
    ui::Group* frame_ = nullptr;

    GalleryStrip strip_;
    std::vector<ui::Image*> pictures_; // the strip's pictures, one per picture of the model
    std::vector<ui::BitmapPtr> spare_; // photo bitmaps no picture shows now
    std::unique_ptr<SharingRow> sharingRow_;
    // Renewed at every reset and delete: loads and decodes asked before belong to a strip
    // that is gone. Last, so that it ends first.
    ui::Lifetime loads_;
};
