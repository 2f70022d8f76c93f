#pragma once

#include "services/PanelService.h"

// The collars, after the no-item entry that takes the collar off.
class service_collars : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"COLLARS", "icon_collar", "collar", Lead::NoItemEntry, Tint::OwnColours});
    }
};
