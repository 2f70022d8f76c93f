#pragma once

#include "services/PanelService.h"

// The eyes, always in their own colours.
class service_eyes : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"EYES", "icon_eye", "eye", Lead::Nothing, Tint::OwnColours});
    }
};
