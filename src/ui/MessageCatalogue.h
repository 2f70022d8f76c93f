#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

// The translations of one language, read from a compiled gettext catalogue (a .mo file, as
// msgfmt writes it). The format is small and fixed, and reading it ourselves works where
// there is no libintl and no installed locale (the browser). Each message is looked up by
// its source text; a message the catalogue lacks, or leaves untranslated, is its source text.
class MessageCatalogue {
  public:
    // What a file that is not a well-formed catalogue throws, saying what is wrong with it.
    class Malformed : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    MessageCatalogue() = default;
    // Reads the bytes of a .mo file, of either byte order. Throws Malformed when the tables
    // or strings run past the end, the strings are not UTF-8, or the header names another
    // character set.
    static MessageCatalogue parse(std::string_view bytes);

    // The translation of id; id itself when there is none.
    std::string_view translate(std::string_view id) const;
    // Whether id has a translation that is not empty.
    bool has(std::string_view id) const;
    // Every message id with a translation, the header's empty id left out.
    std::vector<std::string> ids() const;
    std::size_t size() const { return entries_.size(); }

    // The catalogue name ("pt") a device language chooses: its language part, in lower case,
    // before any region or encoding ("pt_BR", "fr-CA", "de_DE.UTF-8"). Empty for a code
    // that does not start with letters.
    static std::string languagePart(std::string_view deviceLanguage);

  private:
    std::unordered_map<std::string, std::string> entries_;
};

} // namespace ui
