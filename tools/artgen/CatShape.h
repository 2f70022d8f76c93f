#pragma once

// The cat's own body, which every item is drawn against. The body picture `Body` is the
// holder's whole space: kHolderW x kHolderH, the cat sitting in it facing us, with room
// around it for tall ears and hats above and the tail on the right. Every wearable item is
// drawn in this same space at the place it belongs, then cut out and measured, so its anchor
// is simply where its pixels start.

#include <cairo.h>

namespace artgen::cat {

inline constexpr int kHolderW = 420;
inline constexpr int kHolderH = 480;

// The head: an ellipse, a little wider than tall.
inline constexpr double kHeadX = 208, kHeadY = 198, kHeadRx = 102, kHeadRy = 80;
// Where the eyes look out from (the centre between the two eyes) and how far apart they are.
inline constexpr double kEyeY = 186, kEyeGap = 27;
// The muzzle: the nose sits at kNoseY, the mouth below it.
inline constexpr double kNoseY = 222, kMouthY = 240;
// The torso: a pear from the neck down to the floor line.
inline constexpr double kBodyX = 212, kNeckY = 262, kFloorY = 462;
// The two front paws on the floor, and the haunches beside them.
inline constexpr double kPawLeftX = 160, kPawRightX = 266, kPawY = 446, kPawRx = 44, kPawRy = 19;
// The front legs: columns above the paws, their side lines starting a little below the top.
inline constexpr double kLegHalfW = 26, kLegTop = 318, kLegLineTop = 350;
// Where the tail leaves the body (right side, low) and the collar's band round the neck.
inline constexpr double kTailRootX = 300, kTailRootY = 408;
inline constexpr double kCollarY = 278;

// Path helpers (no drawing): the head, the torso with legs and haunches, and the union that
// the fur parts tuck behind.
void headPath(cairo_t* cr);
void torsoPath(cairo_t* cr);
void silhouettePath(cairo_t* cr);

// The body picture: torso, legs, paws and head in the base fur colour, no face.
void drawBody(cairo_t* cr);

// Clears what was drawn inside the shape `path` (shrunk by half an outline so the body's own
// contour stays visible), then redraws that contour where the item covered it: an ear or
// tail drawn this way looks tucked behind the head or body whichever layer is on top.
void tuckBehind(cairo_t* cr, void (*path)(cairo_t*));

} // namespace artgen::cat
