#pragma once

#include "platform/HttpClient.h"

#include <deque>
#include <map>
#include <memory>

namespace platform {

// HTTP in the browser, through emscripten_fetch. The browser runs the transfer and calls
// back on the main thread between frames; the replies are kept until poll(), so the game
// sees them at the same point of its loop as the desktop's. The same rules as the desktop:
// http and https only, the reply's size cap, the total timeout (the browser has no separate
// connect timeout, so the connect is bounded by the total), a 2xx status counted as ok.
// Redirects are the browser's to follow.
class FetchHttpClient : public HttpClient {
  public:
    FetchHttpClient() = default;
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    RequestId get(const std::string& url, Callback done, HttpOptions options = {}) override;
    RequestId post(const std::string& url, std::vector<uint8_t> body, Headers headers,
                   Callback done, HttpOptions options = {}) override;
    void cancel(RequestId id) override;
    void poll() override;
    // Nothing to wait on in a page: the browser calls back between frames.
    void wait(int) override {}
    size_t pending() const override;

    struct Request; // one transfer under way, shared with the browser's callbacks

  private:
    RequestId start(const char* method, const std::string& url, std::vector<uint8_t> body,
                    Headers headers, Callback done, HttpOptions options);

    RequestId nextId_ = 1;
    std::map<RequestId, std::shared_ptr<Request>> running_;
    std::deque<std::pair<RequestId, std::string>> refused_;
};

} // namespace platform
