#pragma once

#include "classes/CatalogueItem.h"

#include <string_view>

// The builders of the eleven item collections. Each call copies every item picture out of
// its sheet anew. The cat's own features (ears, mouths, mouth lines, eyes, tails) hold region
// k at index k; the chest patterns and the five accessories start with the empty item, so
// their index k >= 1 holds region k - 1 and index 0 always means "none".
class ImageObjects {
  public:
    static Collection getEarsCollection();
    static Collection getMouthsCollection();
    static Collection getMouthLinesCollection();
    static Collection getEyesCollection();
    static Collection getChestsCollection();
    static Collection getTailsCollection();
    static Collection getHatsCollection();
    static Collection getTattoosCollection();
    static Collection getCollarsCollection();
    static Collection getSunglassesCollection();
    static Collection getShoesCollection();

    enum class Lead { Nothing, EmptyItem };
    // One collection from the family `prefix` of the manifest: every region numbered from 0,
    // named namePrefix + index, placed at the anchor measured with the artwork.
    static Collection build(std::string_view prefix, std::string_view namePrefix, Lead lead);
};
