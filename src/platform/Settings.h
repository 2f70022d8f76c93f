#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A settings file that cannot be used: the message is one line naming the file and, where
// there is one, the key.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The build settings of the game, read from TOML files. Nothing here has a compiled-in
// value: the shipped mimblet.toml is the source of every default, and a chosen file is laid
// over it key by key.
// Whether an adult's task stands before every link out of the game, every upload and every
// share.
enum class ParentalGate { On, Off };

struct Settings {
    std::string apiKey;        // api_key
    std::string uploadUrl;     // upload_url
    std::string uploadsFolder; // uploads_folder
    std::string sharePageUrl;  // share_page_url
    std::string siteUrl;       // site_url
    std::string xmlPath;       // xml_path
    std::string appId;         // app_id
    // photo_scale: the most device pixels per logical unit a photo is taken at, from 1 (the
    // game's logical size) to 2; the screen's density caps it too. 0 until a file gives it.
    double photoScale = 0;
    // parental_gate, a true or false. The one key with a value of its own: a file that forgets
    // it must leave the children's game with its gate, never without.
    ParentalGate parentalGate = ParentalGate::On;

    // Reads one file and replaces the keys it holds. Throws SettingsError when the file
    // cannot be read or parsed, holds an unknown key, or a value of the wrong form.
    void overlayFile(const std::string& path);
    // The same for the text of a file already read; `source` names it in errors.
    void overlayText(std::string_view document, const std::string& source);

    // For a page served by the companion server: when the addresses name a server on this
    // machine's loopback (the settings for local play), they are moved to `origin`
    // ("http://192.168.1.20:8765"), the server the page came from, which a phone on the
    // network can reach where its own loopback has no server. Other addresses stay.
    void serveFrom(const std::string& origin);

    // Throws SettingsError naming the first key that no file has given a value.
    void requireComplete(const std::string& sources) const;

    // The shipped file first (skipped when it does not exist), then the chosen one (when not
    // empty). Every key must end up with a value.
    [[nodiscard]] static Settings load(const std::string& shippedPath,
                                       const std::string& chosenPath);

    // The file chosen by the command line, else by the MIMBLET_CONFIG environment variable,
    // else none (empty).
    static std::string chosenPath(const std::string& commandLineConfig);
};

} // namespace platform
