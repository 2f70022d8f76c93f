#include "S3PhotoStore.h"

#include "Validation.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace mimbletserver {

namespace {

constexpr const char* kUploadsPrefix = "uploads/";
// Written twice at start-up to see that the store refuses the second conditional write.
constexpr const char* kCheckKey = "checks/conditional-write";
// An error answer is a short XML document; nothing longer is kept.
constexpr std::size_t kMaxErrorBytes = 64 * 1024;
constexpr long kConnectTimeoutMs = 5000;
constexpr long kRequestTimeoutMs = 30000;
// AWS answers a conditional write that overlaps another one on the same key with 409 and
// asks for a retry, which then sees the winner's object.
constexpr int kConflictRetries = 3;

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0; // ends the transfer
    }
    sink->body->append(data, n);
    return n;
}

struct Source {
    std::string_view bytes;
    std::size_t at = 0;
};

std::size_t supply(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* source = static_cast<Source*>(user);
    std::size_t n = std::min(size * count, source->bytes.size() - source->at);
    std::memcpy(buffer, source->bytes.data() + source->at, n);
    source->at += n;
    return n;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The empty body's SHA-256: what a GET or HEAD signs as its payload.
const std::string& emptyBodyHash() {
    static const std::string hash = sha256Hex({});
    return hash;
}

} // namespace

std::string S3PhotoStore::keyFor(std::string_view identifier, std::string_view name) {
    if (!isIdentifier(identifier) || !isPhotoName(name)) return {};
    // Identifiers and names are ASCII hex, digits, '-' and '.', so the key needs no
    // percent-encoding, and it is signed exactly as it is sent.
    return std::string(kUploadsPrefix) + std::string(identifier) + "/" + std::string(name);
}

S3PhotoStore::S3PhotoStore(S3Settings settings)
    : s3_(std::move(settings)), bucketUrl_(s3_.endpoint + "/" + s3_.bucket),
      sigv4_("aws:amz:" + s3_.region + ":s3") {
    initCurlOnce();
    checkConditionalWrites();
}

S3PhotoStore::~S3PhotoStore() = default;

S3PhotoStore::HandlePool::~HandlePool() {
    for (void* h : idle_)
        curl_easy_cleanup(static_cast<CURL*>(h));
}

void* S3PhotoStore::HandlePool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            void* h = idle_.back();
            idle_.pop_back();
            return h;
        }
    }
    CURL* h = curl_easy_init();
    if (!h) throw std::runtime_error("cannot make an HTTP client handle");
    return h;
}

void S3PhotoStore::HandlePool::giveBack(void* handle) {
    // A reset forgets the options and keeps the open connection for the next request.
    curl_easy_reset(static_cast<CURL*>(handle));
    std::lock_guard lock(mutex_);
    idle_.push_back(handle);
}

S3PhotoStore::Reply S3PhotoStore::send(Method method, const std::string& key, const PutDetails* put,
                                       std::size_t maxBytes) const {
    Reply reply;
    CURL* h = static_cast<CURL*>(handles_.take());
    const std::string url = bucketUrl_ + "/" + key;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_AWS_SIGV4, sigv4_.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, s3_.accessKey.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, s3_.secretKey.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);

    // libcurl signs the headers it is given but does not add the payload hash the store
    // checks the signature against, so it is added here; for a write it is the real hash,
    // which also lets the store refuse a body damaged on the way.
    curl_slist* headers = nullptr;
    const std::string payload =
        "x-amz-content-sha256: " + (put ? sha256Hex(put->bytes) : emptyBodyHash());
    headers = curl_slist_append(headers, payload.c_str());

    Sink sink{&reply.body, method == Method::Get ? maxBytes : kMaxErrorBytes};
    Source source{put ? put->bytes : std::string_view{}};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    std::string contentType;
    switch (method) {
    case Method::Get:
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        break;
    case Method::Head:
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        break;
    case Method::Put:
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, supply);
        curl_easy_setopt(h, CURLOPT_READDATA, &source);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(put->bytes.size()));
        contentType = std::string("Content-Type: ") + put->contentType;
        headers = curl_slist_append(headers, contentType.c_str());
        // libcurl asks for "100 Continue" before a large body, so a store that refuses the
        // write early spares sending it. (An empty "Expect:" to turn that off would be signed
        // as a header and break the signature.)
        if (put->onlyIfAbsent) headers = curl_slist_append(headers, "If-None-Match: *");
        if (!s3_.publicUrl.empty()) headers = curl_slist_append(headers, "x-amz-acl: public-read");
        break;
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK && !sink.overflow)
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    else
        reply.body.clear();
    curl_slist_free_all(headers);
    handles_.giveBack(h);
    return reply;
}

void S3PhotoStore::checkConditionalWrites() const {
    const std::string where = "the bucket " + s3_.bucket + " at " + s3_.endpoint;
    PutDetails put{"conditional write check\n", "text/plain", true};
    Reply first = send(Method::Put, kCheckKey, &put, 0);
    auto explain = [&](const Reply& r) {
        if (r.status == 0) return "cannot reach " + where;
        if (r.status == 403) return where + " refuses the credentials (403)";
        if (r.status == 404) return where + " does not exist (404)";
        return where + " answered a write with " + std::to_string(r.status);
    };
    if (first.status != 200 && first.status != 412) throw std::runtime_error(explain(first));
    // The object exists now, whoever wrote it: a second conditional write must be refused.
    Reply second = send(Method::Put, kCheckKey, &put, 0);
    if (second.status == 200)
        throw std::runtime_error(where + " ignores If-None-Match on writes, so it could replace "
                                         "a published photo");
    if (second.status != 412) throw std::runtime_error(explain(second));
}

PhotoStore::Result S3PhotoStore::publish(std::string_view identifier, std::string_view name,
                                         std::string_view bytes) const {
    const std::string key = keyFor(identifier, name);
    if (key.empty()) return Result::BadName;
    PutDetails put{bytes, "image/jpeg", true};
    for (int attempt = 0; attempt <= kConflictRetries; ++attempt) {
        Reply r = send(Method::Put, key, &put, 0);
        if (r.status == 200) return Result::Published;
        if (r.status == 412) return Result::AlreadyPublished;
        if (r.status != 409) return Result::WriteFailed;
    }
    return Result::WriteFailed;
}

std::optional<std::string> S3PhotoStore::read(std::string_view identifier, std::string_view name,
                                              std::size_t maxBytes) const {
    const std::string key = keyFor(identifier, name);
    if (key.empty()) return std::nullopt;
    Reply r = send(Method::Get, key, nullptr, maxBytes);
    if (r.status != 200) return std::nullopt;
    return std::move(r.body);
}

bool S3PhotoStore::exists(std::string_view identifier, std::string_view name) const {
    const std::string key = keyFor(identifier, name);
    return !key.empty() && send(Method::Head, key, nullptr, 0).status == 200;
}

std::optional<std::string> S3PhotoStore::publicAddress(std::string_view identifier,
                                                       std::string_view name) const {
    const std::string key = keyFor(identifier, name);
    if (s3_.publicUrl.empty() || key.empty()) return std::nullopt;
    return s3_.publicUrl + "/" + key;
}

} // namespace mimbletserver
