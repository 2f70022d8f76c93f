#pragma once

#include "services/PanelEntry.h"
#include "ui/Group.h"
#include "ui/Image.h"

#include <functional>

// Draws one entry of a category panel: its icon centred in a cell a little taller than the
// tallest icon. A fur icon is a `FurLayer`: its coat takes the entry's colour, its outlines
// keep theirs. The entry the cat is wearing now has a ring behind its icon (`worn`), so the
// player sees what is on; other entries have no background. The only answer to a touch is
// the select sound at touch-down and the icon darkened until the pointer is released or
// leaves the entry; whether the touch was a tap or a scroll is the list's business.
class PanelRenderer : public ui::Group {
  public:
    static constexpr float kCellWidth = 60;
    static constexpr float kCellHeight = 60;

    // Whether the cat wears what an entry stands for; asked again by refreshWorn().
    using WornTest = std::function<bool(const PanelEntry&)>;
    explicit PanelRenderer(const PanelEntry& entry, WornTest isWorn = {});

    const PanelEntry& data() const { return entry_; }
    bool isWorn() const { return worn->visible(); }
    // Shows the ring when the cat wears this entry, after a change of the look.
    void refreshWorn();
    ui::Image* worn = nullptr;
    ui::Image* img = nullptr;

  protected:
    void onPointerDown(ui::PointerEvent& e) override;
    void onPointerUp(ui::PointerEvent& e) override;
    void onPointerOut(ui::PointerEvent& e) override;

  private:
    PanelEntry entry_;
    WornTest isWorn_;
};
