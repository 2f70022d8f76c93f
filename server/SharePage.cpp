/*
 * Turns one ShareDetails into an HTML page or into the query address that leads back to it. The
 * struct holds raw values: rendering escapes each one where it is written, while the address
 * builder percent-encodes them instead. Neither path keeps state, but pageUrl has to be filled in
 * before a page with a photo is rendered, since the card tags copy it.
 */
#include "SharePage.h"

namespace mimbletserver {

namespace {

// The match is case-sensitive and made on the raw address. Escaping does not change a scheme, so
// this test is what keeps "javascript:..." from becoming a link.
bool isWebAddress(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// One card tag; Open Graph names its tags with "property", Twitter with "name".
std::string meta(const char* attribute, const char* key, const std::string& value) {
    return std::string("<meta ") + attribute + "=\"" + key + "\" content=\"" + escapeMarkup(value) +
           "\">\n";
}

// Takes the raw title and summary, since meta() escapes them; text escaped beforehand would have
// each '&' escaped twice.
std::string cardTags(const ShareDetails& d, const SharedPhoto& photo) {
    const std::string title = d.title.empty() ? kDefaultTitle : d.title;
    std::string tags;
    tags += meta("property", "og:type", "website");
    tags += meta("property", "og:title", title);
    tags += meta("property", "og:description", d.summary.empty() ? kDefaultDescription : d.summary);
    tags += meta("property", "og:url", d.pageUrl);
    tags += meta("property", "og:image", photo.address);
    if (photo.size) {
        tags += meta("property", "og:image:width", std::to_string(photo.size->width));
        tags += meta("property", "og:image:height", std::to_string(photo.size->height));
    }
    tags += meta("property", "og:image:alt", title);
    tags += meta("name", "twitter:card", "summary_large_image");
    return tags;
}

} // namespace

std::string renderSharePage(const ShareDetails& d) {
    const std::string title = escapeMarkup(d.title);
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + (title.empty() ? std::string(kDefaultTitle) : title) + "</title>\n";
    if (d.photo) html += cardTags(d, *d.photo);
    html += "<style>body{font-family:sans-serif;margin:2em auto;max-width:40em;text-align:center}"
            "img{max-width:100%;border-radius:8px}.placeholder{color:#777;padding:4em 0;"
            "border:2px dashed #ccc;border-radius:8px}</style>\n";
    html += "</head>\n<body>\n";
    html += "<h1 class=\"title\">" + title + "</h1>\n";
    html += "<p class=\"summary\">" + escapeMarkup(d.summary) + "</p>\n";
    if (d.photo)
        html += "<p><img class=\"photo\" src=\"" + escapeMarkup(d.photo->address) + "\" alt=\"" +
                title + "\"></p>\n";
    else
        html += std::string("<p class=\"placeholder\">") + kNoPictureText + "</p>\n";
    const std::string url = escapeMarkup(d.url);
    if (isWebAddress(d.url))
        html += "<p class=\"url\"><a href=\"" + url + "\" rel=\"noopener noreferrer\">" + url +
                "</a></p>\n";
    else
        html += "<p class=\"url\">" + url + "</p>\n";
    html += "</body>\n</html>\n";
    return html;
}

std::string sharePageAddress(const std::string& base, const ShareDetails& d) {
    // The base is copied as it stands, so it must come without a trailing slash. A title "A&B"
    // becomes "A%26B", which keeps the '&' from starting a new pair in parseQuery. Without a photo
    // the last key is still written, with an empty value.
    return base + "/sharer.php?s=100&p[title]=" + percentEncode(d.title) +
           "&p[summary]=" + percentEncode(d.summary) + "&p[url]=" + percentEncode(d.url) +
           "&p[images][0]=" + percentEncode(d.photo ? d.photo->address : std::string());
}

} // namespace mimbletserver
