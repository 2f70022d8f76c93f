#include "parts/popupDeleteFavourite.h"

#include "classes/Favourites.h"
#include "classes/Messages.h"
#include "gallery/popupGallery.h"

popupDeleteFavourite::popupDeleteFavourite(popupGallery& gallery, float width, float height)
    : ConfirmationPopup("deleteFavourite", width, height, tr(kQuestion)), gallery_(gallery) {}

void popupDeleteFavourite::confirmed() {
    Favourites& favourites = gallery_.favourites();
    const std::vector<int> before = favourites.numbers();
    const auto result = favourites.remove(imageID);
    if (result == Favourites::RemoveResult::NoRoom ||
        result == Favourites::RemoveResult::CannotWrite) {
        // Nothing changed, on storage or in memory: the strip stays as it is, and the player
        // learns why the photo is still there.
        gallery_.deleteRefusedBy(result);
        return;
    }
    // The later favourites take new numbers; the gallery keeps their pictures.
    gallery_.removedFavourite(imageID, before);
}
