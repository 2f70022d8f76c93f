#pragma once

#include "services/PanelService.h"

// The tails, drawn in the fur colour of the moment.
class service_tails : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"TAIL", "icon_tail", "tail", Lead::Nothing, Tint::FurColour});
    }
};
