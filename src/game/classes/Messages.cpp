/*
 * Holds the one catalogue of translations and the language it belongs to, as state shared by the
 * whole game. load() goes back to English first and changes both values only once a catalogue has
 * been parsed.
 */
#include "classes/Messages.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"

ui::MessageCatalogue Messages::catalogue_;
std::string Messages::language_ = "en";

void Messages::useEnglish() {
    catalogue_ = {};
    language_ = "en";
}

void Messages::load(const std::string& localeDir, std::string_view deviceLanguage) {
    useEnglish();
    const std::string name = ui::MessageCatalogue::languagePart(deviceLanguage);
    // The ids are the English texts, so English needs no catalogue.
    if (name.empty() || name == "en") return;
    const std::string path = localeDir + name + ".mo";
    const auto bytes = platform::readAssetText(path);
    if (!bytes) return; // a language the game is not translated into: English
    try {
        // If parse() throws, neither assignment has happened and both values stay English.
        catalogue_ = ui::MessageCatalogue::parse(*bytes);
        language_ = name;
    } catch (const ui::MessageCatalogue::Malformed& e) {
        platform::log::warn(platform::log::Category::App, "the catalogue " + path +
                                                              " cannot be read (" + e.what() +
                                                              "); the game speaks English");
    }
}

const std::string& Messages::language() {
    return language_;
}

std::string_view Messages::translate(std::string_view id) {
    return catalogue_.translate(id);
}

std::string
Messages::fill(std::string_view text,
               std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    std::size_t i = 0;
    // One pass from left to right; inserted values are not searched for blanks again.
    while (i < text.size()) {
        bool replaced = false;
        if (text[i] == '{') {
            for (const auto& [name, value] : values) {
                // The closing brace must follow directly, so the name "n" does not match "{name}".
                if (text.compare(i + 1, name.size(), name) == 0 &&
                    i + 1 + name.size() < text.size() && text[i + 1 + name.size()] == '}') {
                    out += value;
                    i += name.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        // A blank with no matching name is copied as it stands.
        if (!replaced) out += text[i++];
    }
    return out;
}
