#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

// Reads a run of decimal digits, `minDigits` to `maxDigits` long, from the front of `text`
// and moves past it. Plain character tests instead of std::regex: the forms are fixed and
// tiny, and the library's regex trips a false alarm of the compiler under the sanitizers.
bool readNumber(std::string_view& text, size_t minDigits, size_t maxDigits, int& value) {
    size_t n = 0;
    while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9')
        ++n;
    if (n < minDigits || (n < text.size() && text[n] >= '0' && text[n] <= '9')) return false;
    value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value * 10 + (text[i] - '0');
    text.remove_prefix(n);
    return true;
}

// Moves past `c` if it is the next character of `text`.
bool readChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiLetterOrDigit(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

// Turns "YYYY-MM-DDTHH:MM:SS" into seconds, refusing dates that do not exist.
std::optional<std::chrono::sys_seconds> parseLocalTime(std::string_view text) {
    int f[6];
    const char after[6] = {'-', '-', 'T', ':', ':', '\0'};
    for (int i = 0; i < 6; ++i) {
        size_t digits = i == 0 ? 4 : 2;
        if (!readNumber(text, digits, digits, f[i])) return std::nullopt;
        if (after[i] != '\0' && !readChar(text, after[i])) return std::nullopt;
    }
    if (!text.empty()) return std::nullopt;
    std::chrono::year_month_day day{std::chrono::year(f[0]), std::chrono::month(unsigned(f[1])),
                                    std::chrono::day(unsigned(f[2]))};
    if (!day.ok() || f[3] > 23 || f[4] > 59 || f[5] > 59) return std::nullopt;
    return std::chrono::sys_days(day) + std::chrono::hours(f[3]) + std::chrono::minutes(f[4]) +
           std::chrono::seconds(f[5]);
}

// "WIDTHxHEIGHT", each one to five digits.
bool parseSize(std::string_view text, int& width, int& height) {
    return readNumber(text, 1, 5, width) && readChar(text, 'x') && readNumber(text, 1, 5, height) &&
           text.empty();
}

// A language of two or three letters ("en", "fil"), then optionally a '-' or '_' and a
// region of letters and digits ("pt_BR").
bool isLanguageCode(std::string_view text) {
    size_t letters = 0;
    while (letters < text.size() && isAsciiLetter(text[letters]))
        ++letters;
    if (letters < 2 || letters > 3) return false;
    text.remove_prefix(letters);
    if (text.empty()) return true;
    if (text.front() != '-' && text.front() != '_') return false;
    text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (!isAsciiLetterOrDigit(c)) return false;
    return true;
}

} // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    CLI::App app{"Mimblet: dress up a cat, take its photo, keep it and share it.", "mimblet"};
    CommandLine cl;
    std::string size = "800x480";
    std::string now;
    uint32_t seed = 0;

    app.add_option("--size", size, "Game size in logical pixels, WIDTHxHEIGHT (default 800x480)")
        ->type_name("WxH");
    auto* scaleOpt =
        app.add_option("--scale", cl.scale,
                       "Device pixels per logical pixel, 1 to 4 (default: the window's own)")
            ->type_name("N");
    app.add_option("--data-dir", cl.dataDir, "Folder for the local store and shared files")
        ->type_name("DIR");
    app.add_option("--config", cl.config, "Settings file laid over the shipped mimblet.toml")
        ->type_name("FILE");
    app.add_option("--lang", cl.lang,
                   "Device language the game sees (two or three letters, e.g. en or fil)")
        ->type_name("CODE");
    auto* nowOpt =
        app.add_option("--now", now, "Local time at start, YYYY-MM-DDTHH:MM:SS")->type_name("TIME");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source (a whole number)")
                        ->type_name("N");
    app.add_flag("--headless", cl.headless, "Run without a window, driven by a script");
    app.add_option("--script", cl.script, "Driver script for --headless: a file, or - for stdin")
        ->type_name("FILE|-");
    app.add_option("--assets", cl.assets,
                   "Asset folder (default: assets/ beside the program, else the installed one)")
        ->type_name("DIR");
    app.add_flag("--verbose", cl.verbose, "Also print the detail of what the game does to stderr");
    app.set_version_flag("--version", std::string("mimblet ") + MIMBLET_VERSION,
                         "Print the version and exit");

    app.footer(
        "Driver script (--headless --script FILE|-), one command a line; blank lines and lines\n"
        "starting with # are skipped:\n"
        "  advance MS | tap ID | tap ID#N | press ID | release ID | out ID\n"
        "  down X Y | move X Y | up X Y | drag ID DX DY | key "
        "back|home|menu|search|ctrl+z|ctrl+shift+z|ctrl+y\n"
        "  focus ID | type TEXT | blur | deactivate | activate | settle MS\n"
        "  state | store | screenshot PATH | quit\n"
        "A bad line prints 'error: line N: ...' and exits with status 2. Once the game has\n"
        "exited, only state, store, screenshot and quit still act.");

    auto bad = [](const std::string& what) {
        std::fprintf(stderr, "mimblet: %s (see --help)\n", what.c_str());
        return ParseResult{std::nullopt, 2};
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        return bad(e.what());
    }

    if (!parseSize(size, cl.width, cl.height))
        return bad("--size must be WIDTHxHEIGHT, e.g. 800x480, not '" + size + "'");
    if (cl.width < 16 || cl.height < 16 || cl.width > 8192 || cl.height > 8192)
        return bad("--size must be between 16x16 and 8192x8192, not '" + size + "'");

    // The canvas is the game's size times the scale in device pixels; 4 is a phone's most.
    if (scaleOpt->count() > 0 && !(cl.scale >= 1 && cl.scale <= 4))
        return bad("--scale must be a number from 1 to 4, not '" + std::to_string(cl.scale) + "'");
    if (long(cl.width * cl.scale) * long(cl.height * cl.scale) > 8192L * 8192L)
        return bad("--size times --scale must stay within 8192x8192 pixels");

    if (nowOpt->count() > 0) {
        cl.now = parseLocalTime(now);
        if (!cl.now)
            return bad("--now must be a real local time YYYY-MM-DDTHH:MM:SS, not '" + now + "'");
    }
    if (seedOpt->count() > 0) cl.seed = seed;

    if (!cl.lang.empty() && !isLanguageCode(cl.lang))
        return bad("--lang must be a language code such as en, fil or pt_BR, not '" + cl.lang +
                   "'");

    // A script only makes sense without a window, and headless play needs a script: let
    // either imply the other rather than refuse.
    if (!cl.script.empty()) cl.headless = true;
    if (cl.headless && cl.script.empty()) cl.script = "-";
    return {cl, 0};
}
