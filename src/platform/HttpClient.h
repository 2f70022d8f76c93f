#pragma once

#include "ui/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpResponse {
    bool ok = false; // true when an HTTP reply arrived with a 2xx status
    int status = 0;  // the HTTP status, 0 when no reply arrived
    std::string body;
    std::string error; // one line saying why it failed, empty when ok
};

struct HttpOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBytes = 8u << 20; // a reply over the cap fails
    int maxRedirects = 5;
};

// HTTP over the network, polled from the UI thread's loop: completions and failures are
// delivered by poll(), never from another thread. Only http and https addresses are taken.
class HttpClient {
  public:
    using RequestId = uint64_t;
    using Callback = std::function<void(const HttpResponse&)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    virtual ~HttpClient() = default;
    virtual RequestId get(const std::string& url, Callback done, HttpOptions options = {}) = 0;
    virtual RequestId post(const std::string& url, std::vector<uint8_t> body, Headers headers,
                           Callback done, HttpOptions options = {}) = 0;
    // Cancels a request; its callback is never called.
    virtual void cancel(RequestId id) = 0;
    // Moves transfers on and delivers what has finished. Returns without waiting.
    virtual void poll() = 0;
    // Waits up to timeoutMs for network activity (the run loop rests here when idle).
    virtual void wait(int timeoutMs) = 0;
    virtual size_t pending() const = 0;
};

} // namespace platform
