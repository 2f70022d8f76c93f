/*
 * Runs the server inside the test process over a temporary folder tree and looks at what it stored
 * without going through it. SetUp builds the tree and, for the S3 back end, a bucket; startServer
 * then copies the fixture's settings into the server's options, binds a port and serves on a
 * second thread until stopServer joins it. Tests therefore set those fields before startServer.
 * Requests go out through client() or, where each byte matters, through sendRaw with text from
 * rawRequest. The stored... and snapshot functions read the files or the bucket directly, so a
 * test can compare the state before and after a request.
 */
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace servertest {

// For a size of 30000 the filler stops at 29998 bytes and the end marker brings it to exactly
// 30000. Sizes below 6 still give the 6 marker bytes. The same size and seed give the same bytes
// again.
std::string fakeJpeg(std::size_t size, unsigned seed) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    std::mt19937 rng(seed);
    while (bytes.size() + 2 < size)
        bytes.push_back(static_cast<char>(rng() & 0xFF));
    bytes += "\xFF\xD9";
    return bytes;
}

// The values go in unescaped, so a caller that wants a reserved character in one must
// percent-encode it first.
std::string uploadTarget(const std::string& key, const std::string& identifier,
                         const std::string& name, const std::string& destination) {
    return "/ios/mimblet/upload.php?apikey=" + key + "&identifier=" + identifier +
           "&filename=" + name + "&destination=" + destination;
}

std::string rawRequest(const std::string& method, const std::string& target,
                       const std::string& body, const std::string& contentType,
                       const std::string& host) {
    std::string r =
        method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n";
    if (!contentType.empty()) r += "Content-Type: " + contentType + "\r\n";
    // A POST or PUT with an empty body still states a length of 0; a GET without a body states
    // none.
    if (method == "POST" || method == "PUT" || !body.empty())
        r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

RawResponse sendRaw(int port, const std::string& request) {
    RawResponse out;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return out;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Five seconds without data make recv fail, which ends the read loop below with whatever has
    // arrived, so a silent server cannot hang the test.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return out;
    }
    // The server may answer (and close) before the whole body is sent, as it does for a
    // body over the cap; a failed send is then expected and the reply is still read.
    std::size_t sent = 0;
    while (sent < request.size()) {
        // Without MSG_NOSIGNAL, sending to a connection the server has closed would raise SIGPIPE
        // and end the whole test program.
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    // Read until the reply is complete: to its Content-Length when it has one (the server
    // may keep a connection open after refusing a malformed request), else to the close.
    std::string reply;
    char buf[65536];
    ssize_t n;
    std::size_t headEnd = std::string::npos, wanted = std::string::npos;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
        reply.append(buf, static_cast<std::size_t>(n));
        if (headEnd == std::string::npos &&
            (headEnd = reply.find("\r\n\r\n")) != std::string::npos) {
            // Header names may come in any case, so the search runs on a lower-cased copy; the
            // headers handed back keep the server's spelling.
            std::string head = reply.substr(0, headEnd);
            for (char& c : head)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::size_t at = head.find("\r\ncontent-length:");
            // The 17 skips the line break and "content-length:", and stoul passes over the space
            // after it. With the head ending at 120 and a length of 11, the reply is complete at
            // 120 + 4 + 11 = 135 bytes.
            if (at != std::string::npos) wanted = headEnd + 4 + std::stoul(head.substr(at + 17));
        }
        if (wanted != std::string::npos && reply.size() >= wanted) break;
    }
    ::close(fd);
    // A reply cut off before its blank line counts as no answer and leaves the status at 0.
    // Otherwise the three digits start at offset 9, just after "HTTP/1.1 ".
    if (reply.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos) return out;
    out.status = std::stoi(reply.substr(9, 3));
    out.headers = reply.substr(0, headEnd);
    out.body = reply.substr(headEnd + 4);
    return out;
}

TreeSnapshot snapshot(const fs::path& root) {
    TreeSnapshot tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string rel = fs::relative(it->path(), root).string();
        tree[rel] = it->is_directory() ? "/" : readFile(it->path());
    }
    return tree;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces an existing file. The unnamed stream closes at the end of the statement, so the bytes
// are written out before a server is asked for them.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void ServerFixture::SetUp() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test holds a slash, which would add a folder level: "Upload/S3"
    // becomes "Upload_S3".
    for (char& c : name)
        if (c == '/') c = '_';
    root_ = fs::temp_directory_path() /
            ("mimblet-server-test-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root_);
    data_ = root_ / "data";
    outside_ = root_ / "outside";
    writeFile(outside_ / "secret.txt", "the secret that must never be served");
    writeFile(data_ / "moregames" / "componenta.xml",
              "<Feed><Language Locale=\"en\"><Group Title=\"G\"><Game id=\"x\" Title=\"X\" "
              "Icon=\"{{BASE}}/moregames/icons/x.png\" Link=\"{{BASE}}/moregames/x.html\"/></Group>"
              "</Language></Feed>");
    writeFile(data_ / "moregames" / "icons" / "x.png", "\x89PNG\r\n\x1a\n-not-really-a-picture");
    writeFile(data_ / "moregames" / ".hidden.xml", "<hidden/>");
    if (storage_ == mimbletserver::StorageKind::S3) {
        store_ = ObjectStore::fromEnvironment();
        // The skip returns from this function only, with the tree already made; TearDown still
        // runs and removes it.
        if (!store_) GTEST_SKIP() << "no object store: ctest starts one (MIMBLET_OBJECT_STORE)";
        bucket_ = store_->createBucket(name);
    }
}

std::string storageName(const ::testing::TestParamInfo<mimbletserver::StorageKind>& info) {
    return info.param == mimbletserver::StorageKind::S3 ? "S3" : "Folder";
}

std::optional<std::string> ServerFixture::storedPhoto(const std::string& identifier,
                                                      const std::string& name) const {
    if (storage_ == mimbletserver::StorageKind::S3)
        return store_->get(bucket_, "uploads/" + identifier + "/" + name);
    fs::path file = data_ / "uploads" / identifier / name;
    if (!fs::is_regular_file(file)) return std::nullopt;
    return readFile(file);
}

std::vector<std::string> ServerFixture::storedNames(const std::string& identifier) const {
    std::vector<std::string> names;
    if (storage_ == mimbletserver::StorageKind::S3) {
        const std::string prefix = "uploads/" + identifier + "/";
        // The map yields its keys in order, so this list needs no sorting to match the sorted one
        // from the folder.
        for (const auto& [key, bytes] : store_->contents(bucket_))
            if (key.starts_with(prefix)) names.push_back(key.substr(prefix.size()));
        return names;
    }
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(data_ / "uploads" / identifier, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TreeSnapshot ServerFixture::storedTree() const {
    TreeSnapshot tree = snapshot(root_);
    if (storage_ == mimbletserver::StorageKind::S3)
        for (auto& [key, bytes] : store_->contents(bucket_))
            tree["bucket:" + key] = std::move(bytes);
    return tree;
}

// The server stops first, so that it is not still using the tree while it is removed.
void ServerFixture::TearDown() {
    stopServer();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// Port 0 lets the system pick a free port, and bind() reports it before the thread starts, so
// port() and client() are usable on return. Call stopServer before starting again: assigning over
// a thread that has not been joined terminates the program.
void ServerFixture::startServer(std::size_t maxUploadBytes, fs::path moregames,
                                const std::string& host) {
    mimbletserver::ServerOptions opt;
    opt.host = host;
    opt.port = 0;
    opt.dataDir = data_;
    opt.moregamesDir = std::move(moregames);
    opt.apiKey = kKey;
    opt.maxUploadBytes = maxUploadBytes;
    opt.storage = storage_;
    if (store_) {
        opt.s3 = store_->settingsFor(bucket_);
        opt.s3.publicUrl = s3PublicUrl_;
    }
    opt.limits = limits_;
    opt.playDir = playDir_;
    opt.tls = tls_;
    server_ = std::make_unique<mimbletserver::MimbletServer>(opt, [this](const std::string& line) {
        // The server can log from its own thread while the test reads the lines, so readers need
        // this lock too.
        std::lock_guard lock(logMutex_);
        logLines_.push_back(line);
    });
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
}

// The join must come before the reset, because the thread runs inside the server object. Without a
// running server this does nothing, so a test may stop it early and TearDown may call it again.
void ServerFixture::stopServer() {
    if (!server_) return;
    server_->stop();
    thread_.join();
    server_.reset();
}

httplib::Client ServerFixture::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    return c;
}

} // namespace servertest
