/*
 * Turns one line of script text into a checked DriverCommand, or into nothing for a blank line or
 * a comment. The first word is looked up in a table that gives the command's kind and the form of
 * its arguments; that form alone decides how the rest of the line is read. Numbers pass through a
 * strict reader, so a partly numeric word is refused and not cut short. Each failure throws
 * DriverError with the line number, and whether a named control or file exists is left to the code
 * that runs the command.
 */
#include "driver/DriverScript.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>

namespace {

using Kind = DriverCommand::Kind;

// How the words after the command are read.
enum class Args { None, Ms, Id, TapTarget, Point, Drag, KeyName, RestOfLine, Path };

struct CommandForm {
    const char* name;
    Kind kind;
    Args args;
};

// A new command needs a row here and a case in Driver::execute(). If its arguments fit an existing
// form, the parser itself needs no change.
constexpr CommandForm kCommands[] = {
    {"advance", Kind::Advance, Args::Ms},
    {"tap", Kind::Tap, Args::TapTarget},
    {"press", Kind::Press, Args::Id},
    {"release", Kind::Release, Args::Id},
    {"out", Kind::Out, Args::Id},
    {"down", Kind::Down, Args::Point},
    {"move", Kind::Move, Args::Point},
    {"up", Kind::Up, Args::Point},
    {"drag", Kind::Drag, Args::Drag},
    {"key", Kind::Key, Args::KeyName},
    {"focus", Kind::Focus, Args::Id},
    {"type", Kind::Type, Args::RestOfLine},
    {"blur", Kind::Blur, Args::None},
    {"deactivate", Kind::Deactivate, Args::None},
    {"activate", Kind::Activate, Args::None},
    {"settle", Kind::Settle, Args::Ms},
    {"state", Kind::State, Args::None},
    {"store", Kind::Store, Args::None},
    {"screenshot", Kind::Screenshot, Args::Path},
    {"quit", Kind::Quit, Args::None},
};

// Runs of blanks count as one separator and outer blanks vanish, so a blank text gives an empty
// vector.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Reads a whole word as a decimal number, accepting what std::from_chars accepts for a
// double: an optional '-', digits with an optional point, an optional exponent; no '+',
// no hexadecimal, nothing after it. The browser build's standard library has no from_chars
// for double, so the form is checked here and strtod does the conversion.
std::optional<double> decimal(const std::string& word) {
    size_t i = 0;
    const size_t n = word.size();
    auto digitsFrom = [&] {
        size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(word[i])))
            ++i;
        return i - start;
    };
    if (i < n && word[i] == '-') ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "-" and
    // "." do not. For "-1.5e3" the count is 2, the exponent takes "e3" and i ends at 6, the length
    // of the word.
    size_t mantissa = digitsFrom();
    if (i < n && word[i] == '.') {
        ++i;
        mantissa += digitsFrom();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
        if (digitsFrom() == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so a value left from an
    // earlier call would be misread.
    errno = 0;
    const double v = std::strtod(word.c_str(), nullptr);
    // Too small to be anything but zero is out of range, as from_chars says; a number too
    // large comes back infinite and is refused by the caller.
    if (errno == ERANGE && v == 0) return std::nullopt;
    return v;
}

// Refuses infinite results too, so "1e999" is reported as malformed just like "12px". The what
// argument only names the value in the message.
double number(const std::string& word, int line, const char* what) {
    std::optional<double> v = decimal(word);
    if (!v || !std::isfinite(*v))
        throw DriverError(line, std::string("malformed number '") + word + "' for " + what);
    return *v;
}

// Zero is allowed.
double milliseconds(const std::string& word, int line) {
    double v = number(word, line, "MS");
    if (v < 0) throw DriverError(line, "MS must not be negative, not '" + word + "'");
    return v;
}

// The usage text becomes the error message, so callers pass the form of the command as a user
// would type it.
void expectCount(const std::vector<std::string>& w, size_t n, int line, const char* usage) {
    if (w.size() != n) throw DriverError(line, std::string("expected: ") + usage);
}

} // namespace

DriverError::DriverError(int line, const std::string& what)
    : std::runtime_error("error: line " + std::to_string(line) + ": " + what), line_(line) {}

std::optional<DriverCommand> parseDriverLine(const std::string& raw, int lineNumber) {
    std::string line = raw;
    // Lines from a file with CRLF endings keep their '\r' after getline; left in, it would become
    // part of typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // A '#' starts a comment only as the first character that is not blank; further on it belongs
    // to the arguments, as in "tap list#2".
    if (first == std::string::npos || line[first] == '#') return std::nullopt;

    // In "  tap ok#2" the name starts at 2 and ends at 5, which gives "tap", and the rest from 6
    // on is "ok#2".
    size_t nameEnd = line.find_first_of(" \t", first);
    std::string name =
        line.substr(first, nameEnd == std::string::npos ? std::string::npos : nameEnd - first);
    const CommandForm* form = nullptr;
    for (const auto& c : kCommands)
        if (name == c.name) form = &c;
    if (!form) throw DriverError(lineNumber, "unknown command '" + name + "'");

    DriverCommand cmd;
    cmd.kind = form->kind;
    cmd.line = lineNumber;
    // Just one separator is dropped, so a second space after "type" becomes part of the text.
    std::string rest = nameEnd == std::string::npos ? std::string{} : line.substr(nameEnd + 1);
    std::vector<std::string> w = words(rest);

    switch (form->args) {
    case Args::None:
        expectCount(w, 0, lineNumber, (std::string(form->name) + " with nothing after it").c_str());
        break;
    case Args::Ms:
        expectCount(w, 1, lineNumber, (std::string(form->name) + " MS").c_str());
        cmd.a = milliseconds(w[0], lineNumber);
        break;
    case Args::Id:
        expectCount(w, 1, lineNumber, (std::string(form->name) + " ID").c_str());
        cmd.id = w[0];
        break;
    case Args::TapTarget: {
        expectCount(w, 1, lineNumber, "tap ID or tap ID#N");
        // For "list#12" the hash is at 4, giving the id "list" and entry 12. Without a '#' the
        // whole word is the id and entry stays empty, which means the control itself.
        size_t hash = w[0].find('#');
        cmd.id = w[0].substr(0, hash);
        if (cmd.id.empty()) throw DriverError(lineNumber, "tap needs a control id before '#'");
        if (hash != std::string::npos) {
            std::string n = w[0].substr(hash + 1);
            int v = -1;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
            // The whole of n must be used up, so "3x" fails, as do an empty number, a negative one
            // and one too large for an int.
            if (ec != std::errc() || end != n.data() + n.size() || v < 0 || n.empty())
                throw DriverError(lineNumber,
                                  "malformed entry number '" + n + "' in '" + w[0] + "'");
            cmd.entry = v;
        }
        break;
    }
    case Args::Point:
        expectCount(w, 2, lineNumber, (std::string(form->name) + " X Y").c_str());
        cmd.a = number(w[0], lineNumber, "X");
        cmd.b = number(w[1], lineNumber, "Y");
        break;
    case Args::Drag:
        expectCount(w, 3, lineNumber, "drag ID DX DY");
        cmd.id = w[0];
        cmd.a = number(w[1], lineNumber, "DX");
        cmd.b = number(w[2], lineNumber, "DY");
        break;
    case Args::KeyName:
        expectCount(w, 1, lineNumber, "key back|home|menu|search|ctrl+z|ctrl+shift+z|ctrl+y");
        // Driver's keyNamed() gives Search for names it does not test, so a key added here must be
        // added there as well.
        if (w[0] != "back" && w[0] != "home" && w[0] != "menu" && w[0] != "search" &&
            w[0] != "ctrl+z" && w[0] != "ctrl+shift+z" && w[0] != "ctrl+y")
            throw DriverError(lineNumber,
                              "unknown key '" + w[0] +
                                  "' (back, home, menu, search, ctrl+z, ctrl+shift+z or ctrl+y)");
        cmd.text = w[0];
        break;
    case Args::RestOfLine:
        // Everything after the single space that ends the command is the text, spaces kept.
        cmd.text = rest;
        break;
    case Args::Path:
        // A path may hold spaces: take the rest of the line without its outer blanks.
        if (w.empty()) throw DriverError(lineNumber, "expected: screenshot PATH");
        // The check above guarantees a character that is not blank, so the search cannot fail and
        // substr gets a valid start. Blanks inside the path survive.
        cmd.text = rest.substr(rest.find_first_not_of(" \t"));
        cmd.text.erase(cmd.text.find_last_not_of(" \t") + 1);
        break;
    }
    return cmd;
}
