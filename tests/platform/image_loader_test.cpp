#include "TempDir.h"
#include "TestHttpServer.h"
#include "platform/BackgroundWork.h"
#include "platform/CurlHttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/PictureCodec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using platform::ImageLoader;

namespace {

using namespace std::chrono_literals;

struct Result {
    int calls = 0;
    ui::BitmapPtr bitmap;
    ImageLoader::Done callback() {
        return [this](ui::BitmapPtr b) {
            ++calls;
            bitmap = std::move(b);
        };
    }
};

// A real PNG file of a small half-transparent picture, as bytes.
std::string iconPng(platform::PictureCodec& codec, const TempDir& dir) {
    ui::Bitmap icon(24, 16, ui::Bitmap::Kind::Transparent, 0x80ff0000);
    const std::string file = (dir.path() / "icon.png").string();
    EXPECT_TRUE(codec.savePng(icon, file));
    return TempDir::read(file);
}

// Serves the icon, and the things that are not an icon, on a loopback port.
class IconServer : public TestHttpServer {
  public:
    explicit IconServer(std::string png) : png_(std::move(png)) {
        // The same PNG with a header that claims 30000 x 30000 pixels (the checksum is not
        // looked at before the size is).
        hugePng_ = png_;
        for (int at : {16, 20}) {
            hugePng_[size_t(at)] = hugePng_[size_t(at) + 1] = 0;
            hugePng_[size_t(at) + 2] = char(30000 >> 8);
            hugePng_[size_t(at) + 3] = char(30000 & 0xff);
        }
        routes.Get("/icon.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_, "image/png");
        });
        routes.Get("/huge.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(hugePng_, "image/png");
        });
        routes.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>moved</html>", "text/html");
        });
        routes.Get("/gone.png", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(png_, "image/png"); // a picture, but with an error status
        });
        routes.Get("/hold.png", [this](const httplib::Request&, httplib::Response& res) {
            holdUntilReleased();
            res.set_content(png_, "image/png");
        });
        start();
    }
    ~IconServer() { stop(); }

  private:
    std::string png_, hugePng_;
};

class ImageLoaderTest : public ::testing::Test {
  protected:
    std::string url(const std::string& path) const { return server.url(path); }
    // Moves the transfers on until no more than `left` are under way.
    void driveHttp(size_t left = 0) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (http.pending() > left && std::chrono::steady_clock::now() < deadline) {
            http.wait(20);
            http.poll();
        }
    }
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((http.pending() > 0 || work.pending() > 0) &&
               std::chrono::steady_clock::now() < deadline) {
            http.wait(5);
            http.poll();
            work.waitForResult(5);
            work.poll();
        }
    }

    // The server outlives the client, so the client's open connections close first and the
    // server need not wait them out.
    TempDir dir;
    platform::PictureCodec codec;
    IconServer server{iconPng(codec, dir)};
    platform::CurlHttpClient http;
    platform::BackgroundWork work;
};

TEST_F(ImageLoaderTest, DeliversAPictureAndNullForEverythingElse) {
    ImageLoader loader(http, codec, work);
    const struct {
        const char* path;
        bool picture;
    } cases[] = {
        {"/icon.png", true},  {"/page.html", false}, {"/gone.png", false},
        {"/huge.png", false}, {"/nowhere", false},
    };
    Result results[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        loader.load(url(cases[i].path), results[i].callback());
    }
    loader.load("ftp://127.0.0.1/icon.png", [](ui::BitmapPtr b) { EXPECT_FALSE(b); });
    settle();
    EXPECT_EQ(loader.pending(), 0u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(results[i].calls, 1) << cases[i].path;
        EXPECT_EQ(bool(results[i].bitmap), cases[i].picture) << cases[i].path;
    }
    ASSERT_TRUE(results[0].bitmap);
    EXPECT_EQ(results[0].bitmap->width(), 24);
    EXPECT_EQ(results[0].bitmap->getPixel32(3, 3), 0x80ff0000u);
}

TEST_F(ImageLoaderTest, LimitsAreThoseOfTheCaller) {
    ImageLoader loader(http, codec, work);
    Result small;
    loader.load(url("/icon.png"), small.callback(), platform::DecodeLimits{16, 16, 256});
    settle();
    EXPECT_EQ(small.calls, 1);
    EXPECT_FALSE(small.bitmap);
}

TEST_F(ImageLoaderTest, CancelledLoadsAreNeverDelivered) {
    ImageLoader loader(http, codec, work);
    Result whileTransferring, whileDecoding, kept;
    const auto first = loader.load(url("/hold.png"), whileTransferring.callback());
    const auto second = loader.load(url("/icon.png"), whileDecoding.callback());
    loader.load(url("/icon.png"), kept.callback());
    loader.cancel(first);
    // Both remaining transfers end; the second load's bytes are then with the worker.
    driveHttp();
    loader.cancel(second);
    settle();
    EXPECT_EQ(whileTransferring.calls, 0);
    EXPECT_EQ(whileDecoding.calls, 0);
    EXPECT_EQ(kept.calls, 1);
    EXPECT_TRUE(kept.bitmap);
}

TEST_F(ImageLoaderTest, ALoaderGoneBeforeItsDecodesEndIsLeftAlone) {
    Result result;
    {
        ImageLoader loader(http, codec, work);
        loader.load(url("/icon.png"), result.callback());
        loader.load(url("/hold.png"), result.callback());
        driveHttp(1); // the picture is decoding, the held transfer still under way
    }
    settle();
    EXPECT_EQ(result.calls, 0);
    EXPECT_EQ(http.pending(), 0u);
}

} // namespace
