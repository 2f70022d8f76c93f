#pragma once

// The share preview page: what a social network's share page would show for a shared photo,
// for playing and testing on one machine without any outside service.

#include <optional>
#include <string>

namespace mimbletserver {

struct ShareDetails {
    std::string title;
    std::string summary;
    std::string url;
    // The site path of the photo to embed ("/ios/mimblet/uploads/<id>/<name>"), set only
    // when the requested picture is one of this server's own published photos.
    std::optional<std::string> photoPath;
};

// Shown in place of the picture when there is none of ours to show.
inline constexpr const char* kNoPictureText = "No picture to show.";

// A complete UTF-8 HTML document. Every value is escaped; the link is only made clickable
// for http and https addresses.
std::string renderSharePage(const ShareDetails& details);

} // namespace mimbletserver
