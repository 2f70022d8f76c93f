#pragma once

// The HTTP/1.1 layer of the companion server, made for hostile traffic: connections wait on
// the network without holding a thread, the request head has a deadline and caps on its size
// and header count, a kept-alive connection is closed when idle, and connections are capped
// per client address and in all. Requests are answered on a pool of worker threads, so a slow
// disk never stalls the network side. Built on Boost.Beast over Asio, with OpenSSL for HTTPS
// when a certificate and key are given.

#include "ServerOptions.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mimbletserver {

struct HttpRequest {
    std::string method; // as sent, "GET"; empty when the request line never arrived
    std::string target; // as sent, with its query
    std::string path;   // the target's path, percent-decoded once
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::uint64_t> contentLength; // as declared; none for a chunked body
    std::string body;

    // The first header of this name (in any case), or an empty text.
    std::string header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpHandlers {
    // Called on a network thread once the head is in, before any of the body is read: the
    // answer when the head alone settles it, or nothing to read a body of at most *maxBody
    // bytes (0 unless set) and call onRequest. Must not block.
    std::function<std::optional<HttpResponse>(const HttpRequest&, std::size_t* maxBody)> onHead;
    // The answer to a whole request, on a worker thread; it may block on files.
    std::function<HttpResponse(const HttpRequest&)> onRequest;
    // Every answer, the layer's own refusals too, just before it is sent. `ms` runs from the
    // moment the head was in (0 for a request refused before that).
    std::function<void(const HttpRequest&, const HttpResponse&, double ms)> onAnswer;
};

class HttpServer {
  public:
    // Throws std::runtime_error when a certificate or key cannot be read or do not match.
    HttpServer(ConnectionLimits limits, int workerThreads, HttpHandlers handlers,
               const TlsFiles& tls = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; connections made from now on wait until run() serves them. Returns
    // the port (the one picked when 0 was asked for). Throws std::runtime_error.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns false when nothing was bound.
    bool run();
    // Safe from any thread, also before run(); run() returns soon after.
    void stop();
    // Whether connections speak TLS.
    bool tls() const;

  private:
    template <class Stream> friend class HttpSession;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mimbletserver
