// What the companion server makes of a request before anything touches its folders: the
// raw query of the target split and decoded, the identifier, photo name and destination
// checked, the body checked as a JPEG, the share page written from the query, the path of a
// static file checked segment by segment, and the values made safe for the log.
//
// The input is the request target on its first line and the body after it. A value the
// checks let through that could still name a path or break out of markup stops the run.

#include "SharePage.h"
#include "Validation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace mimbletserver;

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Stops the run naming the promise that was broken.
#define require(ok)                                                                                \
    do {                                                                                           \
        if (!(ok)) {                                                                               \
            std::fprintf(stderr, "broken at line %d: %s\n", __LINE__, #ok);                        \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

void checkValue(const std::string& v) {
    if (isIdentifier(v)) require(v.size() == 64 && std::all_of(v.begin(), v.end(), isHex));
    if (isPhotoName(v))
        require(v.size() <= kMaxPhotoNameLength && v.ends_with(".jpg") && v.size() > 4 &&
                v.find_first_not_of("0123456789") == v.size() - 4);
    const std::string safe = escapeMarkup(v);
    require(safe.find_first_of("<>\"'") == std::string::npos);
    const std::string logged = printableForLog(v);
    require(logged.size() <= 200 + 3);
    require(
        std::all_of(logged.begin(), logged.end(), [](char c) { return c >= 0x20 && c < 0x7f; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view target = input.substr(0, newline);
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

    // The upload's fields, as the endpoint reads them.
    const QueryPairs pairs = parseQuery(queryOf(target));
    for (const auto& [key, value] : pairs) {
        checkValue(key);
        checkValue(value);
    }
    bool repeated = false;
    for (const char* key : {"apikey", "identifier", "filename", "destination"})
        if (auto value = queryValue(pairs, key, &repeated)) checkValue(*value);
    (void)constantTimeEquals(queryValue(pairs, "apikey").value_or(""), "MB7K2Q9XA");

    if (looksLikeJpeg(body))
        require(body.size() >= 4 && uint8_t(body[0]) == 0xFF && uint8_t(body[1]) == 0xD8 &&
                uint8_t(body[2]) == 0xFF && uint8_t(body[body.size() - 2]) == 0xFF &&
                uint8_t(body[body.size() - 1]) == 0xD9);

    // The share page: nothing of the query adds markup. The page of the same values with
    // every markup character made harmless has exactly as many tags and quotes.
    ShareDetails details;
    details.title = queryValue(pairs, "p[title]").value_or("");
    details.summary = queryValue(pairs, "p[summary]").value_or("");
    details.url = queryValue(pairs, "p[url]").value_or("");
    const auto tame = [](std::string v) {
        for (char& c : v)
            if (std::string_view("<>\"'&").find(c) != std::string_view::npos) c = 'x';
        return v;
    };
    const std::string page = renderSharePage(details);
    const std::string tamePage = renderSharePage(
        {tame(details.title), tame(details.summary), tame(details.url), std::nullopt});
    for (char markup : {'<', '>', '"'})
        require(std::count(page.begin(), page.end(), markup) ==
                std::count(tamePage.begin(), tamePage.end(), markup));

    // A static file's path below the more-games folder, segment by segment.
    const std::string path = percentDecode(target.substr(0, target.find('?')));
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (isStaticSegment(segment))
            require(!segment.empty() && segment.size() <= 64 && segment[0] != '.' &&
                    segment.find_first_of("/\\") == std::string::npos &&
                    segment.find('\0') == std::string::npos);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return 0;
}
