/*
 * Gives tests an S3-compatible object store to work against, reached over HTTP with libcurl.
 * Endpoint, region and keys come from a settings file named by an environment variable, and every
 * later call uses them. Creating a bucket, reading an object and listing a bucket all go through
 * one blocking request function that can sign what it sends. Tests create a bucket first, hand its
 * settings to the server, then read objects back directly to see what was stored.
 */
#include "ObjectStore.h"

#include <curl/curl.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace servertest {

namespace {

// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// than was passed in would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

std::optional<ObjectStore> ObjectStore::fromEnvironment() {
    const char* file = std::getenv("MIMBLET_OBJECT_STORE");
    // An unset or empty variable means no store was asked for and gives nullopt. Once a file is
    // named, failing to open it throws, so a broken setup is not mistaken for an absent one.
    if (!file || !*file) return std::nullopt;
    std::ifstream in(file);
    if (!in) throw std::runtime_error(std::string("no object store settings in ") + file);
    ObjectStore store;
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first '=', so a value may contain more of them: "secret_key=ab=cd" yields
        // "ab=cd". Spaces are kept, and lines without '=' are skipped.
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "endpoint") store.endpoint_ = value;
        if (key == "region") store.region_ = value;
        if (key == "access_key") store.accessKey_ = value;
        if (key == "secret_key") store.secretKey_ = value;
    }
    if (store.endpoint_.empty() || store.secretKey_.empty())
        throw std::runtime_error(std::string("the object store did not start: ") + file);
    return store;
}

// `pathAndQuery` is appended to the endpoint as it stands, so the caller must have escaped it. The
// status is filled in only when the transfer succeeds.
ObjectStore::Reply ObjectStore::request(const std::string& method, const std::string& pathAndQuery,
                                        bool sign) const {
    Reply reply;
    CURL* h = curl_easy_init();
    const std::string url = endpoint_ + pathAndQuery;
    const std::string sigv4 = "aws:amz:" + region_ + ":s3";
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    // Without this, libcurl would expect a body after the headers of a HEAD answer and wait for
    // it.
    if (method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_slist* headers = nullptr;
    if (sign) {
        curl_easy_setopt(h, CURLOPT_AWS_SIGV4, sigv4.c_str());
        curl_easy_setopt(h, CURLOPT_USERNAME, accessKey_.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, secretKey_.c_str());
        headers = curl_slist_append(headers, "x-amz-content-sha256: UNSIGNED-PAYLOAD");
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
    if (curl_easy_perform(h) == CURLE_OK)
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    // libcurl does not copy the header list, so it can be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return reply;
}

// Process id and counter keep names apart between running processes and between calls. In process
// 1234 a first call with "Load_Test" gives "mimblet-1234-0-loadtest".
std::string ObjectStore::createBucket(const std::string& hint) {
    static std::atomic<int> counter{0};
    std::string name =
        "mimblet-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-";
    for (char c : hint) {
        // S3 allows bucket names of at most 63 characters.
        if (name.size() >= 63) break;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            name.push_back(c);
        else if (c >= 'A' && c <= 'Z')
            name.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    // A hint with no letters or digits leaves the prefix's hyphen at the end, and a bucket name
    // must end in a letter or digit.
    while (name.back() == '-')
        name.pop_back();
    Reply r = request("PUT", "/" + name);
    if (r.status != 200)
        throw std::runtime_error("cannot create the bucket " + name + ": " +
                                 std::to_string(r.status) + " " + r.body);
    return name;
}

mimbletserver::S3Settings ObjectStore::settingsFor(const std::string& bucket) const {
    mimbletserver::S3Settings s;
    s.endpoint = endpoint_;
    s.bucket = bucket;
    s.region = region_;
    s.accessKey = accessKey_;
    s.secretKey = secretKey_;
    return s;
}

std::optional<std::string> ObjectStore::get(const std::string& bucket,
                                            const std::string& key) const {
    Reply r = request("GET", "/" + bucket + "/" + key);
    if (r.status != 200) return std::nullopt;
    return r.body;
}

std::map<std::string, std::string> ObjectStore::contents(const std::string& bucket) const {
    std::map<std::string, std::string> out;
    std::string token;
    while (true) {
        std::string query = "/" + bucket + "?list-type=2&max-keys=1000";
        // Continuation tokens are opaque: encoded whole, as the signature expects.
        if (!token.empty()) {
            // A token may hold characters with a meaning in a query: "a+b=" is sent as "a%2Bb%3D".
            char* enc = curl_easy_escape(nullptr, token.c_str(), static_cast<int>(token.size()));
            query += std::string("&continuation-token=") + enc;
            curl_free(enc);
        }
        Reply r = request("GET", query);
        if (r.status != 200)
            throw std::runtime_error("cannot list " + bucket + ": " + std::to_string(r.status));
        pugi::xml_document doc;
        doc.load_string(r.body.c_str());
        auto result = doc.child("ListBucketResult");
        for (auto item : result.children("Contents")) {
            std::string key = item.child_value("Key");
            // An object that is listed but cannot be fetched keeps its key in the map, so a
            // comparison shows it rather than missing it.
            out[key] = get(bucket, key).value_or("<unreadable>");
        }
        if (std::string(result.child_value("IsTruncated")) != "true") break;
        token = result.child_value("NextContinuationToken");
    }
    return out;
}

} // namespace servertest
