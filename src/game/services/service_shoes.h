#pragma once

#include "services/PanelService.h"

// The shoes, after the no-item entry that takes them off.
class service_shoes : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"SHOES", "icon_shoe", "shoe", Lead::NoItemEntry, Tint::OwnColours});
    }
};
