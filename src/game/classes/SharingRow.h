#pragma once

#include "classes/PhotoSharing.h"
#include "ui/Lifetime.h"
#include "ui/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class System;
}
namespace ui {
class View;
}
class popupParentalGate;

// What the Facebook and mail buttons do on every screen that shows one picture (the photo
// panel, the gallery): a press plays the select sound and asks the parental gate; once an adult
// has answered, the busy indicator shows and the way of sharing runs a second later, and hides
// the indicator when it is done. The screen's other delayed actions (the panel's favourite)
// wait behind the same indicator.
class SharingRow {
  public:
    static constexpr double kDelayMs = 1000;

    // The screen's picture, as PhotoSharing asks for it.
    struct Picture {
        std::function<std::vector<uint8_t>()> bytes;
        std::function<bool()> nothingToShare = {};
        std::function<std::string()> text = {};
        // Called when an action's second begins, so the bytes can be made meanwhile.
        std::function<void()> prepare = {};
    };

    // The gate and the busy indicator are the screen's and outlive the row.
    SharingRow(ui::Scheduler& scheduler, popupParentalGate& gate, ui::View& busy,
               platform::HttpClient& http, platform::System& system, Picture picture);
    SharingRow(const SharingRow&) = delete;
    SharingRow& operator=(const SharingRow&) = delete;

    void pressFacebook();
    void pressMail();
    // Shows the busy indicator and runs action a second later, unless the row is gone by
    // then; the action hides the indicator when it is done.
    ui::DelayHandle runDelayed(std::function<void()> action);
    void hideBusy();

    // The names the picture in hand was shared under, empty until it was.
    const std::string& fileFacebook() const;
    const std::string& fileEmail() const;
    // Another picture is in hand: it is shared anew.
    void newPicture();

  private:
    void press(void (PhotoSharing::*way)());

    ui::Scheduler& scheduler_;
    popupParentalGate& gate_;
    ui::View& busy_;
    // Calls off its uploads when it goes, so their answers never reach the screen.
    std::unique_ptr<PhotoSharing> sharing_;
    std::function<void()> prepare_;
    ui::Lifetime lifetime_;
};
