#pragma once

#include "services/PanelService.h"

// The ear shapes, drawn in the fur colour of the moment.
class service_ears : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"EARS", "icon_ear", "ear", Lead::Nothing, Tint::FurColour});
    }
};
