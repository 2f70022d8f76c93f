#include "gallery/popupGallery.h"

#include "GameContext.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "classes/Messages.h"
#include "classes/PhotoMetadata.h"
#include "parts/popupDeleteFavourite.h"
#include "parts/popupDeleteRefused.h"
#include "parts/popupParentalGate.h"
#include "platform/BackgroundWork.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "ui/Scheduler.h"
#include "views/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBackdropAlpha = 0.75f;
// The frame round the strip, in the art's manner: a dark outline, an orange band, a cream
// ground that shows where no photo is.
struct FrameBand {
    const char* id;
    float outset;
    uint32_t argb;
};
constexpr FrameBand kFrame[] = {{"frameOutline", 10, 0xff3b2314u},
                                {"frameBand", 7, 0xfff39c4au},
                                {"frameInside", 0, 0xfffff1dcu}};
constexpr float kCounterSize = 20;
constexpr float kRowGap = 24;
// The photo's place: the frame's top left corner inside, and the room kept between the
// frame's outline and the button row under it.
constexpr float kPhotoX = 50;
constexpr float kPhotoY = 40;
constexpr float kPhotoRowGap = 16;
// The counter sits on a dark pill at the top of the photo, inside the frame.
constexpr float kCounterW = 110;
constexpr float kCounterH = 30;
constexpr float kCounterInset = 8;
constexpr float kCounterBackAlpha = 0.45f;
// A button with nothing to do is faded to this.
constexpr float kDisabledAlpha = 0.35f;
constexpr uint32_t kNoteColor = 0x5a2d0c;
constexpr int kMaxKey = GalleryStrip::kMaxKey;
// What a picture shows before its pixels arrive, and the ground of one that cannot be shown.
constexpr uint32_t kWaitingColor = 0xffeadcc8u;
constexpr uint32_t kUnreadableColor = 0xff5a4a40u;
// The layout numbers are quotients cut toward zero, with the divisors exactly as written.
int cut(double v) {
    return int(std::trunc(v));
}

ui::BitmapPtr plain(uint32_t argb) {
    return std::make_shared<ui::Bitmap>(1, 1, ui::Bitmap::Kind::Opaque, argb);
}

const ui::BitmapPtr& waitingPicture() {
    static const ui::BitmapPtr picture = plain(kWaitingColor);
    return picture;
}

const ui::BitmapPtr& unreadablePicture() {
    static const ui::BitmapPtr picture = plain(kUnreadableColor);
    return picture;
}

} // namespace

popupGallery::popupGallery(GameContext& context, float width, float height)
    : ui::Group("photoGallery"), context_(context),
      favourites_(std::make_unique<Favourites>(context.store)) {
    setSize(width, height);

    // Over the whole home screen, taking every press that no control of the gallery takes.
    auto* backdrop = add<ui::Image>("backdrop", plain(0xff000000u));
    backdrop->setSize(width, height);
    backdrop->setAlpha(kBackdropAlpha);
    backdrop->setHitWhereEmpty(true);

    frame_ = add<ui::Group>("frame");
    frame_->setMouseEnabled(false);
    frame_->setMouseChildren(false);
    for (const FrameBand& band : kFrame)
        frame_->add<ui::Image>(band.id, plain(band.argb));

    scroller = add<SnapScroller>(context.scheduler, "scroller");
    favImgHolder = scroller->setContent(std::make_unique<ui::HGroup>("favImgHolder"));
    favImgHolder->setGap(0);
    scroller->on_viewport = [this](int position) { onScrollerViewport(position); };
    scroller->on_position_changed = [this] { updatePixels(); };

    // Drawn over the frame's cream ground when the store holds no photo.
    emptyNote = add<ui::VGroup>("emptyNote");
    emptyNote->setMouseEnabled(false);
    emptyNote->setMouseChildren(false);
    emptyNote->setGap(14);
    emptyNote->setHorizontalAlign(ui::HorizontalAlign::Center);
    auto* hints = emptyNote->add<ui::HGroup>("emptyHints");
    hints->setGap(28);
    for (RegionPicture* hint : {&imgHintPhoto_, &imgHintHeart_}) {
        auto* picture = hints->add<ui::Image>("", hint->bitmap, hint->region);
        picture->setSmoothing(true);
        picture->setScale(1.5f, 1.5f);
    }
    auto* line = emptyNote->add<ui::Label>("txtEmpty", tr(kNoPhotosYet));
    line->setStyleName("duzuvFont");
    line->setFontSize(24);
    line->setColor(kNoteColor);
    line->setTextAlign(ui::TextAlign::Center);
    line->setMaxLines(3);
    emptyNote->setVisible(false);

    counterBack_ = add<ui::Image>("counterBack", plain(0xff000000u));
    counterBack_->setAlpha(kCounterBackAlpha);
    counterBack_->setMouseEnabled(false);
    txtCounter = add<ui::Label>("txtCounter", "0 / 0");
    txtCounter->setStyleName("HelveticaBold");
    txtCounter->setFontSize(kCounterSize);
    txtCounter->setColor(0xffffff);
    txtCounter->setTextAlign(ui::TextAlign::Center);
    txtCounter->setWidth(kCounterW);
    txtCounter->setMouseEnabled(false);

    btnClose = add<ui::PressableImage>("btnClose", imgClose.bitmap, "imgClose");
    btnPrevious = add<ui::PressableImage>("btnPrevious", imgPrevious.bitmap, "imgPrevious");
    btnNext = add<ui::PressableImage>("btnNext", imgNext.bitmap, "imgNext");
    buttonRow = add<ui::HGroup>("buttonRow");
    buttonRow->setGap(kRowGap);
    buttonRow->setWidth(width);
    buttonRow->setHorizontalAlign(ui::HorizontalAlign::Center);
    btnFacebook =
        buttonRow->add<ui::PressableImage>("btnFacebook", imgFacebook.bitmap, "imgFacebook");
    btnMail = buttonRow->add<ui::PressableImage>("btnMail", imgMail.bitmap, "imgMail");
    btnDelete = buttonRow->add<ui::PressableImage>("btnDelete", imgDelete.bitmap, "imgDelete");
    btnEdit = buttonRow->add<ui::PressableImage>("btnEdit", imgEdit.bitmap, "imgEdit");
    btnEdit->setVisible(false);
    btnEdit->on_click = [this](ui::PointerEvent&) { btnEdit_Click(); };
    btnClose->on_click = [this](ui::PointerEvent&) { btnClose_Click(); };
    btnPrevious->on_click = [this](ui::PointerEvent&) { btnPrevious_Click(); };
    btnNext->on_click = [this](ui::PointerEvent&) { btnNext_Click(); };
    btnFacebook->on_click = [this](ui::PointerEvent&) { btnFacebook_Click(); };
    btnMail->on_click = [this](ui::PointerEvent&) { btnMail_Click(); };
    btnDelete->on_click = [this](ui::PointerEvent&) { btnDelete_Click(); };

    // The busy indicator lets presses through: closing the gallery while a share runs is fine.
    LoaderBar = add<ui::Group>("LoaderBar");
    LoaderBar->setMouseEnabled(false);
    LoaderBar->setMouseChildren(false);
    busy_ = LoaderBar->add<ui::BusyIndicator>(context.scheduler, "busy", 48, 0xffffff);
    LoaderBar->setVisible(false);

    deleteFavourite = add<popupDeleteFavourite>(*this, width, height);
    deleteRefused = add<popupDeleteRefused>(width, height);
    gate = add<popupParentalGate>(width, height, context.settings.parentalGate);

    sharingRow_ = std::make_unique<SharingRow>(
        context.scheduler, *gate, *LoaderBar, context.http, context.system,
        SharingRow::Picture{[this] {
                                auto bytes = favourites_->read(keyShown());
                                return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
                            },
                            [this] { return CURRENT_IMAGE == 0; },
                            [this] {
                                // The favourite says what it shows in its own file.
                                auto bytes = favourites_->read(keyShown());
                                return bytes ? PhotoMetadata::descriptionOf(*bytes) : std::string();
                            }});

    setVisible(false);
    // Laid out now but loaded only when the player opens it: a store of a thousand photos
    // would otherwise be read and looked at during start-up for a gallery nobody asked for.
    layOut();
}

popupGallery::~popupGallery() = default;

void popupGallery::onAddedToStage() {
    for (auto* picture : {&imgClose, &imgPrevious, &imgNext, &imgFacebook, &imgMail, &imgDelete,
                          &imgEdit, &imgHintPhoto_, &imgHintHeart_})
        picture->fill();
}

void popupGallery::init() {
    layOut();
    loadImages();
}

void popupGallery::layOut() {
    const double w = width(), h = height();
    btnCloseX = cut(w / 1.084010840108401) - 17;
    btnCloseY = cut(h / 21.81818181818182) - 16;
    HGroupY = cut(h / 1.076233183856502) - 25;
    HGroupCY = cut(h / 2) - 25;
    HGroupCL = cut(w / 25.80645161290323) - 31;
    HGroupCR = cut(w / 1.040312093628088) - 31;
    HGroupTxtY = cut(h / 43.63636363636364) - 8;
    txtCounter->setText("0 / 0");
    imgW = int(w);
    imgH = int(h);
    placeControls();
}

void popupGallery::open(float homeBottomPadding) {
    gate->dismiss();
    init();
    setVisible(true);
    const int base = cut(height() / 1.076233183856502) - 25;
    if (homeBottomPadding == 96)
        HGroupY = base - 35;
    else if (homeBottomPadding == 62)
        HGroupY = base - 1;
    else
        HGroupY = base;
    placeControls();
}

void popupGallery::placeControls() {
    // One picture wide, so the strip's positions map to picture numbers; as high as the room
    // above the button row allows, so no button lies on the photo.
    const float pw = float(imgW - 100);
    const float ph = std::max(1.f, float(HGroupY) - kPhotoRowGap - kFrame[0].outset - kPhotoY);
    scroller->setPosition(kPhotoX, kPhotoY);
    scroller->setSize(pw, ph);
    for (ui::Image* picture : pictures_)
        picture->setSize(pw, ph);
    for (std::size_t i = 0; i < std::size(kFrame); ++i) {
        ui::View* band = frame_->childAt(i);
        band->setPosition(kPhotoX - kFrame[i].outset, kPhotoY - kFrame[i].outset);
        band->setSize(pw + 2 * kFrame[i].outset, ph + 2 * kFrame[i].outset);
    }
    const float counterX = std::floor((float(imgW) - kCounterW) / 2),
                counterY = kPhotoY + kCounterInset;
    counterBack_->setPosition(counterX, counterY);
    counterBack_->setSize(kCounterW, kCounterH);
    txtCounter->setPosition(counterX, counterY + std::floor((kCounterH - kCounterSize * 1.2f) / 2));
    auto* line = static_cast<ui::Label*>(emptyNote->findById("txtEmpty"));
    line->setWidth(std::min(pw - 60, 520.f));
    emptyNote->setWidth(pw);
    const float noteH = emptyNote->height();
    emptyNote->setPosition(kPhotoX, std::floor(kPhotoY + (ph - noteH) / 2));
    ScreenLayout::placeButton(*btnClose, float(btnCloseX), float(btnCloseY));
    // The arrows stand at their layout numbers unless that would cut them at the screen's
    // edge (800 wide puts the next arrow four pixels past it).
    const float arrowW = imgNext.bitmap->logicalWidth();
    btnPrevious->setPosition(std::max(float(HGroupCL), 0.f), float(HGroupCY));
    btnNext->setPosition(std::min(float(HGroupCR), float(imgW) - arrowW), float(HGroupCY));
    buttonRow->setPosition(0, float(HGroupY));
    LoaderBar->setPosition(std::floor((width() - busy_->diameter()) / 2),
                           std::floor((height() - busy_->diameter()) / 2));
}

void popupGallery::loadImages() {
    // The store is listed here, not at every completion: listing reads its whole list of
    // favourites, and while the gallery loads nothing else adds or deletes one. Only the
    // favourites that exist are listed: a store may hold a gap (a 0 left by a delete that
    // did not finish), which is no picture and must not hide the ones after it.
    strip_.list(favourites_->numbers());
    loadNext();
}

void popupGallery::loadNext() {
    for (int n : strip_.takeLoads())
        startLoad(n);
    setCurrentImage(imgCnt > 0 ? 1 : 0);
    checkCounter();
}

void popupGallery::setCurrentImage(int n) {
    CURRENT_IMAGE = n;
    // The number goes back to the first picture, so the strip does too: otherwise sharing
    // and deleting would act on another photo than the one in view. The remembered names
    // belonged to the picture that was in view.
    if (n == 1 && scroller->position() != 0) {
        scroller->jumpTo(0);
        sharingRow_->newPicture();
    }
}

template <class Job, class Done> void popupGallery::runInBackground(Job job, Done done) {
    context_.background.run(std::move(job), std::move(done));
}

void popupGallery::startLoad(int n) {
    // Only the start of the stored text is read: the size a picture declares sits in its
    // first few hundred bytes.
    probeInBackground(n, favourites_->readTextStart(n, GalleryPhoto::kHeaderText), Read::Start);
}

void popupGallery::probeInBackground(int n, std::optional<std::string> text, Read read) {
    const std::size_t size = read == Read::Start && text ? text->size() : 0;
    runInBackground(
        [text = std::move(text)]() {
            return text ? GalleryPhoto::probe(*text) : GalleryPhoto::Probe{};
        },
        loads_.guard([this, n, size](GalleryPhoto::Probe probe) {
            // Cut short, the start may end before the size: a file whose header lies further
            // in is looked at once more, whole.
            if (GalleryPhoto::lookAgainWhole(size, probe)) {
                probeInBackground(n, favourites_->readText(n), Read::Whole);
                return;
            }
            loadCompleted(n, probe);
        }));
}

void popupGallery::loadCompleted(int n, const GalleryPhoto::Probe& probe) {
    strip_.loaded(n, probe.readable, probe.width, probe.height);
    auto* view = favImgHolder->add<ui::Image>(Favourites::keyOf(n), waitingPicture());
    view->setSize(scroller->width(), scroller->height());
    view->setSmoothing(true);
    // The picture is read out as what it shows.
    view->setAccessibleLabel(probe.description);
    pictures_.push_back(view);
    if (!probe.readable) showUnreadable(pictures_.size() - 1);
    imgArr.push_back(Favourites::keyOf(n));
    ++imgCnt;
    checkCounter();
    loadNext();
    updatePixels();
}

void popupGallery::showUnreadable(std::size_t index) {
    platform::log::warn(platform::log::Category::Gallery,
                        "the favourite " + Favourites::keyOf(strip_[index].n) +
                            " cannot be read as a photo; the gallery shows it as unreadable");
    strip_.markUnreadable(index);
    ui::Image* view = pictures_[index];
    view->setBitmap(unreadablePicture(), "unreadable");
    view->setScaleMode(ui::Image::ScaleMode::Stretch);
    if (view->numChildren() > 0) return;
    auto* note = view->add<ui::Label>("txtUnreadable", tr(kCannotShow));
    note->setStyleName("HelveticaBold");
    note->setFontSize(kCounterSize);
    note->setColor(0xffffff);
    note->setTextAlign(ui::TextAlign::Center);
    note->setWidth(view->width());
    note->setY(std::floor((view->height() - kCounterSize) / 2));
}

void popupGallery::showWaiting(std::size_t index) {
    pictures_[index]->setBitmap(waitingPicture());
    pictures_[index]->setScaleMode(ui::Image::ScaleMode::Stretch);
}

GalleryStrip::Window popupGallery::window() const {
    return strip_.window(scroller->position(), imgW - 100);
}

void popupGallery::updatePixels() {
    const GalleryStrip::Window now = window();
    for (std::size_t i : strip_.outside(now)) {
        ui::BitmapPtr shown = strip_[i].decoded ? pictures_[i]->bitmap() : nullptr;
        if (!strip_.drop(i)) continue;
        keepSpare(std::move(shown));
        showWaiting(i);
    }
    for (std::size_t i : strip_.toDecode(now))
        decode(i);
}

ui::BitmapPtr popupGallery::takeSpare(int width, int height) {
    auto spare = std::find_if(spare_.begin(), spare_.end(), [&](const ui::BitmapPtr& b) {
        return b->width() == width && b->height() == height;
    });
    if (spare == spare_.end()) return nullptr;
    ui::BitmapPtr bitmap = *spare;
    spare_.erase(spare);
    return bitmap;
}

void popupGallery::keepSpare(ui::BitmapPtr bitmap) {
    if (bitmap && spare_.size() < kSparePhotos) spare_.push_back(std::move(bitmap));
}

void popupGallery::decode(std::size_t index) {
    const GalleryStrip::Picture& picture = strip_[index];
    auto text = favourites_->readText(picture.n);
    platform::ImageCodec* codec = &context_.codec;
    if (!text) {
        showUnreadable(index);
        return;
    }
    strip_.decodeStarted(index);
    runInBackground(
        [text = std::move(*text), codec, into = takeSpare(picture.width, picture.height)]() {
            return GalleryPhoto::decode(text, *codec, into);
        },
        loads_.guard([this, index](ui::BitmapPtr bitmap) { decoded(index, std::move(bitmap)); }));
}

void popupGallery::decoded(std::size_t index, ui::BitmapPtr bitmap) {
    // The strip may have moved on while the photo was decoding.
    switch (strip_.decodeEnded(index, bitmap != nullptr, window())) {
    case GalleryStrip::Arrival::Unreadable:
        showUnreadable(index);
        return;
    case GalleryStrip::Arrival::Spare:
        keepSpare(std::move(bitmap));
        return;
    case GalleryStrip::Arrival::Shown:
        break;
    }
    ui::Image* view = pictures_[index];
    view->setBitmap(std::move(bitmap), Favourites::keyOf(strip_[index].n));
    // The photo keeps its proportions inside the frame, whatever room the buttons leave; the
    // plain grounds shown before and instead of it fill the frame.
    view->setScaleMode(ui::Image::ScaleMode::Fit);
}

int popupGallery::picturesInMemory() const {
    return int(strip_.live().size());
}

std::size_t popupGallery::photoBytes() const {
    auto bytes = [](const ui::BitmapPtr& b) {
        return b ? std::size_t(b->width()) * std::size_t(b->height()) * 4 : 0;
    };
    std::size_t total = 0;
    for (std::size_t i : strip_.live())
        if (strip_[i].decoded) total += bytes(pictures_[i]->bitmap());
    for (const auto& b : spare_)
        total += bytes(b);
    return total;
}

void popupGallery::showWhatCanBeDone() {
    const bool counted = CURRENT_IMAGE > 0;
    for (ui::PressableImage* b : {btnPrevious, btnNext, btnFacebook, btnMail, btnDelete}) {
        b->setMouseEnabled(counted);
        b->setAlpha(counted ? 1.f : kDisabledAlpha);
    }
    const bool empty = strip_.empty();
    emptyNote->setVisible(empty);
    counterBack_->setVisible(!empty);
    txtCounter->setVisible(!empty);
}

void popupGallery::checkCounter() {
    showWhatCanBeDone();
    txtCounter->setText(std::to_string(CURRENT_IMAGE) + " / " + std::to_string(imgArr.size()));
    const int key = keyShown();
    btnEdit->setVisible(key > 0 && favourites().readLook(key));
    hideBusy();
}

void popupGallery::onScrollerViewport(int position) {
    sharingRow_->newPicture();
    if (position == 0) {
        // The strip rests at 0 also when it is empty; then there is no picture to count, and
        // a delete must not reach for a favourite that is not on screen.
        setCurrentImage(imgCnt > 0 ? 1 : 0);
        checkCounter();
        return;
    }
    const int w = imgW - 100;
    for (int k = 1; k <= kMaxKey; ++k) {
        if (position == w * k) {
            setCurrentImage(k + 1);
            checkCounter();
            return;
        }
    }
}

void popupGallery::removedFavourite(int n, const std::vector<int>& before) {
    // Loads and decodes under way were asked under the old numbers and strip places; their
    // answers are ignored, and what they were for is asked again.
    loads_.renew();
    const GalleryStrip::Removal removal = strip_.removed(n, before);
    for (const auto& gone : removal.gone) {
        if (gone.decoded) keepSpare(pictures_[gone.place]->bitmap());
        favImgHolder->removeChild(pictures_[gone.place]);
        pictures_.erase(pictures_.begin() + std::ptrdiff_t(gone.place));
    }
    for (std::size_t i : removal.renumbered) {
        const std::string key = Favourites::keyOf(strip_[i].n);
        pictures_[i]->setId(key);
        if (strip_[i].decoded) pictures_[i]->setSourceName(key);
    }
    imgArr.clear();
    for (std::size_t i = 0; i < strip_.size(); ++i)
        imgArr.push_back(Favourites::keyOf(strip_[i].n));
    imgCnt = int(strip_.size());
    sharingRow_->newPicture();
    // Back to the first picture, as after a reload.
    scroller->jumpTo(0);
    loadImages();
    updatePixels();
}

void popupGallery::reset() {
    loads_.renew();
    strip_.clear();
    sharingRow_->newPicture();
    CURRENT_IMAGE = 0;
    imgArr = {};
    imgCnt = 0;
    txtCounter->setText("0 / 0");
    favImgHolder->removeAllChildren();
    pictures_.clear();
    scroller->jumpTo(0);
}

void popupGallery::hideBusy() {
    LoaderBar->setVisible(false);
}

void popupGallery::btnClose_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    setVisible(false);
}

void popupGallery::btnPrevious_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    scroller->goBackward();
}

void popupGallery::btnNext_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    scroller->goForward();
}

void popupGallery::btnFacebook_Click() {
    sharingRow_->pressFacebook();
}

void popupGallery::btnMail_Click() {
    sharingRow_->pressMail();
}

void popupGallery::btnDelete_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    if (keyShown() <= 0) return;
    deleteFavourite->imageID = keyShown();
    deleteFavourite->setVisible(true);
}

void popupGallery::btnEdit_Click() {
    Globals::playEffect(Globals::SND_SELECT);
    const int key = keyShown();
    if (key <= 0) return;
    if (auto look = favourites().readLook(key); look && on_edit) on_edit(*look);
}

int popupGallery::keyShown() const {
    // The pictures are numbered from 1 in the strip; their keys may skip numbers.
    return strip_.keyOf(CURRENT_IMAGE);
}

std::string popupGallery::shownLabel() const {
    if (!visible() || CURRENT_IMAGE < 1 || std::size_t(CURRENT_IMAGE) > pictures_.size()) return {};
    return pictures_[std::size_t(CURRENT_IMAGE) - 1]->accessibleLabel();
}

void popupGallery::deleteRefusedBy(Favourites::RemoveResult result) {
    deleteRefused->show(result == Favourites::RemoveResult::NoRoom
                            ? popupDeleteRefused::Outcome::NoRoom
                            : popupDeleteRefused::Outcome::CannotWrite);
}

popupGallery::State popupGallery::describe() const {
    return {CURRENT_IMAGE,        imgCnt,         imgArr,      txtCounter->text(),
            scroller->position(), fileFacebook(), fileEmail(), loading()};
}
