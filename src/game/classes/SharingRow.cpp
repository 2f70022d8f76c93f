/*
 * Puts the parental gate, a delay and the busy indicator in front of PhotoSharing's two actions. A
 * press passes the gate into runDelayed(), whose delay ends in the chosen PhotoSharing method, and
 * that method calls back into hideBusy() when it is done. The gate's callback and the delayed
 * action both go through lifetime_, since either can come due after the row is gone.
 */
#include "classes/SharingRow.h"

#include "classes/Globals.h"
#include "parts/popupParentalGate.h"
#include "platform/System.h"
#include "ui/View.h"

// The hideBusy callback holds this row's address, so it works only while the row stays where it
// was built.
SharingRow::SharingRow(ui::Scheduler& scheduler, popupParentalGate& gate, ui::View& busy,
                       platform::HttpClient& http, platform::System& system, Picture picture)
    : scheduler_(scheduler), gate_(gate), busy_(busy),
      sharing_(std::make_unique<PhotoSharing>(
          PhotoSharing::Owner{http, std::move(picture.bytes), [this] { hideBusy(); },
                              std::move(picture.nothingToShare), std::move(picture.text)},
          system)),
      prepare_(std::move(picture.prepare)) {}

void SharingRow::pressFacebook() {
    press(&PhotoSharing::uploadAndShare);
}

void SharingRow::pressMail() {
    press(&PhotoSharing::shareSheet);
}

void SharingRow::press(void (PhotoSharing::*way)()) {
    Globals::playEffect(Globals::SND_SELECT);
    // Nothing leaves the game before an adult has answered; the second's wait starts after.
    gate_.guard(
        lifetime_.guard([this, way] { runDelayed([this, way] { (sharing_.get()->*way)(); }); }));
}

ui::DelayHandle SharingRow::runDelayed(std::function<void()> action) {
    busy_.setVisible(true);
    // An empty prepare_ is skipped, because calling an empty std::function throws.
    if (prepare_) prepare_();
    return scheduler_.delay(kDelayMs, lifetime_.guard(std::move(action)));
}

void SharingRow::hideBusy() {
    busy_.setVisible(false);
}

const std::string& SharingRow::fileFacebook() const {
    return sharing_->fileFacebook();
}

const std::string& SharingRow::fileEmail() const {
    return sharing_->fileEmail();
}

void SharingRow::newPicture() {
    sharing_->newPicture();
}
