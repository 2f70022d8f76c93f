#include "MimbletServer.h"

#include "PhotoStore.h"
#include "SafeFiles.h"
#include "SharePage.h"
#include "Validation.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace mimbletserver {

namespace {

// Routes are regular expressions in httplib, so the dots are escaped.
constexpr const char* kUploadRoute = R"(/ios/mimblet/upload\.php)";
constexpr const char* kUploadsPrefix = "/ios/mimblet/uploads/";
constexpr const char* kShareRoute = R"(/sharer\.php)";
// Feeds and icons are small; anything bigger in the folder is a mistake, not content.
constexpr std::size_t kMaxStaticBytes = 16u * 1024u * 1024u;
constexpr std::size_t kMaxStaticDepth = 4;

// When the current request was fully read, for its log line. Each request is handled from
// start to log on one worker thread, so a thread-local is enough; it is cleared after each
// log line, and a request refused before routing (malformed, too long) logs 0 ms.
thread_local std::optional<std::chrono::steady_clock::time_point> requestStart;

void reply(httplib::Response& res, int status, const std::string& line) {
    res.status = status;
    res.set_content(line + "\n", "text/plain; charset=utf-8");
}

const char* reasonFor(int status) {
    switch (status) {
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 413:
        return "request body too large";
    case 414:
        return "request address too long";
    case 415:
        return "unsupported media type";
    case 431:
        return "request headers too large";
    default:
        return status >= 500 ? "internal server error" : "request refused";
    }
}

std::optional<std::string> contentTypeFor(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".xml", "application/xml; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".html", "text/html; charset=utf-8"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
    };
    for (const auto& [ext, type] : kTypes)
        if (name.ends_with(ext)) return type;
    return std::nullopt;
}

// Splits "icons/a.png" into validated segments, or nothing when any segment is refused.
std::optional<std::vector<std::string>> staticSegments(const std::string& rest) {
    std::vector<std::string> segs;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = rest.find('/', start);
        std::string seg =
            rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!isStaticSegment(seg) || segs.size() >= kMaxStaticDepth) return std::nullopt;
        segs.push_back(std::move(seg));
        if (slash == std::string::npos) return segs;
        start = slash + 1;
    }
}

// A Host header we are willing to write back into a page: a host name or address and an
// optional port, nothing that could end an attribute or start markup.
bool isPlainHost(const std::string& host) {
    return !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

bool isWildcardHost(const std::string& host) {
    return host == "0.0.0.0" || host == "::" || host.empty();
}

} // namespace

struct MimbletServer::Impl {
    ServerOptions opt;
    LogSink log;
    std::unique_ptr<PhotoStore> photos;
    // The feed and its icons are read beneath this folder, through these names first: the
    // data folder and "moregames", or the folder the operator named and nothing.
    std::filesystem::path moregamesRoot;
    std::vector<std::string> moregamesNames;
    httplib::Server http;
    int boundPort = -1;
    int listenSocket = -1;
    std::mutex logMutex;
    std::atomic<bool> inRun{false};
    std::atomic<bool> stopping{false};

    Impl(ServerOptions o, LogSink sink)
        : opt(std::move(o)), log(std::move(sink)), photos(makePhotoStore(opt)),
          moregamesRoot(opt.moregamesDir.empty() ? opt.dataDir : opt.moregamesDir) {
        if (opt.moregamesDir.empty()) moregamesNames.push_back("moregames");
        if (opt.apiKey.empty()) throw std::runtime_error("the API key must not be empty");
        if (!log) {
            log = [this](const std::string& line) {
                std::lock_guard lock(logMutex);
                std::string out = line + "\n";
                std::fwrite(out.data(), 1, out.size(), stderr);
                std::fflush(stderr);
            };
        }
        setUp();
    }

    std::string boundBase() const {
        std::string host = isWildcardHost(opt.host) ? "127.0.0.1" : opt.host;
        if (host.find(':') != std::string::npos) host = "[" + host + "]";
        return "http://" + host + ":" + std::to_string(boundPort);
    }

    std::string base() const {
        if (!opt.publicUrl.empty()) {
            std::string b = opt.publicUrl;
            while (b.ends_with('/'))
                b.pop_back();
            return b;
        }
        return boundBase();
    }

    // The base to write into a served feed: the configured one, except that a server bound
    // to every interface answers with the address the client used, so that a phone on the
    // local network gets icon addresses it can reach.
    std::string baseFor(const httplib::Request& req) const {
        if (opt.publicUrl.empty() && isWildcardHost(opt.host)) {
            std::string host = req.get_header_value("Host");
            if (isPlainHost(host)) return "http://" + host;
        }
        return base();
    }

    void setUp() {
        int threads = std::max(1, opt.threads);
        http.new_task_queue = [threads] {
            return new httplib::ThreadPool(static_cast<std::size_t>(threads));
        };
        http.set_payload_max_length(opt.maxUploadBytes);
        // httplib listens with a backlog of 5, so a burst of new connections (fifty phones at
        // once, or the load test) overflows the accept queue and stalls or drops some of
        // them. Remember the socket here and listen again with the system's maximum in bind().
        http.set_socket_options([this](int sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket = sock;
        });
        http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});

        http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            requestStart = std::chrono::steady_clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
            // Our own handlers always give a reason; this fills in the library's bare refusals.
            if (res.body.empty()) {
                std::string why = reasonFor(res.status);
                if (res.status == 413)
                    why += " (at most " + std::to_string(opt.maxUploadBytes) + " bytes)";
                reply(res, res.status, why);
            }
        });
        http.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                reply(res, 500, "internal server error");
            });
        // The line is written once the answer is made but before it is sent: the library's own
        // logger runs after sending, so a client's next request could be logged first.
        http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            logRequest(req, res);
        });

        http.Post(kUploadRoute, [this](const httplib::Request& req, httplib::Response& res) {
            upload(req, res);
        });
        auto onlyPost = [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Allow", "POST");
            reply(res, 405, "uploads are sent with POST");
        };
        http.Get(kUploadRoute, onlyPost);
        http.Put(kUploadRoute, onlyPost);
        http.Patch(kUploadRoute, onlyPost);
        http.Delete(kUploadRoute, onlyPost);
        http.Options(kUploadRoute, onlyPost);

        http.Get(
            R"(/ios/mimblet/uploads/([^/]*)/([^/]*))",
            [this](const httplib::Request& req, httplib::Response& res) { servePhoto(req, res); });
        http.Get(kShareRoute, [this](const httplib::Request& req, httplib::Response& res) {
            sharePage(req, res);
        });
        http.Get(R"(/moregames/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            serveStatic(req, res);
        });
    }

    void upload(const httplib::Request& req, httplib::Response& res) {
        // The raw query, not httplib's params: those keep only the last '='-separated piece
        // of a pair and fold repeated pairs together, and we want to see what was sent.
        QueryPairs q = parseQuery(queryOf(req.target));
        bool repeated = false;
        auto key = queryValue(q, "apikey", &repeated);
        if (!key || !constantTimeEquals(*key, opt.apiKey)) return reply(res, 401, "wrong API key");
        auto identifier = queryValue(q, "identifier", &repeated);
        auto filename = queryValue(q, "filename", &repeated);
        auto destination = queryValue(q, "destination", &repeated);
        if (repeated) return reply(res, 400, "a field is given more than once");
        if (!identifier) return reply(res, 400, "missing identifier");
        if (!isIdentifier(*identifier))
            return reply(res, 400, "the identifier must be 64 hex digits");
        if (!filename) return reply(res, 400, "missing filename");
        if (!isPhotoName(*filename))
            return reply(
                res, 400,
                "the filename must be digits, optionally '-' and more digits, then .jpg, at most " +
                    std::to_string(kMaxPhotoNameLength) + " characters");
        if (!destination) return reply(res, 400, "missing destination");
        if (*destination != "uploads") return reply(res, 400, "the destination must be uploads");
        std::string type = req.get_header_value("Content-Type");
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (!type.starts_with("application/octet-stream"))
            return reply(res, 415, "the body must be sent as application/octet-stream");
        if (req.body.empty()) return reply(res, 400, "empty body");
        if (req.body.size() > opt.maxUploadBytes)
            return reply(res, 413,
                         "the photo is larger than " + std::to_string(opt.maxUploadBytes) +
                             " bytes");
        if (!looksLikeJpeg(req.body)) return reply(res, 415, "the body is not a JPEG");
        switch (photos->publish(*identifier, *filename, req.body)) {
        case PhotoStore::Result::Published:
            return reply(res, 200,
                         "published " + std::string(kUploadsPrefix) + *identifier + "/" +
                             *filename);
        case PhotoStore::Result::AlreadyPublished:
            // Its share pages are out there already; the game uploads under another name.
            return reply(res, 409,
                         "a photo is already published as " + *filename +
                             "; send it under another name");
        default:
            return reply(res, 500, "the photo could not be stored");
        }
    }

    void servePhoto(const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.matches[1].str(), name = req.matches[2].str();
        // A bucket that clients may read themselves serves the bytes; this server only checks
        // the photo is there, so a missing one is our 404 and not the bucket's refusal.
        if (auto address = photos->publicAddress(id, name)) {
            if (!photos->exists(id, name)) return reply(res, 404, "no such photo");
            res.set_header("Cache-Control", "public, max-age=60");
            return res.set_redirect(*address, 302);
        }
        auto bytes = photos->read(id, name, opt.maxUploadBytes);
        if (!bytes) return reply(res, 404, "no such photo");
        res.set_header("Cache-Control", "public, max-age=60");
        res.set_content(std::move(*bytes), "image/jpeg");
    }

    // One of our published photos named by a full address, when it is one: the base the
    // address was written with (ours, or the Host the client used), the device and the name.
    struct OwnPhoto {
        std::string base, identifier, name;
    };
    std::optional<OwnPhoto> ownPhoto(const std::string& address,
                                     const httplib::Request& req) const {
        std::vector<std::string> bases{base()};
        std::string host = req.get_header_value("Host");
        if (isPlainHost(host)) bases.push_back("http://" + host);
        for (const auto& b : bases) {
            std::string prefix = b + kUploadsPrefix;
            if (!address.starts_with(prefix)) continue;
            std::string rest = address.substr(prefix.size());
            std::size_t slash = rest.find('/');
            if (slash == std::string::npos) continue;
            std::string id = rest.substr(0, slash), name = rest.substr(slash + 1);
            if (photos->exists(id, name)) return OwnPhoto{b, id, name};
        }
        return std::nullopt;
    }

    // The origin photo requests are redirected to, for the page's image policy: " ORIGIN" or
    // nothing when the photos are served from this server.
    std::string photoOrigin() const {
        const std::string url = opt.storage == StorageKind::S3 ? opt.s3.publicUrl : "";
        std::size_t hostStart = url.find("://");
        if (hostStart == std::string::npos) return {};
        return " " + url.substr(0, url.find('/', hostStart + 3));
    }

    void sharePage(const httplib::Request& req, httplib::Response& res) {
        // The game writes a whole address as the value of p[url] and p[images][0] without
        // encoding it, so the query is read raw, splitting each pair at its first '='.
        QueryPairs q = parseQuery(queryOf(req.target));
        ShareDetails d;
        d.title = queryValue(q, "p[title]").value_or("");
        d.summary = queryValue(q, "p[summary]").value_or("");
        d.url = queryValue(q, "p[url]").value_or("");
        std::optional<OwnPhoto> own;
        if (auto image = queryValue(q, "p[images][0]")) own = ownPhoto(*image, req);
        if (own) {
            SharedPhoto photo{own->base + kUploadsPrefix + own->identifier + "/" + own->name, {}};
            if (auto bytes = photos->read(own->identifier, own->name, opt.maxUploadBytes))
                photo.size = jpegSize(*bytes);
            d.photo = std::move(photo);
            d.pageUrl = sharePageAddress(own->base, d);
        }
        res.set_header("Content-Security-Policy", "default-src 'none'; img-src 'self'" +
                                                      photoOrigin() +
                                                      "; style-src 'unsafe-inline'");
        res.set_content(renderSharePage(d), "text/html; charset=utf-8");
    }

    void serveStatic(const httplib::Request& req, httplib::Response& res) {
        auto segs = staticSegments(req.matches[1].str());
        std::optional<std::string> type = segs ? contentTypeFor(segs->back()) : std::nullopt;
        if (!type) return reply(res, 404, "not found");
        std::vector<std::string> names = moregamesNames;
        names.insert(names.end(), segs->begin(), segs->end());
        auto bytes = readBeneath(moregamesRoot, names, kMaxStaticBytes);
        if (!bytes) return reply(res, 404, "not found");
        // The feed is written once for every port the server may run on: its addresses
        // start with {{BASE}}, which becomes this server's own address.
        if (type->starts_with("application/xml") || type->starts_with("text/html"))
            *bytes = replaceEvery(*bytes, "{{BASE}}", escapeMarkup(baseFor(req)));
        res.set_content(std::move(*bytes), type->c_str());
    }

    void logRequest(const httplib::Request& req, const httplib::Response& res) {
        double ms = 0;
        if (requestStart)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           *requestStart)
                     .count();
        requestStart.reset();
        // Only the path: the query carries the API key, which must never reach a log.
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.1fms", ms);
        std::ostringstream line;
        line << printableForLog(req.method, 16) << ' ' << printableForLog(req.path) << ' '
             << res.status << ' ' << res.body.size() << ' ' << timing;
        log(line.str());
    }
};

MimbletServer::MimbletServer(ServerOptions options, LogSink log)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(log))) {}

MimbletServer::~MimbletServer() {
    stop();
}

int MimbletServer::bind() {
    auto& s = *impl_;
    if (s.opt.port == 0) {
        s.boundPort = s.http.bind_to_any_port(s.opt.host);
    } else {
        s.boundPort = s.http.bind_to_port(s.opt.host, s.opt.port) ? s.opt.port : -1;
    }
    if (s.boundPort <= 0)
        throw std::runtime_error("cannot listen on " + s.opt.host + ":" +
                                 std::to_string(s.opt.port));
    if (s.listenSocket >= 0) ::listen(s.listenSocket, SOMAXCONN);
    return s.boundPort;
}

bool MimbletServer::run() {
    auto& s = *impl_;
    s.inRun = true;
    bool ok = s.stopping ? true : s.http.listen_after_bind();
    s.inRun = false;
    return ok;
}

void MimbletServer::stop() {
    auto& s = *impl_;
    s.stopping = true;
    // httplib ignores a stop that comes before its loop has started; wait for the loop so a
    // stop right after run() began is not lost.
    while (s.inRun && !s.http.is_running())
        std::this_thread::yield();
    s.http.stop();
}

int MimbletServer::port() const {
    return impl_->boundPort;
}

std::string MimbletServer::baseUrl() const {
    return impl_->base();
}

} // namespace mimbletserver
