#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <regex>

namespace {

// Turns "YYYY-MM-DDTHH:MM:SS" into seconds, refusing dates that do not exist.
std::optional<std::chrono::sys_seconds> parseLocalTime(const std::string& text) {
    static const std::regex form(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return std::nullopt;
    auto num = [&](int i) { return std::stoi(m[i].str()); };
    std::chrono::year_month_day day{std::chrono::year(num(1)), std::chrono::month(unsigned(num(2))),
                                    std::chrono::day(unsigned(num(3)))};
    if (!day.ok() || num(4) > 23 || num(5) > 59 || num(6) > 59) return std::nullopt;
    return std::chrono::sys_days(day) + std::chrono::hours(num(4)) + std::chrono::minutes(num(5)) +
           std::chrono::seconds(num(6));
}

} // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    CLI::App app{"Mimblet: dress up a cat, take its photo, keep it and share it.", "mimblet"};
    CommandLine cl;
    std::string size = "800x480";
    std::string now;
    uint32_t seed = 0;

    app.add_option("--size", size, "Game size in pixels, WIDTHxHEIGHT (default 800x480)")->type_name("WxH");
    app.add_option("--data-dir", cl.dataDir, "Folder for the local store and shared files")->type_name("DIR");
    app.add_option("--config", cl.config, "Settings file laid over the shipped mimblet.toml")->type_name("FILE");
    app.add_option("--lang", cl.lang, "Device language the game sees (two letters, e.g. en)")->type_name("CODE");
    auto* nowOpt = app.add_option("--now", now, "Local time at start, YYYY-MM-DDTHH:MM:SS")->type_name("TIME");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source (a whole number)")->type_name("N");
    app.add_flag("--headless", cl.headless, "Run without a window, driven by a script");
    app.add_option("--script", cl.script, "Driver script for --headless: a file, or - for stdin")->type_name("FILE|-");
    app.add_option("--assets", cl.assets, "Asset folder (default: assets/ beside the program)")->type_name("DIR");

    app.footer(
        "Driver script (--headless --script FILE|-), one command a line; blank lines and lines\n"
        "starting with # are skipped:\n"
        "  advance MS | tap ID | tap ID#N | press ID | release ID | out ID\n"
        "  down X Y | move X Y | up X Y | drag ID DX DY | key back|home|menu|search\n"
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
    } catch (const CLI::ParseError& e) {
        return bad(e.what());
    }

    static const std::regex sizeForm(R"((\d{1,5})x(\d{1,5}))");
    std::smatch m;
    if (!std::regex_match(size, m, sizeForm)) return bad("--size must be WIDTHxHEIGHT, e.g. 800x480, not '" + size + "'");
    cl.width = std::stoi(m[1].str());
    cl.height = std::stoi(m[2].str());
    if (cl.width < 16 || cl.height < 16 || cl.width > 8192 || cl.height > 8192)
        return bad("--size must be between 16x16 and 8192x8192, not '" + size + "'");

    if (nowOpt->count() > 0) {
        cl.now = parseLocalTime(now);
        if (!cl.now) return bad("--now must be a real local time YYYY-MM-DDTHH:MM:SS, not '" + now + "'");
    }
    if (seedOpt->count() > 0) cl.seed = seed;

    static const std::regex langForm(R"([A-Za-z]{2}([-_][A-Za-z0-9]+)?)");
    if (!cl.lang.empty() && !std::regex_match(cl.lang, langForm))
        return bad("--lang must be a language code such as en or pt_BR, not '" + cl.lang + "'");

    // A script only makes sense without a window, and headless play needs a script: let
    // either imply the other rather than refuse.
    if (!cl.script.empty()) cl.headless = true;
    if (cl.headless && cl.script.empty()) cl.script = "-";
    return {cl, 0};
}
