#pragma once

#include "platform/Xml.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The more-games feed as the page shows it: the language chosen for the device, and that
// language's groups in document order, each with the games to show. Read from the parsed
// XML alone, so every rule of the feed (the language, the running game left out, the caps)
// can be tried without a page or a network.
class GamesFeed {
  public:
    // A title (a game's or a group's) longer than this many characters is cut to it. A tile
    // shows two lines of about fourteen characters and the page title one line, and store
    // listings cap a game's name at a few dozen characters, so no real title comes near it;
    // a feed that sends megabytes of title costs no more than one that sends this.
    static constexpr std::size_t kTitleChars = 200;

    struct Game {
        std::string title;
        std::string icon; // the picture's address, loaded as it stands
        std::string link; // the address a press on the tile opens
    };
    struct Group {
        std::string title;
        // The games shown, in document order; the running game is not among them, so a
        // group can be empty and still count in the numbering of the groups.
        std::vector<Game> games;
    };

    // Whether a parsed document is a games feed at all: its root holds a Language block. The
    // root may have any name; an HTML page of a proxy, or any other XML, has none.
    static bool isFeed(const platform::XmlElement& root);

    // The device's language when some Language block has exactly that Locale (letter case
    // counts), else "en" whether the feed has it or not; then the Group elements of the
    // first block of that language. A Game whose id is ownId is left out; one without an id
    // is always shown. Other elements and attributes are ignored.
    static GamesFeed read(const platform::XmlElement& root, const std::string& deviceLanguage,
                          std::string_view ownId);

    std::string language;
    std::vector<Group> groups;
};
