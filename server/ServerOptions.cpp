/*
 * Turns the command line and an optional TOML file into one ServerOptions, or into an exit code
 * with a message. The command line is parsed first because it names the file; the file is then
 * read into optionals, and pick fills in whatever the command line left out. Only the merged
 * values are checked, so both sources obey the same limits. Problems found after the parse travel
 * as std::invalid_argument to a single catch, which makes them exit code 2.
 */
#include "ServerOptions.h"

#include <CLI/CLI.hpp>
#include <toml++/toml.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace mimbletserver {

namespace {

// Line breaks become spaces and trailing spaces go, so an error text from a library still prints
// as one line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The settings a TOML file may hold, each under the name of its command-line option.
struct FileSettings {
    // An empty optional means the file does not have the setting, which differs from an empty
    // string or a 0 written there. pick and the range checks in parseCommandLine depend on that
    // difference.
    std::optional<std::string> listen, data, apiKey, moregames, publicUrl, play, tlsCertificate,
        tlsKey;
    std::optional<std::int64_t> maxUploadBytes, threads, maxConnections, maxPerAddress;
    std::optional<std::string> storage;
    // Plain strings suffice here: these settings have no command-line option to compete with, and
    // checkS3 treats an empty one as missing.
    S3Settings s3;
};

bool isHttpAddress(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// The names S3 allows for a bucket that is addressed in the path: nothing that could change
// the path of a request.
bool isBucketName(const std::string& name) {
    // Slashes, '?', '%' and upper-case letters fail the character test below, so "photos/x" is
    // refused while "my.photos-1" passes.
    if (name.size() < 3 || name.size() > 63) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    // Dots and dashes may stand only inside the name, and two dots never together: "-photos",
    // "photos." and "a..b" are all refused. front() and back() are valid because the length was
    // checked first.
    return name.front() != '.' && name.front() != '-' && name.back() != '.' && name.back() != '-' &&
           name.find("..") == std::string::npos;
}

// Copies each entry of the table into the field of its name. An unknown key stops the start, so a
// misspelt "acces-key" is reported instead of being ignored. Messages name the key but not its
// value, which may be a secret. Empty strings pass here; checkS3 judges them once the storage kind
// is known.
void readS3Table(const std::string& path, const toml::node& node, S3Settings& s3) {
    const toml::table* table = node.as_table();
    if (!table) throw std::invalid_argument(path + ": s3 must be a table");
    for (auto&& [key, value] : *table) {
        std::string k(key.str());
        std::string* into = k == "endpoint"     ? &s3.endpoint
                            : k == "bucket"     ? &s3.bucket
                            : k == "region"     ? &s3.region
                            : k == "access-key" ? &s3.accessKey
                            : k == "secret-key" ? &s3.secretKey
                            : k == "public-url" ? &s3.publicUrl
                                                : nullptr;
        if (!into) throw std::invalid_argument(path + ": unknown setting s3." + k);
        // This test comes before the dereference below, which needs a value to be present.
        if (!value.is_string())
            throw std::invalid_argument(path + ": s3." + k + " must be a string");
        *into = *value.value<std::string>();
    }
}

// Every setting the bucket needs, each checked, so a mistake stops the server at start-up
// instead of failing the first upload. The secret's value is never part of a message.
void checkS3(S3Settings& s3) {
    // Each name is paired with its field so that the message can say which setting is missing; the
    // first empty one in this order is reported.
    const std::pair<const char*, const std::string*> required[] = {
        {"endpoint", &s3.endpoint},    {"bucket", &s3.bucket},        {"region", &s3.region},
        {"access-key", &s3.accessKey}, {"secret-key", &s3.secretKey},
    };
    for (const auto& [name, value] : required)
        if (value->empty())
            throw std::invalid_argument(std::string("storage \"s3\" needs s3.") + name +
                                        " in the settings file");
    if (!isHttpAddress(s3.endpoint))
        throw std::invalid_argument("s3.endpoint must start with http:// or https://");
    if (!isBucketName(s3.bucket))
        throw std::invalid_argument("s3.bucket must be 3 to 63 lower-case letters, digits, "
                                    "'.' and '-'");
    // The region becomes one part of the colon-separated string "aws:amz:REGION:s3" in
    // S3PhotoStore, so a colon in it would shift the parts after it.
    for (char c : s3.region)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            throw std::invalid_argument("s3.region must be lower-case letters, digits and '-'");
    if (!s3.publicUrl.empty() && !isHttpAddress(s3.publicUrl))
        throw std::invalid_argument("s3.public-url must start with http:// or https://");
    for (std::string* url : {&s3.endpoint, &s3.publicUrl})
        while (url->ends_with('/'))
            url->pop_back();
}

// Reads the whole file into optionals and checks names and types only; ranges wait until the
// command line has been merged in. The first unknown key or wrong type throws, so the caller gets
// either a complete FileSettings or none.
FileSettings readConfigFile(const std::string& path) {
    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // Rethrown as std::invalid_argument, the type parseCommandLine catches; the message gains
        // the path, which the description alone may lack.
        throw std::invalid_argument("cannot read " + path + ": " + std::string(e.description()));
    }
    FileSettings s;
    // A named reference rather than a structured binding: clang before 16 cannot capture a
    // binding in the lambdas below, and the fuzzing build uses clang.
    for (auto&& entry : table) {
        const std::string k(entry.first.str());
        auto& node = entry.second;
        // Both lambdas store through a reference to the chosen optional, so each branch of the
        // chain below sets exactly one field and shares the error wording.
        auto text = [&](std::optional<std::string>& into) {
            auto v = node.value<std::string>();
            if (!node.is_string() || !v)
                throw std::invalid_argument(path + ": " + k + " must be a string");
            into = *v;
        };
        // Only a TOML integer is taken: 64.0 and "64" are both refused. Negative numbers pass here
        // and are caught by the range checks in parseCommandLine.
        auto number = [&](std::optional<std::int64_t>& into) {
            if (!node.is_integer())
                throw std::invalid_argument(path + ": " + k + " must be a whole number");
            into = *node.value<std::int64_t>();
        };
        if (k == "listen")
            text(s.listen);
        else if (k == "data")
            text(s.data);
        else if (k == "api-key")
            text(s.apiKey);
        else if (k == "moregames")
            text(s.moregames);
        else if (k == "play")
            text(s.play);
        else if (k == "tls-certificate")
            text(s.tlsCertificate);
        else if (k == "tls-key")
            text(s.tlsKey);
        else if (k == "public-url")
            text(s.publicUrl);
        else if (k == "max-upload-bytes")
            number(s.maxUploadBytes);
        else if (k == "threads")
            number(s.threads);
        else if (k == "storage")
            text(s.storage);
        else if (k == "s3")
            readS3Table(path, node, s.s3);
        else if (k == "max-connections")
            number(s.maxConnections);
        else if (k == "max-connections-per-address")
            number(s.maxPerAddress);
        else
            throw std::invalid_argument(path + ": unknown setting " + k);
    }
    return s;
}

} // namespace

// Splits "ADDRESS:PORT" into host and port. "[::1]:8765" gives host "::1" and port 8765, and port
// 0 is allowed. The outputs are assigned only after every check, so a throw leaves the caller's
// values as they were.
void parseListenAddress(const std::string& text, std::string& host, int& port) {
    // The last colon is the separator, since an IPv6 address has colons of its own. With no
    // brackets, "::1:8765" would leave "::1" as the host, and the test below refuses it as
    // ambiguous.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument("--listen needs ADDRESS:PORT, got \"" + text + "\"");
    std::string h = text.substr(0, colon);
    std::string p = text.substr(colon + 1);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    else if (h.find(':') != std::string::npos)
        throw std::invalid_argument("--listen: write an IPv6 address in brackets, as [::1]:8765");
    int value = -1;
    // from_chars stops at the first character that is no digit, so end must reach the end of the
    // text: "80x" fails there, "-1" by its value, and "99999999999" by ec, because it does not fit
    // an int. An empty h comes from "[]:80".
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (h.empty() || p.empty() || ec != std::errc() || end != p.data() + p.size() || value < 0 ||
        value > 65535)
        throw std::invalid_argument("--listen: bad port in \"" + text + "\"");
    host = h;
    port = value;
}

// Returns ServerOptions when the server should start, and otherwise a CommandLineExit for the
// caller to act on: code 0 with the text for help and version, code 2 with one line for a mistake.
CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"mimblet-server: the photo upload endpoint, published photos, share preview page "
                 "and more-games feed of Mimblet"};
    std::string listen, data, apiKey, moregames, publicUrl, play, config, tlsCertificate, tlsKey;
    std::string storage;
    // Read as signed numbers, so that a negative value is refused instead of wrapping round.
    std::int64_t maxUpload = 0, threads = 0, maxConnections = 0, maxPerAddress = 0;
    // The option pointers are kept because count() tells later whether the option was given, which
    // the variable's value alone cannot show.
    auto* oListen =
        app.add_option("--listen", listen, "ADDRESS:PORT to listen on (port 0 picks a free one)")
            ->type_name("ADDRESS:PORT");
    auto* oData = app.add_option("--data", data,
                                 "data folder: uploads/ is written here, moregames/ is served")
                      ->type_name("DIR");
    auto* oKey =
        app.add_option("--api-key", apiKey, "the key every upload must carry")->type_name("KEY");
    auto* oMax =
        app.add_option("--max-upload-bytes", maxUpload, "largest accepted photo (default 4194304)")
            ->type_name("BYTES");
    auto* oMore = app.add_option("--moregames", moregames,
                                 "folder of the feed and its icons (default DATA/moregames)")
                      ->type_name("DIR");
    auto* oPlay =
        app.add_option("--play", play, "folder of the game's browser build, served under /play/")
            ->type_name("DIR");
    auto* oCertificate =
        app.add_option("--tls-certificate", tlsCertificate,
                       "certificate chain (PEM): the server speaks HTTPS, with --tls-key")
            ->type_name("FILE");
    auto* oTlsKey = app.add_option("--tls-key", tlsKey, "private key (PEM) of --tls-certificate")
                        ->type_name("FILE");
    auto* oPublic =
        app.add_option("--public-url", publicUrl,
                       "address clients reach this server at (default http://ADDRESS:PORT)")
            ->type_name("URL");
    auto* oThreads =
        app.add_option("--threads", threads, "worker threads (default 64)")->type_name("N");
    auto* oStorage =
        app.add_option("--storage", storage,
                       "where photos are kept: folder (DATA/uploads, the default) or s3 (the "
                       "bucket of the settings file's [s3] table)")
            ->type_name("KIND");
    auto* oConns = app.add_option("--max-connections", maxConnections,
                                  "open connections in all (default 10000)")
                       ->type_name("N");
    auto* oPerAddress =
        app.add_option("--max-connections-per-address", maxPerAddress,
                       "open connections from one client address (default 64; raise it behind "
                       "a reverse proxy)")
            ->type_name("N");
    app.add_option("--config", config, "TOML file with the same settings; the command line wins")
        ->type_name("FILE");
    app.set_version_flag("--version", std::string("mimblet-server ") + MIMBLET_VERSION,
                         "print the version and exit");

    // The help and version exceptions derive from CLI::ParseError, so their handlers must stand
    // before it; otherwise --help would end as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLineExit{0, app.help()};
    } catch (const CLI::CallForVersion& e) {
        return CommandLineExit{0, std::string(e.what()) + "\n"};
    } catch (const CLI::ParseError& e) {
        return CommandLineExit{2, oneLine(e.what())};
    }

    try {
        FileSettings file;
        if (!config.empty()) file = readConfigFile(config);
        // Takes the file's value only when the option is absent from the command line. With
        // threads = 16 in the file, "--threads 8" stays 8, and no option gives 16. When neither
        // source has it, the variable keeps its initial empty string or 0.
        auto pick = [](CLI::Option* given, auto& value, const auto& fromFile) {
            if (given->count() == 0 && fromFile)
                value = static_cast<std::remove_reference_t<decltype(value)>>(*fromFile);
        };
        pick(oListen, listen, file.listen);
        pick(oData, data, file.data);
        pick(oKey, apiKey, file.apiKey);
        pick(oMore, moregames, file.moregames);
        pick(oPlay, play, file.play);
        pick(oCertificate, tlsCertificate, file.tlsCertificate);
        pick(oTlsKey, tlsKey, file.tlsKey);
        pick(oPublic, publicUrl, file.publicUrl);
        pick(oMax, maxUpload, file.maxUploadBytes);
        pick(oThreads, threads, file.threads);
        pick(oStorage, storage, file.storage);
        // True when either source set the number. The variables start at 0, so this flag separates
        // an explicit 0, which is refused below, from a missing setting, which keeps the default
        // in ServerOptions.
        const bool maxGiven = oMax->count() > 0 || file.maxUploadBytes;
        const bool threadsGiven = oThreads->count() > 0 || file.threads;
        pick(oConns, maxConnections, file.maxConnections);
        pick(oPerAddress, maxPerAddress, file.maxPerAddress);
        const bool connsGiven = oConns->count() > 0 || file.maxConnections;
        const bool perAddressGiven = oPerAddress->count() > 0 || file.maxPerAddress;

        ServerOptions opt;
        // An empty address leaves the default host and port of ServerOptions in place.
        if (!listen.empty()) parseListenAddress(listen, opt.host, opt.port);
        if (data.empty()) throw std::invalid_argument("--data DIR is required");
        if (apiKey.empty())
            throw std::invalid_argument("--api-key KEY is required and must not be empty");
        if (maxGiven && maxUpload <= 0)
            throw std::invalid_argument("--max-upload-bytes must be positive");
        // The upper bounds here also make the later casts from 64 bits to int lossless. Unset
        // values skip the test, since their 0 would fail it.
        if (threadsGiven && (threads <= 0 || threads > 1024))
            throw std::invalid_argument("--threads must be between 1 and 1024");
        if (connsGiven && (maxConnections <= 0 || maxConnections > 1000000))
            throw std::invalid_argument("--max-connections must be between 1 and 1000000");
        if (perAddressGiven && (maxPerAddress <= 0 || maxPerAddress > 1000000))
            throw std::invalid_argument(
                "--max-connections-per-address must be between 1 and 1000000");
        if (!publicUrl.empty() && !publicUrl.starts_with("http://") &&
            !publicUrl.starts_with("https://"))
            throw std::invalid_argument("--public-url must start with http:// or https://");
        opt.dataDir = data;
        opt.moregamesDir = moregames;
        opt.playDir = play;
        // Throws when exactly one of the two is empty. With neither given, both paths stay empty.
        if (tlsCertificate.empty() != tlsKey.empty())
            throw std::invalid_argument("--tls-certificate and --tls-key go together");
        opt.tls = TlsFiles{tlsCertificate, tlsKey};
        opt.apiKey = apiKey;
        if (maxGiven) opt.maxUploadBytes = static_cast<std::size_t>(maxUpload);
        if (threadsGiven) opt.threads = static_cast<int>(threads);
        if (connsGiven) opt.limits.maxConnections = static_cast<int>(maxConnections);
        if (perAddressGiven) opt.limits.maxConnectionsPerAddress = static_cast<int>(maxPerAddress);
        opt.publicUrl = publicUrl;
        // The bucket settings are copied and checked only when s3 is chosen, so a half-filled [s3]
        // table does no harm while storage is folder. Its unknown keys and values that are not
        // strings have already been refused by readConfigFile. An empty storage keeps the default
        // kind of ServerOptions.
        if (storage == "s3") {
            opt.storage = StorageKind::S3;
            opt.s3 = file.s3;
            checkS3(opt.s3);
        } else if (!storage.empty() && storage != "folder") {
            throw std::invalid_argument("storage must be folder or s3");
        }
        return opt;
    } catch (const std::invalid_argument& e) {
        // Collects every std::invalid_argument thrown since the file was read, including those of
        // parseListenAddress and checkS3.
        return CommandLineExit{2, oneLine(e.what())};
    }
}

} // namespace mimbletserver
