#pragma once

#include "platform/HttpClient.h"

#include <map>
#include <memory>
#include <vector>

namespace platform {

// HTTP on the curl multi interface, driven from the UI thread: poll() moves every transfer on
// and calls the callbacks of those that ended, so a callback never runs on another thread or
// inside get() or post(). Every request has a connect timeout, a total timeout, a size cap
// and a redirect limit, and a server that trickles bytes is dropped by a low-speed limit.
class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override; // cancels what is under way; no callback is called
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId get(const std::string& url, Callback done, HttpOptions options = {}) override;
    RequestId post(const std::string& url, std::vector<uint8_t> body, Headers headers,
                   Callback done, HttpOptions options = {}) override;
    void cancel(RequestId id) override;
    void poll() override;
    // With nothing under way this sleeps the whole time, as a resting run loop wants.
    void wait(int timeoutMs) override;
    size_t pending() const override;
    // Ends a wait() early; the one call that may come from another thread (a worker that has
    // finished a decode wakes the resting run loop with it).
    void wakeup();

    struct Request;

  private:
    RequestId start(std::unique_ptr<Request> request);
    void finish(RequestId id, int curlCode);

    void* multi_ = nullptr; // CURLM*, kept opaque so this header stays free of curl
    RequestId nextId_ = 1;
    bool polling_ = false;
    std::map<RequestId, std::unique_ptr<Request>> requests_;
    // Requests refused before any transfer (a bad address): failed at the next poll, so the
    // caller always hears back from poll() and never from inside get() or post().
    std::vector<std::pair<RequestId, std::string>> refused_;
};

} // namespace platform
