#include "DefaultCat.h"

#include "CatShape.h"
#include "Catalogue.h"
#include "Fur.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace artgen {
namespace {

struct Layer {
    Drawing draw;
    bool fur;
};

// The default look from the bottom up, stacked as the figure stacks its layers: the first of
// each feature, no chest pattern and nothing worn.
std::vector<Layer> defaultLayers() {
    return {{tailDrawings().front(), true},       {cat::drawBody, true},
            {earDrawings().front(), true},        {mouthDrawings().front(), true},
            {mouthlineDrawings().front(), false}, {eyeDrawings().front(), false}};
}

// Where the default cat's pixels are in the holder's space, measured once at 1x.
Box defaultBounds() {
    static const Box bounds = [] {
        Surface canvas = newSurface(cat::kHolderW, cat::kHolderH);
        drawOn(canvas.get(), [](cairo_t* cr) {
            for (const Layer& l : defaultLayers())
                l.draw(cr);
        });
        return alphaBounds(canvas.get());
    }();
    return bounds;
}

} // namespace

void drawDefaultCat(cairo_t* cr, double w, double h) {
    const Box box = defaultBounds();
    // A little room all round, so the outline is never cut by the picture's edge.
    constexpr double kRoom = 2;
    const double fit = std::min((w - 2 * kRoom) / box.w, (h - kRoom) / box.h);
    // Drawn at the pixel density the context will paint it at, so it is as sharp as the
    // vector pieces beside it.
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const double density = std::max(1.0, std::hypot(dx, dy));
    const double scale = fit * density;
    const ui::ColorMatrix fur = furMatrix(kFurPalette[0]);
    Surface canvas = newSurface(static_cast<int>(std::lround(box.w * scale)),
                                static_cast<int>(std::lround(box.h * scale)));
    for (const Layer& l : defaultLayers()) {
        if (l.fur) {
            Surface part = furInColour(splitFur(l.draw, box, scale), fur);
            blit(canvas.get(), part.get(), 0, 0);
        } else {
            drawOn(canvas.get(), [&](cairo_t* c) {
                cairo_scale(c, scale, scale);
                cairo_translate(c, -box.x, -box.y);
                l.draw(c);
            });
        }
    }
    cairo_save(cr);
    cairo_translate(cr, (w - box.w * fit) / 2, h - kRoom / 2 - box.h * fit);
    cairo_scale(cr, 1 / density, 1 / density);
    cairo_set_source_surface(cr, canvas.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace artgen
