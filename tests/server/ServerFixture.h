#pragma once

// Runs a MimbletServer in-process on 127.0.0.1 with a free port, over a fresh temporary
// tree, and gives the tests what they need to talk to it: a raw request sender (so a test
// controls every byte of the request line), an httplib client, and a snapshot of the tree.
// The photos are kept in the data folder or, for the tests run on both back ends, in a
// fresh bucket of the throwaway object store.

#include "MimbletServer.h"
#include "ObjectStore.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace mimbletserver {
// Names the back end in test output, in place of its bytes.
inline void PrintTo(StorageKind kind, std::ostream* out) {
    *out << (kind == StorageKind::S3 ? "S3" : "Folder");
}
} // namespace mimbletserver

namespace servertest {

namespace fs = std::filesystem;

inline constexpr const char* kKey = "MB7K2Q9XA";
inline const std::string kIdentifier =
    "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";
inline const std::string kPhotoName = "201335974.jpg";

// Bytes that pass the server's JPEG check: the start marker, an APP0 marker, filler that
// differs with the seed, the end marker.
std::string fakeJpeg(std::size_t size, unsigned seed);

std::string uploadTarget(const std::string& key, const std::string& identifier,
                         const std::string& name, const std::string& destination = "uploads");

struct RawResponse {
    int status = 0; // 0 when the server closed the connection without an answer
    std::string headers;
    std::string body;
};

// Sends `request` exactly as given over a new connection and reads the reply to its end.
RawResponse sendRaw(int port, const std::string& request);

// A whole HTTP/1.1 request with Host, Content-Length and Connection: close filled in.
std::string rawRequest(const std::string& method, const std::string& target,
                       const std::string& body = {},
                       const std::string& contentType = "application/octet-stream",
                       const std::string& host = "127.0.0.1");

// Every file and folder under root: relative path -> contents (folders map to "/").
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot snapshot(const fs::path& root);

std::string readFile(const fs::path& file);
void writeFile(const fs::path& file, const std::string& bytes);

class ServerFixture : public ::testing::Test {
  protected:
    // root/data is the server's data folder, root/outside holds a file no request may
    // touch, and root/data/moregames a tiny feed with one icon. With the S3 back end, a new
    // bucket; the test is skipped when no object store was started for the tests.
    void SetUp() override;
    void TearDown() override;

    void startServer(std::size_t maxUploadBytes = 256 * 1024, fs::path moregames = {},
                     const std::string& host = "127.0.0.1");
    void stopServer();

    // The published photo as the back end holds it, read behind the server's back.
    std::optional<std::string> storedPhoto(const std::string& identifier,
                                           const std::string& name) const;
    // Everything the back end holds under the identifier (temporary files included).
    std::vector<std::string> storedNames(const std::string& identifier) const;
    // The tree and, with the S3 back end, every object of the bucket ("bucket:KEY").
    TreeSnapshot storedTree() const;

    httplib::Client client() const;
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

    mimbletserver::StorageKind storage_ = mimbletserver::StorageKind::Folder;
    std::optional<ObjectStore> store_;
    std::string bucket_;
    std::string s3PublicUrl_; // the bucket's public address for the server, when set
    fs::path root_, data_, outside_;
    // The time and size limits the next startServer() uses; the defaults unless a test sets them.
    mimbletserver::ConnectionLimits limits_;
    // The folder of the game's browser build the next startServer() serves under /play/.
    fs::path playDir_;
    // The certificate and key the next startServer() speaks HTTPS with; plain HTTP when empty.
    mimbletserver::TlsFiles tls_;
    std::vector<std::string> logLines_;
    std::mutex logMutex_;

  private:
    std::unique_ptr<mimbletserver::MimbletServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// A fixture whose tests run once for each back end: the data folder and the object store.
class BothStores : public ServerFixture,
                   public ::testing::WithParamInterface<mimbletserver::StorageKind> {
  protected:
    void SetUp() override {
        storage_ = GetParam();
        ServerFixture::SetUp();
    }
};

// "Folder" and "S3", the last part of each test's name; ctest gives the S3 ones the object
// store by that name.
std::string storageName(const ::testing::TestParamInfo<mimbletserver::StorageKind>& info);

#define MIMBLET_ON_BOTH_STORES(fixture)                                                            \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Storage, fixture,                                                                          \
        ::testing::Values(mimbletserver::StorageKind::Folder, mimbletserver::StorageKind::S3),     \
        storageName)

} // namespace servertest
