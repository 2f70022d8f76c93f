#include "CatShape.h"

#include "Style.h"

namespace artgen::cat {

void headPath(cairo_t* cr) {
    // A soft rounded head, fuller at the cheeks than at the crown.
    const double x = kHeadX, y = kHeadY, rx = kHeadRx, ry = kHeadRy;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y - ry);
    cairo_curve_to(cr, x + rx * 0.62, y - ry, x + rx, y - ry * 0.48, x + rx, y + ry * 0.08);
    cairo_curve_to(cr, x + rx, y + ry * 0.62, x + rx * 0.6, y + ry, x, y + ry);
    cairo_curve_to(cr, x - rx * 0.6, y + ry, x - rx, y + ry * 0.62, x - rx, y + ry * 0.08);
    cairo_curve_to(cr, x - rx, y - ry * 0.48, x - rx * 0.62, y - ry, x, y - ry);
    cairo_close_path(cr);
}

void torsoPath(cairo_t* cr) {
    const double x = kBodyX;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 52, kNeckY);
    cairo_curve_to(cr, x - 88, kNeckY + 40, x - 112, kNeckY + 110, x - 104, kFloorY - 26);
    cairo_curve_to(cr, x - 100, kFloorY - 4, x - 60, kFloorY, x, kFloorY);
    cairo_curve_to(cr, x + 60, kFloorY, x + 100, kFloorY - 4, x + 104, kFloorY - 26);
    cairo_curve_to(cr, x + 112, kNeckY + 110, x + 88, kNeckY + 40, x + 52, kNeckY);
    cairo_close_path(cr);
}

static void pawPath(cairo_t* cr, double cx) {
    ellipsePath(cr, cx, kPawY, kPawRx, kPawRy);
}

void silhouettePath(cairo_t* cr) {
    headPath(cr);
    torsoPath(cr);
    pawPath(cr, kPawLeftX);
    pawPath(cr, kPawRightX);
}

void drawBody(cairo_t* cr) {
    using namespace style;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paintShape(cr, torsoPath, kFur, 10);

    // Haunches: two arcs where the back legs fold.
    cairo_save(cr);
    torsoPath(cr);
    cairo_clip(cr);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, kBodyX - 96, kFloorY - 30);
            cairo_curve_to(c, kBodyX - 100, kFloorY - 110, kBodyX - 50, kFloorY - 120, kBodyX - 40,
                           kFloorY - 60);
            cairo_move_to(c, kBodyX + 96, kFloorY - 30);
            cairo_curve_to(c, kBodyX + 100, kFloorY - 110, kBodyX + 50, kFloorY - 120, kBodyX + 40,
                           kFloorY - 60);
        },
        kDetailWidth + 0.5);
    cairo_restore(cr);

    // Front legs: fur columns that grow out of the chest, outlined only along their sides so
    // they blend into the body at the top.
    for (double px : {kPawLeftX + 8, kPawRightX - 8}) {
        paintShape(
            cr,
            [px](cairo_t* c) {
                roundedRectPath(c, px - kLegHalfW, kLegTop, 2 * kLegHalfW, kPawY - kLegTop, 24);
            },
            kFur, 0, 0);
        paintShape(
            cr,
            [px](cairo_t* c) {
                cairo_rectangle(c, px + kLegHalfW - 8, kLegLineTop, 8, kPawY - kLegLineTop);
            },
            kFurShade, 0, 0);
        strokeLine(
            cr,
            [px](cairo_t* c) {
                // Each side line starts softly, bending in from the chest.
                for (double side : {-1.0, 1.0}) {
                    cairo_move_to(c, px + side * (kLegHalfW - 10), kLegLineTop - 14);
                    cairo_curve_to(c, px + side * kLegHalfW, kLegLineTop, px + side * kLegHalfW,
                                   kLegLineTop + 10, px + side * kLegHalfW, kLegLineTop + 24);
                    cairo_line_to(c, px + side * kLegHalfW, kPawY);
                }
            },
            kOutlineWidth);
    }
    for (double px : {kPawLeftX, kPawRightX}) {
        paintShape(
            cr, [px](cairo_t* c) { pawPath(c, px); }, kFur, 5);
        strokeLine(cr, [px](cairo_t* c) {
            for (double t : {-14.0, 0.0, 14.0}) {
                cairo_move_to(c, px + t, kPawY + 4);
                cairo_line_to(c, px + t, kPawY + 14);
            }
        });
    }

    // The head on top, with a little fur tuft on the cheeks.
    paintShape(cr, headPath, kFur, 9);
    strokeLine(
        cr,
        [](cairo_t* c) {
            // Three short stripes on the forehead give the face a cat's brow.
            for (double dx : {-14.0, 0.0, 14.0}) {
                cairo_move_to(c, kHeadX + dx, kHeadY - kHeadRy + 8);
                cairo_line_to(c, kHeadX + dx * 0.8, kHeadY - kHeadRy + 24 - (dx == 0 ? -4 : 0));
            }
        },
        kDetailWidth + 0.5, kFurShade.darker(0.25));
}

void tuckBehind(cairo_t* cr, void (*path)(cairo_t*)) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    path(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    // The outer half of the body's contour, only where the item has pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    setColor(cr, style::kOutline);
    cairo_set_line_width(cr, style::kOutlineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace artgen::cat
