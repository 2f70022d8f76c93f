#pragma once

// The share preview page: what a social network's share page would show for a shared photo,
// for playing and testing on one machine without any outside service. For one of the
// server's own photos it also carries the Open Graph and Twitter card tags, so that a link to
// it previews with the picture in messaging apps and social networks.

#include "Validation.h"

#include <optional>
#include <string>

namespace mimbletserver {

// One of the server's own published photos, as the page shows it.
struct SharedPhoto {
    std::string address; // "http://host:port/ios/mimblet/uploads/<id>/<name>"
    // From the photo's frame header; the size tags are left out when it cannot be read.
    std::optional<PictureSize> size;
};

struct ShareDetails {
    std::string title;
    std::string summary;
    std::string url;
    // Set only when the requested picture is one of this server's own published photos.
    std::optional<SharedPhoto> photo;
    // The page's own full address, written in the card as its canonical address.
    std::string pageUrl;
};

// Shown in place of the picture when there is none of ours to show.
inline constexpr const char* kNoPictureText = "No picture to show.";
// The title and the card's description when the query gives none (the game sends no summary).
inline constexpr const char* kDefaultTitle = "Shared photo";
inline constexpr const char* kDefaultDescription = "A cat dressed up in Mimblet.";

// A complete UTF-8 HTML document. Every value is escaped; the link is only made clickable
// for http and https addresses; the card's tags are written only when there is a photo.
std::string renderSharePage(const ShareDetails& details);

// The canonical address of the page for these details: the base, "/sharer.php" and the
// game's query keys with every value percent-encoded, so it reads back to the same page.
std::string sharePageAddress(const std::string& base, const ShareDetails& details);

} // namespace mimbletserver
