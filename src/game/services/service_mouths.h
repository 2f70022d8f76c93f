#pragma once

#include "services/PanelService.h"

// The mouths, drawn in the fur colour of the moment; each brings its mouth line on the cat.
class service_mouths : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"MOUTH", "icon_mouth", "mouth", Lead::Nothing, Tint::FurColour});
    }
};
