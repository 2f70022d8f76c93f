#include "SharePage.h"

#include "Validation.h"

namespace mimbletserver {

namespace {

bool isWebAddress(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

} // namespace

std::string renderSharePage(const ShareDetails& d) {
    const std::string title = escapeMarkup(d.title);
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + (title.empty() ? std::string("Shared photo") : title) + "</title>\n";
    html += "<style>body{font-family:sans-serif;margin:2em auto;max-width:40em;text-align:center}"
            "img{max-width:100%;border-radius:8px}.placeholder{color:#777;padding:4em 0;"
            "border:2px dashed #ccc;border-radius:8px}</style>\n";
    html += "</head>\n<body>\n";
    html += "<h1 class=\"title\">" + title + "</h1>\n";
    html += "<p class=\"summary\">" + escapeMarkup(d.summary) + "</p>\n";
    if (d.photoPath)
        html += "<p><img class=\"photo\" src=\"" + escapeMarkup(*d.photoPath) + "\" alt=\"" +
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

} // namespace mimbletserver
