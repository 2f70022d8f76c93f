#pragma once

#include "services/PanelService.h"

// The scene backgrounds. Their entries carry no value: the screen picks the background by the
// entry's index.
class service_backgrounds : public PanelService {
  public:
    PanelList serviceData() const override {
        return iconList({"BACKGROUND", "icon_background", "icon_background", Lead::Nothing,
                         Tint::OwnColours, Value::None});
    }
};
