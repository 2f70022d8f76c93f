#pragma once

#include "ui/MessageCatalogue.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// The game's own words in the player's language. Every text the game shows goes through
// tr() with its English text as the id; the catalogue of the device language is chosen once
// at start-up from the compiled catalogues in the assets ("locale/de.mo"), and English is
// what shows when no catalogue fits, or when the one that fits cannot be read.
class Messages {
  public:
    // Chooses "<localeDir><language>.mo" for the device language ("pt_BR" reads pt.mo).
    // A missing catalogue gives English quietly; a malformed one gives English and says why.
    static void load(const std::string& localeDir, std::string_view deviceLanguage);
    // English, with no catalogue: what the game shows before load() and after a failed one.
    static void useEnglish();
    // The language the words are in: "de", or "en" when no catalogue was chosen.
    static const std::string& language();
    static std::string_view translate(std::string_view id);
    // Puts each value in place of its "{name}" in text: the templates of the catalogue
    // name their blanks, since word order differs between languages.
    static std::string
    fill(std::string_view text,
         std::initializer_list<std::pair<std::string_view, std::string_view>> values);

  private:
    static ui::MessageCatalogue catalogue_;
    static std::string language_;
};

// The text the game shows for the English text id.
inline std::string tr(std::string_view id) {
    return std::string(Messages::translate(id));
}

// Marks a text kept in a table as one to translate, for the extraction of the ids; the
// text is translated with tr() where it is shown.
inline constexpr const char* N_(const char* id) {
    return id;
}
