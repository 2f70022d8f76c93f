#pragma once

// The companion server of the game: the photo upload endpoint, the published photos, the
// share preview page and the more-games feed with its icons.

#include "ServerOptions.h"

#include <functional>
#include <memory>
#include <string>

namespace mimbletserver {

class MimbletServer {
  public:
    // One finished line per request, without the newline. The default writes to stderr.
    using LogSink = std::function<void(const std::string&)>;

    explicit MimbletServer(ServerOptions options, LogSink log = {});
    ~MimbletServer();
    MimbletServer(const MimbletServer&) = delete;
    MimbletServer& operator=(const MimbletServer&) = delete;

    // Binds the listening socket and returns the port, which matters when 0 was asked for.
    // Connections made from now on wait until run() serves them. Throws std::runtime_error.
    int bind();
    // Serves until stop(); returns false when serving could not start.
    bool run();
    // Safe from any thread; run() returns soon after.
    void stop();

    int port() const;
    // "http://127.0.0.1:40123", or the configured public address.
    std::string baseUrl() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mimbletserver
