#pragma once

// Everything mimblet-server can be told, from its command line and an optional TOML file.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

namespace mimbletserver {

// Where the published photos are kept.
enum class StorageKind { Folder, S3 };

// An S3-compatible bucket, from the [s3] table of the settings file only: credentials on a
// command line would show in every process listing.
struct S3Settings {
    std::string endpoint;  // "https://s3.example.net", path-style requests go to it
    std::string bucket;    // 3 to 63 lower-case letters, digits, '.' and '-'
    std::string region;    // signs the requests, as "us-east-1"
    std::string accessKey; // never logged
    std::string secretKey; // never logged
    // The bucket's public address, as "https://photos.example.net" or ENDPOINT/BUCKET, when
    // its photos may be fetched without credentials; the server then redirects photo
    // requests there and marks what it publishes readable by anyone. Empty: the server
    // serves the photos itself.
    std::string publicUrl;
};

// What one client may hold of the server, in time and memory. A connection waiting on its
// client holds no thread; these bound how long it may wait and how much it may send.
struct ConnectionLimits {
    // The whole request head, from the moment the server waits for it: a client sending one
    // header line a second is cut off here however busy it looks.
    std::chrono::milliseconds headTimeout{10000};
    // A kept-alive connection between two requests, before the next one starts.
    std::chrono::milliseconds idleTimeout{5000};
    // The whole body of an upload, and the sending of one answer.
    std::chrono::milliseconds bodyTimeout{60000};
    std::chrono::milliseconds writeTimeout{30000};
    // The request line and header lines together, and the header lines alone (431 past them).
    std::size_t maxHeaderBytes = 16u * 1024u;
    std::size_t maxHeaderCount = 100;
    // Open connections in all and from one client address; more are closed on arrival.
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 64;
};

// The certificate (its chain, PEM) and private key (PEM) of a server that speaks HTTPS; both
// empty for plain HTTP.
struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8765; // 0 picks a free port
    std::filesystem::path dataDir;
    // Where the feed and its icons are read from; empty means dataDir / "moregames".
    std::filesystem::path moregamesDir;
    // The browser build of the game, served under /play/; empty serves no game.
    std::filesystem::path playDir;
    // HTTPS with this certificate and key; plain HTTP when both are empty.
    TlsFiles tls;
    std::string apiKey;
    std::size_t maxUploadBytes = 4u * 1024u * 1024u;
    // The address clients reach this server at, without a trailing slash. Empty means
    // "http://HOST:PORT" of the bound socket. Used to tell our own photos from foreign ones
    // on the share page and to fill in the feed's addresses.
    std::string publicUrl;
    // Threads that answer requests (reading and writing photos); connections do not hold them.
    int threads = 64;
    StorageKind storage = StorageKind::Folder;
    S3Settings s3;
    ConnectionLimits limits;
};

// The outcome of reading the command line: options to run with, or an exit right away
// (after --help with code 0, after a bad option with code 2) with the text to print.
struct CommandLineExit {
    int code = 0;
    std::string message; // the help text, or a one-line error
};
using CommandLineResult = std::variant<ServerOptions, CommandLineExit>;

// Reads `--listen ADDRESS:PORT --data DIR --api-key KEY` and the rest; `--config FILE`
// gives the same settings in TOML (the option names as keys), and the command line wins
// over the file.
CommandLineResult parseCommandLine(int argc, const char* const* argv);

// "127.0.0.1:8080", "localhost:0", "[::1]:9000". Throws std::invalid_argument.
void parseListenAddress(const std::string& text, std::string& host, int& port);

} // namespace mimbletserver
