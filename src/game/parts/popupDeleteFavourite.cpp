#include "parts/popupDeleteFavourite.h"

#include "classes/Favourites.h"
#include "parts/popupGallery.h"

popupDeleteFavourite::popupDeleteFavourite(popupGallery& gallery, float width, float height)
    : ConfirmationPopup("deleteFavourite", width, height, kQuestion), gallery_(gallery) {}

void popupDeleteFavourite::confirmed() {
    // The numbers of the later favourites change with the delete, so the gallery forgets
    // every picture it had and loads them all again under their new numbers.
    if (Favourites* favourites = gallery_.favourites()) favourites->remove(imageID);
    gallery_.reset();
    gallery_.loadImages();
}
