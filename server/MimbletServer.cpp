#include "MimbletServer.h"

#include "GzipCache.h"
#include "HttpServer.h"
#include "PhotoStore.h"
#include "SafeFiles.h"
#include "SharePage.h"
#include "Validation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace mimbletserver {

namespace {

constexpr std::string_view kUploadPath = "/ios/mimblet/upload.php";
constexpr const char* kUploadsPrefix = "/ios/mimblet/uploads/";
constexpr std::string_view kSharePath = "/sharer.php";
constexpr std::string_view kMoregamesPrefix = "/moregames/";
constexpr std::string_view kPlayPrefix = "/play/";
// Feeds and icons are small; anything bigger in the folder is a mistake, not content.
constexpr std::size_t kMaxStaticBytes = 16u * 1024u * 1024u;
constexpr std::size_t kMaxStaticDepth = 4;

HttpResponse reply(int status, const std::string& line) {
    return HttpResponse{status, "text/plain; charset=utf-8", line + "\n", {}};
}

// Whether an If-None-Match header names `tag` (or is "*"). Weak tags compare by their
// value, as the header's comparison does.
bool matchesTag(std::string_view header, std::string_view tag) {
    while (!header.empty()) {
        const auto comma = header.find(',');
        std::string_view one = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        while (!one.empty() && one.front() == ' ')
            one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ')
            one.remove_suffix(1);
        if (one.starts_with("W/")) one.remove_prefix(2);
        if (one == "*" || one == tag) return true;
    }
    return false;
}

HttpResponse content(std::string bytes, std::string type) {
    return HttpResponse{200, std::move(type), std::move(bytes), {}};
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
        // The browser build of the game.
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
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
    std::mutex logMutex;
    std::unique_ptr<HttpServer> http;
    int boundPort = -1;
    // The game's files, gzipped once per content.
    GzipCache gzipped;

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
        HttpHandlers h;
        h.onHead = [this](const HttpRequest& req, std::size_t* maxBody) {
            return onHead(req, maxBody);
        };
        h.onRequest = [this](const HttpRequest& req) { return onRequest(req); };
        h.onAnswer = [this](const HttpRequest& req, const HttpResponse& res, double ms) {
            logRequest(req, res, ms);
        };
        http = std::make_unique<HttpServer>(opt.limits, opt.threads, std::move(h), opt.tls);
    }

    std::string boundBase() const {
        std::string host = isWildcardHost(opt.host) ? "127.0.0.1" : opt.host;
        if (host.find(':') != std::string::npos) host = "[" + host + "]";
        return (http->tls() ? "https://" : "http://") + host + ":" + std::to_string(boundPort);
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
    std::string baseFor(const HttpRequest& req) const {
        if (opt.publicUrl.empty() && isWildcardHost(opt.host)) {
            std::string host = req.header("Host");
            if (isPlainHost(host)) return "http://" + host;
        }
        return base();
    }

    static bool isRead(const std::string& method) { return method == "GET" || method == "HEAD"; }

    // Settles what the head alone can: the route and method, and for an upload everything
    // but its bytes, so that a refused upload is never read, and its content type is judged
    // before its size.
    std::optional<HttpResponse> onHead(const HttpRequest& req, std::size_t* maxBody) const {
        if (req.path == kUploadPath) {
            if (req.method != "POST") {
                HttpResponse r = reply(405, "uploads are sent with POST");
                r.headers.emplace_back("Allow", "POST");
                return r;
            }
            if (auto refused = refuseUploadHead(req)) return refused;
            *maxBody = opt.maxUploadBytes;
            return std::nullopt;
        }
        const bool known = req.path.starts_with(kUploadsPrefix) || req.path == kSharePath ||
                           req.path.starts_with(kMoregamesPrefix) ||
                           (!opt.playDir.empty() && req.path.starts_with(kPlayPrefix));
        if (!known || !isRead(req.method)) return reply(404, "not found");
        return std::nullopt;
    }

    HttpResponse onRequest(const HttpRequest& req) {
        if (req.path == kUploadPath) return upload(req);
        if (req.path.starts_with(kUploadsPrefix)) return servePhoto(req);
        if (req.path == kSharePath) return sharePage(req);
        if (req.path.starts_with(kPlayPrefix)) return serveGame(req);
        return serveStatic(req);
    }

    std::optional<HttpResponse> refuseUploadHead(const HttpRequest& req) const {
        // The raw query, split by hand: the game writes values unencoded, and we want to see
        // every pair that was sent, repeated ones too.
        QueryPairs q = parseQuery(queryOf(req.target));
        bool repeated = false;
        auto key = queryValue(q, "apikey", &repeated);
        if (!key || !constantTimeEquals(*key, opt.apiKey)) return reply(401, "wrong API key");
        auto identifier = queryValue(q, "identifier", &repeated);
        auto filename = queryValue(q, "filename", &repeated);
        auto destination = queryValue(q, "destination", &repeated);
        if (repeated) return reply(400, "a field is given more than once");
        if (!identifier) return reply(400, "missing identifier");
        if (!isIdentifier(*identifier)) return reply(400, "the identifier must be 64 hex digits");
        if (!filename) return reply(400, "missing filename");
        if (!isPhotoName(*filename))
            return reply(
                400,
                "the filename must be digits, optionally '-' and more digits, then .jpg, at most " +
                    std::to_string(kMaxPhotoNameLength) + " characters");
        if (!destination) return reply(400, "missing destination");
        if (*destination != "uploads") return reply(400, "the destination must be uploads");
        std::string type = req.header("Content-Type");
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!type.starts_with("application/octet-stream"))
            return reply(415, "the body must be sent as application/octet-stream");
        if (req.contentLength == 0u) return reply(400, "empty body");
        if (req.contentLength && *req.contentLength > opt.maxUploadBytes) return tooLarge();
        return std::nullopt;
    }

    HttpResponse tooLarge() const {
        return reply(413,
                     "the photo is larger than " + std::to_string(opt.maxUploadBytes) + " bytes");
    }

    HttpResponse upload(const HttpRequest& req) {
        // The head has passed refuseUploadHead; the fields are read again from it.
        QueryPairs q = parseQuery(queryOf(req.target));
        const std::string identifier = queryValue(q, "identifier").value_or("");
        const std::string filename = queryValue(q, "filename").value_or("");
        if (req.body.empty()) return reply(400, "empty body");
        if (req.body.size() > opt.maxUploadBytes) return tooLarge();
        if (!looksLikeJpeg(req.body)) return reply(415, "the body is not a JPEG");
        switch (photos->publish(identifier, filename, req.body)) {
        case PhotoStore::Result::Published:
            return reply(200,
                         "published " + std::string(kUploadsPrefix) + identifier + "/" + filename);
        case PhotoStore::Result::AlreadyPublished:
            // Its share pages are out there already; the game uploads under another name.
            return reply(409, "a photo is already published as " + filename +
                                  "; send it under another name");
        default:
            return reply(500, "the photo could not be stored");
        }
    }

    HttpResponse servePhoto(const HttpRequest& req) {
        std::string rest = req.path.substr(std::string_view(kUploadsPrefix).size());
        std::size_t slash = rest.find('/');
        if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos)
            return reply(404, "not found");
        const std::string id = rest.substr(0, slash), name = rest.substr(slash + 1);
        // A bucket that clients may read themselves serves the bytes; this server only checks
        // the photo is there, so a missing one is our 404 and not the bucket's refusal.
        if (auto address = photos->publicAddress(id, name)) {
            if (!photos->exists(id, name)) return reply(404, "no such photo");
            HttpResponse res = reply(302, "see " + *address);
            res.headers.emplace_back("Location", *address);
            res.headers.emplace_back("Cache-Control", "public, max-age=60");
            return res;
        }
        auto bytes = photos->read(id, name, opt.maxUploadBytes);
        if (!bytes) return reply(404, "no such photo");
        HttpResponse res = content(std::move(*bytes), "image/jpeg");
        res.headers.emplace_back("Cache-Control", "public, max-age=60");
        return res;
    }

    // One of our published photos named by a full address, when it is one: the base the
    // address was written with (ours, or the Host the client used), the device and the name.
    struct OwnPhoto {
        std::string base, identifier, name;
    };
    std::optional<OwnPhoto> ownPhoto(const std::string& address, const HttpRequest& req) const {
        std::vector<std::string> bases{base()};
        std::string host = req.header("Host");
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

    HttpResponse sharePage(const HttpRequest& req) {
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
        HttpResponse res = content(renderSharePage(d), "text/html; charset=utf-8");
        res.headers.emplace_back("Content-Security-Policy", "default-src 'none'; img-src 'self'" +
                                                                photoOrigin() +
                                                                "; style-src 'unsafe-inline'");
        return res;
    }

    HttpResponse serveStatic(const HttpRequest& req) {
        auto segs = staticSegments(req.path.substr(kMoregamesPrefix.size()));
        std::optional<std::string> type = segs ? contentTypeFor(segs->back()) : std::nullopt;
        if (!type) return reply(404, "not found");
        std::vector<std::string> names = moregamesNames;
        names.insert(names.end(), segs->begin(), segs->end());
        auto bytes = readBeneath(moregamesRoot, names, kMaxStaticBytes);
        if (!bytes) return reply(404, "not found");
        // The feed is written once for every port the server may run on: its addresses
        // start with {{BASE}}, which becomes this server's own address.
        if (type->starts_with("application/xml") || type->starts_with("text/html"))
            *bytes = replaceEvery(*bytes, "{{BASE}}", escapeMarkup(baseFor(req)));
        return content(std::move(*bytes), *type);
    }

    // The game's page and its files, as they lie in the build folder; nothing is rewritten.
    HttpResponse serveGame(const HttpRequest& req) {
        std::string rest = req.path.substr(kPlayPrefix.size());
        if (rest.empty()) rest = "index.html";
        auto segs = staticSegments(rest);
        std::optional<std::string> type = segs ? contentTypeFor(segs->back()) : std::nullopt;
        if (!type) return reply(404, "not found");
        auto bytes = readBeneath(opt.playDir, *segs, kMaxStaticBytes);
        if (!bytes) return reply(404, "not found");
        // Pictures are compressed already; everything else of the game is sent gzipped to a
        // client that takes it, from a copy made once per build of the file.
        const bool compressible = !type->starts_with("image/");
        std::string name;
        for (const auto& seg : *segs)
            name += "/" + seg;
        const std::size_t hash = GzipCache::hashOf(*bytes);
        std::shared_ptr<const std::string> gzip;
        if (compressible && GzipCache::accepted(req.header("Accept-Encoding")))
            gzip = gzipped.compressed(name, *bytes, hash);
        // Every file is checked again on each use (no-cache) but sent again only when it
        // changed: a browser holding this build's file gets a 304 for it. That is what keeps
        // the service worker's own copies from downloading the game a second time.
        char tag[40];
        std::snprintf(tag, sizeof tag, "\"%016zx%s\"", hash, gzip ? "-gz" : "");
        std::vector<std::pair<std::string, std::string>> headers{{"ETag", tag},
                                                                 {"Cache-Control", "no-cache"}};
        if (gzip) headers.emplace_back("Content-Encoding", "gzip");
        if (compressible) headers.emplace_back("Vary", "Accept-Encoding");
        if (matchesTag(req.header("If-None-Match"), tag)) {
            HttpResponse unchanged{304, "", "", {}};
            for (auto& h : headers)
                if (h.first != "Content-Encoding") unchanged.headers.push_back(h);
            return unchanged;
        }
        HttpResponse res = content(gzip ? *gzip : std::move(*bytes), *type);
        res.headers.insert(res.headers.end(), headers.begin(), headers.end());
        return res;
    }

    void logRequest(const HttpRequest& req, const HttpResponse& res, double ms) {
        // Only the path: the query carries the API key, which must never reach a log.
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.1fms", ms);
        std::ostringstream line;
        line << (req.method.empty() ? "-" : printableForLog(req.method, 16)) << ' '
             << (req.path.empty() ? "-" : printableForLog(req.path)) << ' ' << res.status << ' '
             << res.body.size() << ' ' << timing;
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
    s.boundPort = s.http->bind(s.opt.host, s.opt.port);
    return s.boundPort;
}

bool MimbletServer::run() {
    return impl_->http->run();
}

void MimbletServer::stop() {
    impl_->http->stop();
}

int MimbletServer::port() const {
    return impl_->boundPort;
}

std::string MimbletServer::baseUrl() const {
    return impl_->base();
}

} // namespace mimbletserver
