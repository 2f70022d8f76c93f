#pragma once

#include "services/PanelService.h"

// The tattoos (their entries are tagged as marks), after the no-item entry.
class service_tattoos : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"MARKS", "icon_tattoo", "tattoo", Lead::NoItemEntry, Tint::OwnColours});
    }
};
