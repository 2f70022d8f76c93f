#include "platform/Settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace platform {
namespace {

enum class Form { ApiKey, Address, Folder, Name };

struct KeyRule {
    const char* name;
    std::string Settings::*field;
    Form form;
};

const std::array<KeyRule, 7> kKeys{{
    {"api_key", &Settings::apiKey, Form::ApiKey},
    {"upload_url", &Settings::uploadUrl, Form::Address},
    {"uploads_folder", &Settings::uploadsFolder, Form::Folder},
    {"share_page_url", &Settings::sharePageUrl, Form::Address},
    {"site_url", &Settings::siteUrl, Form::Address},
    {"xml_path", &Settings::xmlPath, Form::Address},
    {"app_id", &Settings::appId, Form::Name},
}};

bool isAddress(const std::string& v) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string s = scheme;
        if (v.size() > s.size() && v.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

// Empty when the value has the form its key needs, else what is wrong with it.
std::string formProblem(Form form, const std::string& v) {
    switch (form) {
    case Form::ApiKey:
        if (v.size() != 9) return "must be 9 characters long";
        for (unsigned char c : v)
            if (!std::isdigit(c) && !std::isupper(c))
                return "must hold only digits and capital letters";
        return {};
    case Form::Address:
        return isAddress(v) ? std::string{} : "must be an http:// or https:// address";
    case Form::Folder:
        if (!isAddress(v)) return "must be an http:// or https:// address";
        return v.back() == '/' ? std::string{} : "must end with '/'";
    case Form::Name:
        return v.empty() ? "must not be empty" : std::string{};
    }
    return {};
}

// The parser's own description may quote the character it stopped at, a line break
// included; the error stays on one line with such characters written as escapes.
std::string oneLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw SettingsError("settings file " + path + ": " + what);
}

// The line (from 1) of the first byte outside ASCII that stands outside a quoted text and
// outside a comment, or 0 when there is none. TOML allows such bytes only there, and the
// parser reaches undefined behaviour on one anywhere else, so it must never see them.
//
// A quote opens a text only where a key or a value starts: at the start of a line, or after
// '=', '[', ',' or '{' and spaces. Anywhere else (after a number, say) the parser reads it as
// part of a bare word, so what follows counts as outside a text. The closing rules follow
// the parser's: a basic text ends at an unescaped '"', a literal one at the next '\'',
// either at the end of its line, and a multi-line text at a run of three to five closing
// quotes, all of which belong to it. A byte-order mark may open the file.
std::size_t lineOfStrayNonAscii(std::string_view text) {
    enum class In { Plain, Comment, Basic, Literal, MultiBasic, MultiLiteral };
    In in = In::Plain;
    std::size_t line = 1;
    // The last character of the line outside spaces, tabs and texts; '\n' at a line's start.
    char last = '\n';
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const auto quotesAt = [&](std::size_t at, char quote) {
        std::size_t n = 0;
        while (at + n < text.size() && text[at + n] == quote)
            ++n;
        return n;
    };
    const auto isSpace = [](char s) { return s == ' ' || s == '\t' || s == '\r' || s == '\n'; };
    const auto startsAValue = [&] {
        return last == '\n' || last == '=' || last == '[' || last == ',' || last == '{';
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            if (in != In::MultiBasic && in != In::MultiLiteral) {
                in = In::Plain;
                last = '\n';
            }
            ++i;
            continue;
        }
        switch (in) {
        case In::Plain:
            if (static_cast<unsigned char>(c) >= 0x80) return line;
            if (c == '#') {
                in = In::Comment;
            } else if ((c == '"' || c == '\'') && startsAValue()) {
                const bool multi = quotesAt(i, c) >= 3;
                in = c == '"' ? (multi ? In::MultiBasic : In::Basic)
                              : (multi ? In::MultiLiteral : In::Literal);
                last = c;
                i += multi ? 3 : 1;
                continue;
            } else if (c != ' ' && c != '\t') {
                last = c;
            }
            break;
        case In::Comment:
            break;
        case In::Basic:
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                i += 2;
                continue;
            }
            if (c == '"') in = In::Plain;
            break;
        case In::Literal:
            if (c == '\'') in = In::Plain;
            break;
        case In::MultiBasic:
        case In::MultiLiteral: {
            const char quote = in == In::MultiBasic ? '"' : '\'';
            // After a backslash the parser asks whether the next character is a space, and
            // after a line-ending backslash it asks so of every character up to the first
            // one that is not: none of them may lie outside ASCII.
            if (in == In::MultiBasic && c == '\\' && i + 1 < text.size()) {
                std::size_t next = i + 1;
                if (isSpace(text[next])) {
                    while (next < text.size() && isSpace(text[next]))
                        line += text[next++] == '\n';
                    if (next < text.size() && static_cast<unsigned char>(text[next]) >= 0x80)
                        return line;
                    i = next;
                } else {
                    if (static_cast<unsigned char>(text[next]) >= 0x80) return line;
                    i = next + 1;
                }
                continue;
            }
            if (c == quote) {
                const std::size_t run = quotesAt(i, quote);
                if (run >= 3) {
                    in = In::Plain;
                    i += std::min<std::size_t>(run, 5);
                } else {
                    i += run;
                }
                continue;
            }
            break;
        }
        }
        ++i;
    }
    return 0;
}

} // namespace

void Settings::overlayFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) fail(path, "cannot be read");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) fail(path, "cannot be read");
    overlayText(text, path);
}

void Settings::overlayText(std::string_view document, const std::string& path) {
    if (std::size_t line = lineOfStrayNonAscii(document); line > 0)
        fail(path + " line " + std::to_string(line),
             "a character outside ASCII stands outside a quoted text or a comment, or right after "
             "a backslash");

    toml::table table;
    try {
        table = toml::parse(document, std::string_view(path));
    } catch (const toml::parse_error& e) {
        std::ostringstream where;
        where << path << " line " << e.source().begin.line;
        fail(where.str(), oneLine(e.description()));
    }

    for (auto&& [key, node] : table) {
        std::string name(key.str());
        std::string where = path + " line " + std::to_string(node.source().begin.line);
        if (name == "photo_scale") {
            // A number, whole or not; above 2 a photo of a tablet's screen would be too big
            // for the store and the gallery.
            const std::optional<double> scale = node.value<double>();
            if (!node.is_number() || !scale || !(*scale >= 1 && *scale <= 2))
                fail(where, "key 'photo_scale' must be a number from 1 to 2");
            photoScale = *scale;
            continue;
        }
        if (name == "parental_gate") {
            const auto* flag = node.as_boolean();
            if (!flag) fail(where, "key 'parental_gate' must be true or false");
            parentalGate = flag->get() ? ParentalGate::On : ParentalGate::Off;
            continue;
        }
        const KeyRule* rule = nullptr;
        for (const auto& k : kKeys)
            if (name == k.name) rule = &k;
        if (!rule) fail(where, "unknown key '" + name + "'");
        const auto* text = node.as_string();
        if (!text) fail(where, "key '" + name + "' must be a text in double quotes");
        std::string value = text->get();
        if (auto problem = formProblem(rule->form, value); !problem.empty())
            fail(where, "key '" + name + "' " + problem);
        this->*(rule->field) = std::move(value);
    }
}

void Settings::requireComplete(const std::string& sources) const {
    for (const auto& k : kKeys)
        if ((this->*(k.field)).empty())
            throw SettingsError("setting '" + std::string(k.name) +
                                "' is given by no settings file (" + sources + ")");
    if (photoScale <= 0)
        throw SettingsError("setting 'photo_scale' is given by no settings file (" + sources + ")");
}

Settings Settings::load(const std::string& shippedPath, const std::string& chosenPath) {
    Settings s;
    std::string sources;
    std::error_code ec;
    if (std::filesystem::exists(shippedPath, ec)) {
        s.overlayFile(shippedPath);
        sources = shippedPath;
    } else {
        sources = shippedPath + " is missing";
    }
    if (!chosenPath.empty()) {
        s.overlayFile(chosenPath);
        sources += ", " + chosenPath;
    }
    s.requireComplete(sources);
    return s;
}

std::string Settings::chosenPath(const std::string& commandLineConfig) {
    if (!commandLineConfig.empty()) return commandLineConfig;
    const char* env = std::getenv("MIMBLET_CONFIG");
    return env ? std::string(env) : std::string{};
}

namespace {

// "http://127.0.0.1:8765" of "http://127.0.0.1:8765/sharer.php"; empty for an address that
// does not name a loopback server.
std::string loopbackOrigin(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const size_t end = url.find('/', scheme + 3);
    const std::string origin = url.substr(0, end);
    std::string host = origin.substr(scheme + 3);
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    if (host == "127.0.0.1" || host == "localhost" || host == "[::1]") return origin;
    return {};
}

} // namespace

void Settings::serveFrom(const std::string& origin) {
    for (std::string* url : {&uploadUrl, &uploadsFolder, &sharePageUrl, &siteUrl, &xmlPath}) {
        const std::string from = loopbackOrigin(*url);
        if (!from.empty()) *url = origin + url->substr(from.size());
    }
}

} // namespace platform
