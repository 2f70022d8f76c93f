#pragma once

#include "services/PanelEntry.h"
#include "ui/Group.h"
#include "ui/Image.h"

// Draws one entry of a category panel: its icon centred in a cell a little taller than the
// tallest icon, with no background of its own, so a chosen entry looks like any other. The
// only answer to a touch is the select sound at touch-down and the icon darkened until the
// pointer is released or leaves the entry; whether the touch was a tap or a scroll is the
// list's business.
class PanelRenderer : public ui::Group {
  public:
    static constexpr float kCellWidth = 60;
    static constexpr float kCellHeight = 60;

    explicit PanelRenderer(const PanelEntry& entry);

    const PanelEntry& data() const { return entry_; }
    ui::Image* img = nullptr;

  protected:
    void onPointerDown(ui::PointerEvent& e) override;
    void onPointerUp(ui::PointerEvent& e) override;
    void onPointerOut(ui::PointerEvent& e) override;

  private:
    PanelEntry entry_;
};
