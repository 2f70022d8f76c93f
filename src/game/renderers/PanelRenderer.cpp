/*
 * Builds one cell back to front, the ring first and the icon over it; pointer events then change
 * just the icon's colour transform. The worn test is asked once during construction, and
 * afterwards refreshWorn() must be called to bring the ring up to date.
 */
#include "renderers/PanelRenderer.h"

#include "classes/Globals.h"
#include "classes/Images.h"
#include "views/FurLayer.h"

#include <cmath>

PanelRenderer::PanelRenderer(const PanelEntry& entry, WornTest isWorn)
    : entry_(entry), isWorn_(std::move(isWorn)) {
    setSize(kCellWidth, kCellHeight);
    // A touch anywhere in the cell belongs to the entry, also beside a narrow icon.
    setHitWhereEmpty(true);
    setMouseChildren(false);

    worn = add<ui::Image>("worn", Images::picture("panelWorn"), "panelWorn");
    worn->setSmoothing(true);
    worn->setSize(kCellWidth, kCellHeight);
    refreshWorn();

    auto* picture = add<FurLayer>("img", entry_.imgsource.bitmap, entry_.imgsource.name);
    picture->setDetail(entry_.imgsource.detail);
    img = picture;
    img->setSmoothing(entry_.imgsource.smoothing);
    std::vector<ui::ColorMatrix> filters = entry_.imgsource.filters;
    // The entry's shared filter goes after the picture's own. An identity matrix is left out, as
    // it would change nothing.
    if (entry_.filters && !entry_.filters->isIdentity()) filters.push_back(*entry_.filters);
    img->setFilters(std::move(filters));
    // Rounding keeps the icon on whole units: a width of 45 leaves 7.5 on each side, so x becomes
    // 8.
    img->setPosition(std::round((kCellWidth - img->width()) / 2),
                     std::round((kCellHeight - img->height()) / 2));
}

void PanelRenderer::onPointerDown(ui::PointerEvent&) {
    Globals::playEffect(Globals::SND_SELECT);
    img->setColorTransform(Globals::MOUSE_DOWN_BRIGHTNESS);
}

void PanelRenderer::onPointerUp(ui::PointerEvent&) {
    img->setColorTransform(Globals::MOUSE_UP_BRIGHTNESS);
}

void PanelRenderer::onPointerOut(ui::PointerEvent&) {
    img->setColorTransform(Globals::MOUSE_UP_BRIGHTNESS);
}

void PanelRenderer::refreshWorn() {
    // An empty test counts as not worn.
    worn->setVisible(isWorn_ && isWorn_(entry_));
}
