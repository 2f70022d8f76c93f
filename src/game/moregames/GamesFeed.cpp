#include "moregames/GamesFeed.h"

#include "ui/Utf8.h"

#include <algorithm>

namespace {

std::string attrOr(const platform::XmlElement& e, std::string_view name) {
    const std::string* v = e.attribute(name);
    return v ? *v : std::string();
}

// A Title attribute, cut to the cap on a character boundary.
std::string titleOf(const platform::XmlElement& e) {
    std::string title = attrOr(e, "Title");
    title.resize(ui::utf8::offsetOf(title, GamesFeed::kTitleChars));
    return title;
}

bool isLanguage(const platform::XmlElement& e, const std::string& code) {
    if (e.name != "Language") return false;
    const std::string* locale = e.attribute("Locale");
    return locale && *locale == code;
}

// The first Language block of that code, or null: a feed that repeats a language is read
// from its first block only, so the pages and their titles agree.
const platform::XmlElement* firstBlock(const platform::XmlElement& root, const std::string& code) {
    for (const auto& language : root.children)
        if (isLanguage(language, code)) return &language;
    return nullptr;
}

} // namespace

bool GamesFeed::isFeed(const platform::XmlElement& root) {
    return std::any_of(root.children.begin(), root.children.end(),
                       [](const platform::XmlElement& e) { return e.name == "Language"; });
}

GamesFeed GamesFeed::read(const platform::XmlElement& root, const std::string& deviceLanguage,
                          std::string_view ownId) {
    GamesFeed feed;
    feed.language = firstBlock(root, deviceLanguage) ? deviceLanguage : std::string("en");
    const platform::XmlElement* language = firstBlock(root, feed.language);
    if (!language) return feed;
    for (const auto& group : language->children) {
        if (group.name != "Group") continue;
        Group& shown = feed.groups.emplace_back(Group{titleOf(group), {}});
        shown.games.reserve(group.children.size());
        for (const auto& game : group.children) {
            if (game.name != "Game") continue;
            const std::string* id = game.attribute("id");
            if (id && *id == ownId) continue;
            shown.games.push_back({titleOf(game), attrOr(game, "Icon"), attrOr(game, "Link")});
        }
    }
    return feed;
}
