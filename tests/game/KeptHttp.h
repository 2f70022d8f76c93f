#pragma once

#include "platform/HttpClient.h"

#include <string>
#include <vector>

// An HTTP client that keeps every request and answers none: a test sees whether one was
// asked for.
class KeptHttp : public platform::HttpClient {
  public:
    RequestId get(const std::string& url, Callback, platform::HttpOptions) override {
        urls.push_back(url);
        return urls.size();
    }
    RequestId post(const std::string& url, std::vector<uint8_t>, Headers, Callback,
                   platform::HttpOptions) override {
        urls.push_back(url);
        return urls.size();
    }
    void cancel(RequestId) override {}
    void poll() override {}
    void wait(int) override {}
    size_t pending() const override { return 0; }

    std::vector<std::string> urls;
};
