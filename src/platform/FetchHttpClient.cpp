/*
 * Runs each request as an asynchronous emscripten fetch and parks the outcome until the game asks
 * for it. start() files a shared Request under a new id in running_ and gives the browser a weak
 * pointer to it. finished() turns the ended transfer into an HttpResponse there, and poll()
 * removes the entry and calls its callback. An address with another scheme never reaches the
 * browser: start() queues its error in refused_, and poll() delivers that too.
 */
#include "platform/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <utility>

namespace platform {

struct FetchHttpClient::Request {
    Callback done;
    HttpOptions options;
    std::vector<uint8_t> body;        // kept alive while the browser sends it
    std::vector<std::string> headers; // name, value, name, value...
    // Null-terminated pointers into headers, so headers must not change once this is filled.
    std::vector<const char*> headerList;
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    HttpResponse response;
};

namespace {

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Called by the browser on the main thread when a transfer ends, well or badly.
void finished(emscripten_fetch_t* fetch) {
    // start() allocated this holder; lock() gives null once running_ has dropped the request, and
    // then only the cleanup below runs.
    auto* holder = static_cast<std::weak_ptr<FetchHttpClient::Request>*>(fetch->userData);
    if (auto request = holder->lock()) {
        HttpResponse& r = request->response;
        r.status = fetch->status;
        if (fetch->numBytes > request->options.maxBytes) {
            r.error = "reply too large";
        } else if (fetch->status == 0) {
            r.error = fetch->statusText[0] != '\0' ? fetch->statusText : "no reply";
        } else {
            // The text is copied because closing the fetch below frees its buffer.
            r.body.assign(fetch->data, size_t(fetch->numBytes));
            r.ok = fetch->status >= 200 && fetch->status < 300;
            if (!r.ok) r.error = "HTTP status " + std::to_string(fetch->status);
        }
        // A 404 reaches the callback with its status and "HTTP status 404" but an empty body.
        if (!r.ok) r.body.clear();
        request->finished = true;
        // The fetch is closed below, so the shared request must not keep a pointer that cancel()
        // or the destructor would close again.
        request->fetch = nullptr;
    }
    delete holder;
    emscripten_fetch_close(fetch);
}

} // namespace

FetchHttpClient::~FetchHttpClient() {
    for (auto& [id, request] : running_)
        if (request->fetch) emscripten_fetch_close(request->fetch);
}

HttpClient::RequestId FetchHttpClient::get(const std::string& url, Callback done,
                                           HttpOptions options) {
    return start("GET", url, {}, {}, std::move(done), options);
}

HttpClient::RequestId FetchHttpClient::post(const std::string& url, std::vector<uint8_t> body,
                                            Headers headers, Callback done, HttpOptions options) {
    return start("POST", url, std::move(body), std::move(headers), std::move(done), options);
}

HttpClient::RequestId FetchHttpClient::start(const char* method, const std::string& url,
                                             std::vector<uint8_t> body, Headers headers,
                                             Callback done, HttpOptions options) {
    const RequestId id = nextId_++;
    if (!hasWebScheme(url)) {
        // The refusal waits for poll(), so the callback never runs inside get() or post(), before
        // the caller has the id.
        refused_.emplace_back(id, "only http and https addresses are taken");
        running_[id] = std::make_shared<Request>();
        running_[id]->done = std::move(done);
        return id;
    }
    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    request->options = options;
    request->body = std::move(body);
    for (auto& [name, value] : headers) {
        request->headers.push_back(std::move(name));
        request->headers.push_back(std::move(value));
    }
    // Pointers are taken only once headers is complete: a growing vector moves its strings, and a
    // short string's text moves with it.
    for (const auto& text : request->headers)
        request->headerList.push_back(text.c_str());
    request->headerList.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The attributes start zeroed, so copying one byte less than the field holds keeps the name
    // terminated.
    std::strncpy(attr.requestMethod, method, sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeoutMs);
    attr.onsuccess = finished;
    attr.onerror = finished;
    attr.requestHeaders = request->headerList.data();
    if (!request->body.empty()) {
        attr.requestData = reinterpret_cast<const char*>(request->body.data());
        attr.requestDataSize = request->body.size();
    }
    attr.userData = new std::weak_ptr<Request>(request);
    running_[id] = request;
    request->fetch = emscripten_fetch(&attr, url.c_str());
    return id;
}

void FetchHttpClient::cancel(RequestId id) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    // The callbacks find the request gone and only free their hold; closing the fetch aborts
    // the transfer.
    if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
    running_.erase(it);
    std::erase_if(refused_, [id](const auto& r) { return r.first == id; });
}

// Refusals are delivered first, then finished transfers in ascending id order, as the map is
// sorted.
void FetchHttpClient::poll() {
    std::vector<std::pair<Callback, HttpResponse>> ready;
    for (auto& [id, error] : refused_) {
        auto it = running_.find(id);
        if (it == running_.end()) continue;
        HttpResponse response;
        response.error = error;
        ready.emplace_back(std::move(it->second->done), std::move(response));
        running_.erase(it);
    }
    refused_.clear();
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->second->finished) {
            ready.emplace_back(std::move(it->second->done), std::move(it->second->response));
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the bookkeeping, so they may start or cancel requests.
    for (auto& [done, response] : ready)
        if (done) done(response);
}

// Counts refused and finished requests too, until poll() takes them out.
size_t FetchHttpClient::pending() const {
    return running_.size();
}

} // namespace platform
