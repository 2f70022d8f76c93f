#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A cpp-httplib server on a free loopback port, run on its own thread. Routes are added to
// `routes` before start(). Handlers that wait for something should also watch released(),
// which turns true when the server is being stopped, so stopping never waits them out. A
// class that adds routes using its own members calls stop() in its destructor, so that no
// handler runs on after those members are gone.
class TestHttpServer {
  public:
    TestHttpServer() = default;
    ~TestHttpServer() { stop(); }
    void stop() {
        released_ = true;
        if (thread_.joinable()) {
            routes.stop();
            thread_.join();
        }
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void start() {
        port_ = routes.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { routes.listen_after_bind(); });
        // stop() before the accept loop has begun would be missed and the loop never end.
        while (!routes.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool released() const { return released_; }
    // Holds a handler until the server stops, or ten seconds at the most.
    void holdUntilReleased() const {
        for (int i = 0; i < 1000 && !released_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    httplib::Server routes;

  private:
    std::atomic<bool> released_{false};
    int port_ = 0;
    std::thread thread_;
};
