#pragma once

#include "classes/Messages.h"
#include "parts/ConfirmationPopup.h"

class popupGallery;

// Asks whether the picture shown in the gallery is to be deleted. Yes deletes it from the
// favourites, which renumbers the later ones, and makes the gallery load them all again; no
// only closes the question.
class popupDeleteFavourite : public ConfirmationPopup {
  public:
    popupDeleteFavourite(popupGallery& gallery, float width, float height);

    // The key number of the favourite to delete, set by the gallery before it shows this.
    int imageID = 0;

    static constexpr const char* kQuestion = N_("Delete this photo from your favourites?");

  protected:
    void confirmed() override;

  private:
    popupGallery& gallery_;
};
