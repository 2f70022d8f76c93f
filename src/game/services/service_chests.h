#pragma once

#include "services/PanelService.h"

// The chest patterns, after the no-item entry that takes the pattern off.
class service_chests : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"CHESTS", "icon_chest", "chest", Lead::NoItemEntry, Tint::OwnColours});
    }
};
