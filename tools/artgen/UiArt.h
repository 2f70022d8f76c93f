#pragma once

// The pictures that are not part of the cat: button faces and the other pieces of the
// navigation sheet, the scene backgrounds, and the single pictures of the screens and pop-ups.
// The drawing lives in UiArt.cpp; the generator packs, measures and writes what is drawn here.

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

// A language the word buttons are also drawn in, with the game's catalogue of it: the
// German face of btnStart is the region "btnStart.de", its word from the catalogue, set
// smaller where it is longer. The game looks for the region of its language first.
struct ButtonLanguage {
    std::string code;                                         // "de"
    std::function<std::string(const std::string&)> translate; // "Start" -> "Spielen"
};
// The languages navigationPieces() draws besides English; none until set.
void setButtonLanguages(std::vector<ButtonLanguage> languages);

struct Piece {
    std::string name; // the region or picture name, exactly as the game looks it up
    int w = 0;
    int h = 0;
    // Draws the piece into a w x h area at the origin of a clear ARGB32 surface.
    std::function<void(cairo_t*)> draw;
};

// The 47 button faces (and each word button again per language set) and `categoryPanel`, and
// `bubble1` .. `bubble4`, at their exact sizes.
std::vector<Piece> navigationPieces();
// `background0` .. `background9`, the scenes behind the cat.
std::vector<Piece> backgrounds();
// Every other single picture: greyX, check_box_on/off, spectrumChart, textPanelBg,
// photoPanelBg, popUp, start_page_bg, start_page_title, start_page_cat, startPage,
// SplashScreenImage, and the more-games pictures (bg1..bg5, circle, imgNoIcon, Left_ON/OFF,
// Right_ON/OFF, btnX).
std::vector<Piece> singlePictures();

} // namespace artgen
