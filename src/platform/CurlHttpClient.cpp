#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {

struct CurlHttpClient::Request {
    RequestId id = 0;
    std::string url;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Callback done;
    HttpOptions options;
    std::vector<uint8_t> upload; // must outlive the transfer: curl reads it in place
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Request() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

// curl would take an address without a scheme as http; the game names its scheme always.
bool hasWebScheme(const std::string& url) {
    auto startsWith = [&url](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<CurlHttpClient::Request*>(user);
    const size_t n = size * count;
    if (request->body.size() + n > request->options.maxBytes) {
        // Returning less than was given makes curl abort the transfer at once.
        request->tooLarge = true;
        return 0;
    }
    request->body.append(data, n);
    return n;
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::erase(text, '\r');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// curl says how long it tried ("after 9 ms", "after 30001 milliseconds"); the same failure
// would then read differently each time, and the log, which says each distinct warning once,
// would repeat it. The reason stays; the timing goes.
std::string withoutTiming(std::string text) {
    for (const std::string unit : {" ms", " milliseconds"}) {
        size_t at = 0;
        while ((at = text.find(" after ", at)) != std::string::npos) {
            size_t end = at + 7;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            if (end > at + 7 && text.compare(end, unit.size(), unit) == 0 &&
                (end + unit.size() == text.size() || text[end + unit.size()] == ' ' ||
                 text[end + unit.size()] == ':' || text[end + unit.size()] == ','))
                text.erase(at, end + unit.size() - at);
            else
                at += 7;
        }
    }
    return text;
}

// A server that sends a few bytes now and then would hold a transfer open until the total
// timeout; below this rate for a third of that time (at most ten seconds) it is given up.
constexpr long lowSpeedBytesPerSecond = 64;

void configure(CurlHttpClient::Request& r, const std::string& url) {
    CURL* e = r.easy;
    const HttpOptions& o = r.options;
    r.url = url;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(0, o.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, o.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, o.totalTimeoutMs));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::clamp(o.totalTimeoutMs / 3000, 1L, 10L));
    // A declared length over the cap is refused before the body is read.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(o.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mimblet");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
}

} // namespace

CurlHttpClient::CurlHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, request] : requests_) {
        if (request->easy != nullptr) curl_multi_remove_handle(multiOf(multi_), request->easy);
    }
    requests_.clear();
    curl_multi_cleanup(multiOf(multi_));
}

HttpClient::RequestId CurlHttpClient::get(const std::string& url, Callback done,
                                          HttpOptions options) {
    auto request = std::make_unique<Request>();
    request->done = std::move(done);
    request->options = options;
    request->easy = curl_easy_init();
    if (request->easy != nullptr) {
        configure(*request, url);
        curl_easy_setopt(request->easy, CURLOPT_HTTPGET, 1L);
    }
    return start(std::move(request));
}

HttpClient::RequestId CurlHttpClient::post(const std::string& url, std::vector<uint8_t> body,
                                           Headers headers, Callback done, HttpOptions options) {
    auto request = std::make_unique<Request>();
    request->done = std::move(done);
    request->options = options;
    request->upload = std::move(body);
    request->easy = curl_easy_init();
    if (request->easy != nullptr) {
        configure(*request, url);
        for (const auto& [name, value] : headers) {
            request->headers = curl_slist_append(request->headers, (name + ": " + value).c_str());
        }
        // Without this curl asks the server for leave before sending a large body and waits a
        // second for an answer that many servers never give.
        request->headers = curl_slist_append(request->headers, "Expect:");
        curl_easy_setopt(request->easy, CURLOPT_HTTPHEADER, request->headers);
        curl_easy_setopt(request->easy, CURLOPT_POST, 1L);
        curl_easy_setopt(request->easy, CURLOPT_POSTFIELDS, request->upload.data());
        curl_easy_setopt(request->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         curl_off_t(request->upload.size()));
    }
    return start(std::move(request));
}

HttpClient::RequestId CurlHttpClient::start(std::unique_ptr<Request> request) {
    const RequestId id = nextId_++;
    request->id = id;
    if (request->easy != nullptr && !hasWebScheme(request->url)) {
        refused_.emplace_back(id, "only http and https addresses are taken");
        curl_easy_cleanup(request->easy);
        request->easy = nullptr;
    } else if (request->easy == nullptr) {
        refused_.emplace_back(id, "could not start the request");
    } else if (CURLMcode rc = curl_multi_add_handle(multiOf(multi_), request->easy);
               rc != CURLM_OK) {
        refused_.emplace_back(id, curl_multi_strerror(rc));
        curl_easy_cleanup(request->easy);
        request->easy = nullptr;
    }
    requests_.emplace(id, std::move(request));
    return id;
}

void CurlHttpClient::cancel(RequestId id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    if (it->second->easy != nullptr) curl_multi_remove_handle(multiOf(multi_), it->second->easy);
    requests_.erase(it);
    std::erase_if(refused_, [id](const auto& entry) { return entry.first == id; });
}

void CurlHttpClient::poll() {
    // A callback that polls again would deliver out of order; the outer poll finishes the job.
    if (polling_) return;
    polling_ = true;
    // Cleared however the poll ends, a throwing callback included, or no poll would run again.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{polling_};
    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);

    // The messages are copied out first: callbacks may cancel or start requests, and curl's
    // message pointers do not survive removing a handle.
    std::vector<std::pair<RequestId, CURLcode>> ended;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Request* request = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
        if (request != nullptr) ended.emplace_back(request->id, msg->data.result);
    }
    auto refused = std::exchange(refused_, {});

    for (const auto& [id, error] : refused) {
        auto it = requests_.find(id);
        if (it == requests_.end()) continue;
        Callback done = std::move(it->second->done);
        requests_.erase(it);
        HttpResponse response;
        response.error = error;
        if (done) done(response);
    }
    for (const auto& [id, code] : ended)
        finish(id, code);
}

void CurlHttpClient::finish(RequestId id, int curlCode) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return; // cancelled by an earlier callback of this poll
    std::unique_ptr<Request> request = std::move(it->second);
    requests_.erase(it);
    curl_multi_remove_handle(multiOf(multi_), request->easy);

    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    const auto code = static_cast<CURLcode>(curlCode);
    if (request->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "reply too large";
    } else if (code != CURLE_OK) {
        response.error = withoutTiming(
            oneLine(request->error[0] != '\0' ? request->error : curl_easy_strerror(code)));
    } else if (status < 200 || status > 299) {
        response.error = "HTTP status " + std::to_string(status);
        response.body = std::move(request->body);
    } else {
        response.ok = true;
        response.body = std::move(request->body);
    }
    Callback done = std::move(request->done);
    request.reset();
    if (done) done(response);
}

void CurlHttpClient::wait(int timeoutMs) {
    if (!refused_.empty()) return;
    curl_multi_poll(multiOf(multi_), nullptr, 0, std::max(0, timeoutMs), nullptr);
}

void CurlHttpClient::wakeup() {
    curl_multi_wakeup(multiOf(multi_));
}

size_t CurlHttpClient::pending() const {
    return requests_.size();
}

} // namespace platform
