#include "parts/popupPhotoPanel.h"

#include "GameContext.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "classes/PhotoMetadata.h"
#include "platform/ImageCodec.h"
#include "platform/System.h"
#include "views/ScreenLayout.h"

#include <cmath>

namespace {

constexpr uint32_t kDimmed = 0xb0000000;
// The frame's share of the panel, as drawn for 800 x 480; the photo's distance from the
// frame's edge and from the button row below it.
constexpr float kFrameWidthShare = 740.f / 800.f;
constexpr float kFrameHeightShare = 460.f / 480.f;
constexpr float kFrameInset = 20;
constexpr float kPhotoGap = 10;

// The layout divisors are used exactly as written, in 64-bit floating point, and each
// quotient is cut toward zero: they are not the simple fractions they look like, and the
// difference shows on the usual screen sizes.
int cut(double quotient) {
    return int(std::trunc(quotient));
}

} // namespace

int popupPhotoPanel::btnCloseXFor(double w) {
    return cut(w / 1.084010840108401) - 17;
}
int popupPhotoPanel::btnCloseYFor(double h) {
    return cut(h / 21.81818181818182) - 16;
}
int popupPhotoPanel::hGroupYFor(double h) {
    return cut(h / 1.076233183856502) - 25;
}

int popupPhotoPanel::hGroupYAdjusted(double h, float pageButtonsPaddingBottom) {
    const int base = hGroupYFor(h);
    if (pageButtonsPaddingBottom == 76) return base - 35;
    if (pageButtonsPaddingBottom == 42) return base - 1;
    return base;
}

std::string popupPhotoPanel::dateFileName(std::chrono::sys_seconds t) {
    return PhotoSharing::dateFileName(t);
}

popupPhotoPanel::popupPhotoPanel(GameContext& context, float width, float height)
    : ui::Group("photoPanel"), Uploader(context.http), context_(context),
      photoJpeg_(context.codec, context.background) {
    setSize(width, height);
    setVisible(false);
    const float s = ScreenLayout::uiScale(width, height);

    backdrop = add<ui::Image>(
        "backdrop", std::make_shared<ui::Bitmap>(1, 1, ui::Bitmap::Kind::Transparent, kDimmed));
    backdrop->setSize(width, height);
    backdrop->setHitWhereEmpty(true);

    frame = add<ui::Image>("photoPanelBg", Images::picture("photoPanelBg"), "photoPanelBg");
    frame->setSmoothing(true);

    photoShot = add<ui::Image>("photoShot");
    photoShot->setSmoothing(true);

    btnClose = add<ui::PressableImage>("btnClose", imgClose.bitmap, "imgClose");
    btnClose->setSmoothing(true);
    btnClose->setScale(s);
    btnClose->on_click = [this](ui::PointerEvent&) { btnClose_Click(); };

    HGroup = add<ui::HGroup>("HGroup");
    HGroup->setGap(28);
    HGroup->setScale(s);
    btnFacebook = HGroup->add<ui::PressableImage>("btnFacebook", imgFacebook.bitmap, "imgFacebook");
    btnMail = HGroup->add<ui::PressableImage>("btnMail", imgMail.bitmap, "imgMail");
    btnFavorite = HGroup->add<ui::PressableImage>("btnFavorite", imgFavorite.bitmap, "imgFavorite");
    for (auto* b : {btnFacebook, btnMail, btnFavorite})
        b->setSmoothing(true);
    btnFacebook->on_click = [this](ui::PointerEvent&) { btnFacebook_Click(); };
    btnMail->on_click = [this](ui::PointerEvent&) { btnMail_Click(); };
    btnFavorite->on_click = [this](ui::PointerEvent&) { btnFavorite_Click(); };

    // While an action waits, the indicator covers the panel, so a second press cannot queue
    // the same work again.
    LoaderBar = add<ui::Group>("LoaderBar");
    LoaderBar->setSize(width, height);
    LoaderBar->setHitWhereEmpty(true);
    LoaderBar->setVisible(false);
    auto* dim = LoaderBar->add<ui::Image>(
        "loaderDim", std::make_shared<ui::Bitmap>(1, 1, ui::Bitmap::Kind::Transparent, 0x60000000));
    dim->setSize(width, height);
    loaderSpinner =
        LoaderBar->add<ui::BusyIndicator>(context.scheduler, "loaderSpinner", 48 * s, 0xffffff);
    loaderSpinner->setPosition(std::round((width - 48 * s) / 2), std::round((height - 48 * s) / 2));

    imageSavedMess = add<popupImageSaved>(width, height);

    gate = add<popupParentalGate>(width, height, context.settings.parentalGate);
    // Every way that keeps or sends the photo uses one file of it, made while its second
    // passes.
    sharingRow_ = std::make_unique<SharingRow>(
        context.scheduler, *gate, *LoaderBar, Uploader, context.system,
        SharingRow::Picture{[this] { return photoFile(); },
                            {},
                            [this] { return photoDescription; },
                            [this] { photoJpeg_.start(Globals::BMPDATAPHOTO); }});

    init();
}

popupPhotoPanel::~popupPhotoPanel() = default;

void popupPhotoPanel::init() {
    layOut();
    fitPhoto();
}

void popupPhotoPanel::layOut() {
    const double w = width(), h = height();
    btnCloseX = btnCloseXFor(w);
    btnCloseY = btnCloseYFor(h);
    HGroupY = hGroupYFor(h);

    // The frame keeps the same margins on every screen, so the close button and the row,
    // placed by the formulas above, sit on its edge and inside it.
    frame->setScale(1);
    frame->setSize(float(w) * kFrameWidthShare, float(h) * kFrameHeightShare);
    frame->setPosition(std::round((float(w) - frame->width()) / 2),
                       std::round((float(h) - frame->height()) / 2));
    ScreenLayout::placeButton(*btnClose, float(btnCloseX), float(btnCloseY));
    placeRow();
}

void popupPhotoPanel::fitPhoto() {
    // The photo is shown at one size for as long as the panel is open, so its smaller copy
    // is made once here: drawn scaled, the screen would scale all of it on every frame, or
    // make a scaled copy of its own first, and the player waits for that after the camera.
    const ui::BitmapPtr photo = Globals::SNAPPHOTO.get();
    // The copy has the photo's own density, so a photo taken on a dense screen stays sharp.
    const float density = photo ? photo->density() : 1.f;
    const int w = int(std::lround(photoShot->width() * density)),
              h = int(std::lround(photoShot->height() * density));
    if (!photo || w <= 0 || h <= 0) {
        photoShot->setBitmap(photo, "SNAPPHOTO");
        fitted_ = {};
        return;
    }
    if (fitted_.bitmap && fitted_.from == photo->id() && fitted_.version == photo->version() &&
        fitted_.bitmap->width() == w && fitted_.bitmap->height() == h)
        return;
    ui::BitmapPtr copy = photo;
    if (photo->width() != w || photo->height() != h) {
        copy = photo->scaledTo(w, h);
        copy->setDensity(density);
    }
    fitted_ = {photo->id(), photo->version(), copy};
    photoShot->setBitmap(fitted_.bitmap, "SNAPPHOTO");
}

void popupPhotoPanel::placePhoto() {
    // As large as the frame allows above the button row, in the game's proportions.
    const float s = btnClose->scaleX();
    const float top = frame->y() + kFrameInset * s, bottom = float(HGroupY) - kPhotoGap * s;
    const float roomW = frame->width() - 2 * kFrameInset * s;
    const float aspect = Globals::GAME_HEIGHT > 0
                             ? float(Globals::GAME_WIDTH / Globals::GAME_HEIGHT)
                             : width() / height();
    float ph = std::max(1.f, bottom - top), pw = ph * aspect;
    if (pw > roomW) {
        pw = roomW;
        ph = pw / aspect;
    }
    photoShot->setSize(std::round(pw), std::round(ph));
    photoShot->setPosition(std::round((width() - pw) / 2), std::round(top));
}

void popupPhotoPanel::placeRow() {
    const float rw = HGroup->width() * HGroup->scaleX();
    HGroup->setPosition(std::round((width() - rw) / 2), float(HGroupY));
    placePhoto();
}

void popupPhotoPanel::openForNewPhoto(float pageButtonsPaddingBottom) {
    // A new photo is shared, written and saved anew.
    sharingRow_->newPicture();
    photoJpeg_.forget();
    fileFav.clear();
    gate->dismiss();
    layOut();
    setVisible(true);
    HGroupY = hGroupYAdjusted(height(), pageButtonsPaddingBottom);
    placeRow();
    fitPhoto();
}

void popupPhotoPanel::btnClose_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void popupPhotoPanel::btnFacebook_Click() {
    sharingRow_->pressFacebook();
}
void popupPhotoPanel::btnMail_Click() {
    sharingRow_->pressMail();
}

void popupPhotoPanel::btnFavorite_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    std::erase_if(pendingSaves_, [](const ui::DelayHandle& h) { return !h.pending(); });
    pendingSaves_.push_back(runDelayed([this] { saveToFavourites(); }));
}

void popupPhotoPanel::finishPendingSaves() {
    for (auto& handle : pendingSaves_) {
        if (!handle.pending()) continue;
        handle.cancel();
        saveToFavourites();
    }
    pendingSaves_.clear();
}

ui::DelayHandle popupPhotoPanel::runDelayed(std::function<void()> action) {
    return sharingRow_->runDelayed(std::move(action));
}

void popupPhotoPanel::saveToFavourites() {
    // A save that waits for storage shows its notice when it ends; a second one now would
    // keep the photo twice.
    if (saving_) return;
    if (!fileFav.empty()) {
        savedAs(popupImageSaved::Outcome::Saved);
        return;
    }
    const ui::BitmapPtr photo = Globals::BMPDATAPHOTO;
    if (!photo) {
        savedAs(popupImageSaved::Outcome::CannotWrite);
        return;
    }
    saving_ = true;
    auto done = lifetime_.guard([this, photo](Favourites::AddResult result) {
        saving_ = false;
        if (result == Favourites::AddResult::Stored) {
            // The name only marks that this photo is kept; it is stored nowhere. A newer
            // photo taken meanwhile is not kept yet.
            if (Globals::BMPDATAPHOTO.get() == photo)
                fileFav = dateFileName(context_.system.localNow());
            savedAs(popupImageSaved::Outcome::Saved);
            return;
        }
        // fileFav stays empty, so that the next press tries again.
        switch (result) {
        case Favourites::AddResult::Full:
            savedAs(popupImageSaved::Outcome::Full);
            break;
        case Favourites::AddResult::NoRoom:
            savedAs(popupImageSaved::Outcome::NoRoom);
            break;
        default:
            savedAs(popupImageSaved::Outcome::CannotWrite);
            break;
        }
    });
    Favourites favourites(context_.store);
    // A full list refuses the photo before its file is needed.
    if (favourites.count() >= Favourites::kMaxFavourites) {
        favourites.addJpegThen({}, photoLook, std::move(done));
        return;
    }
    const std::vector<uint8_t> jpeg = photoFile();
    if (jpeg.empty()) {
        done(Favourites::AddResult::NoRoom);
        return;
    }
    favourites.addJpegThen(jpeg, photoLook, std::move(done));
}

std::vector<uint8_t> popupPhotoPanel::photoFile() {
    auto jpeg = photoJpeg_.bytesOf(Globals::BMPDATAPHOTO);
    return jpeg.empty() || photoDescription.empty()
               ? jpeg
               : PhotoMetadata::describe(jpeg, photoDescription);
}

void popupPhotoPanel::savedAs(popupImageSaved::Outcome outcome) {
    LoaderBar->setVisible(false);
    imageSavedMess->show(outcome);
}

void popupPhotoPanel::onAddedToStage() {
    for (auto* picture : {&imgClose, &imgFacebook, &imgMail, &imgFavorite})
        picture->fill();
    HGroup->layout();
    placeRow();
    fitPhoto();
}
