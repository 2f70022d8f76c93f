#pragma once

#include "services/PanelService.h"

// The hats, after the no-item entry that takes the hat off.
class service_hats : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"HATS", "icon_hat", "hat", Lead::NoItemEntry, Tint::OwnColours});
    }
};
