#pragma once

#include "services/PanelService.h"

// The sunglasses, after the no-item entry that takes them off.
class service_sunglasses : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList(
            {"SUNGLASSES", "icon_sunglass", "sunglass", Lead::NoItemEntry, Tint::OwnColours});
    }
};
