#include "HttpServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace mimbletserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;
using Clock = std::chrono::steady_clock;

namespace {

// A longer request target is refused with 414; the game's longest is the share page's.
constexpr std::size_t kMaxTargetBytes = 8192;
// After an answer that ends the connection early (the body left unread), what the client
// still sends is read and dropped for this long, so that closing with unread bytes does not
// reset the connection before the client has read the answer.
constexpr auto kLingerTime = std::chrono::seconds(2);
// How long to wait before accepting again when the process has run out of descriptors.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(50);

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a target, %XX decoded once; unlike a query, a '+' stays a '+'.
std::string decodedPath(std::string_view target) {
    std::string_view raw = target.substr(0, target.find('?'));
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        int hi = -1, lo = -1;
        if (raw[i] == '%' && i + 2 < raw.size() && (hi = hexDigit(raw[i + 1])) >= 0 &&
            (lo = hexDigit(raw[i + 2])) >= 0) {
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(raw[i]);
        }
    }
    return out;
}

// A request Beast could not parse, as opposed to a connection that ended or was cancelled.
bool isMalformed(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

HttpResponse refusal(int status, const std::string& reason) {
    return HttpResponse{status, "text/plain; charset=utf-8", reason + "\n", {}};
}

} // namespace

std::string HttpRequest::header(std::string_view name) const {
    const std::string want = lowered(name);
    for (const auto& [k, v] : headers)
        if (lowered(k) == want) return v;
    return {};
}

struct HttpServer::Impl {
    ConnectionLimits limits;
    HttpHandlers handlers;
    int workerThreads;

    // Open connections, in all and by client address. Declared before the I/O context, so
    // they outlive the sessions it may still hold when it is destroyed.
    std::mutex countMutex;
    int open = 0;
    std::map<std::string, int> openByAddress;

    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptBackoff{io};
    // Destroyed first: a task it still holds owns a session, whose socket needs `io`.
    std::unique_ptr<asio::thread_pool> workers;
    bool bound = false;

    // With a certificate and key every connection speaks TLS; without, plain HTTP.
    std::unique_ptr<asio::ssl::context> tls;

    Impl(ConnectionLimits l, int threads, HttpHandlers h)
        : limits(l), handlers(std::move(h)), workerThreads(std::max(1, threads)),
          workers(std::make_unique<asio::thread_pool>(static_cast<std::size_t>(workerThreads))) {}

    void accept();
    void admit(tcp::socket socket);
    void release(const std::string& address) {
        std::lock_guard lock(countMutex);
        --open;
        if (--openByAddress[address] == 0) openByAddress.erase(address);
    }
};

// One client connection, over a plain socket or TLS. Every step runs on the socket's strand;
// between steps the session waits on the network and holds no thread. One timer bounds
// whatever it waits for.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

  public:
    HttpSession(HttpServer::Impl& server, Stream stream, std::string address)
        : server_(server), stream_(std::move(stream)), timer_(stream_.get_executor()),
          address_(std::move(address)) {}
    ~HttpSession() { server_.release(address_); }

    void start() {
        asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
            if constexpr (kTls) {
                // The handshake is part of the head: it has the head's deadline.
                self->phase_ = Phase::Head;
                self->arm(self->limits().headTimeout);
                self->stream_.async_handshake(asio::ssl::stream_base::server,
                                              [self](beast::error_code ec) {
                                                  if (ec) return self->close();
                                                  self->awaitRequest(true);
                                              });
            } else {
                self->awaitRequest(true);
            }
        });
    }

  private:
    tcp::socket& socket() { return beast::get_lowest_layer(stream_); }

    enum class Phase { Idle, Head, Body, Handling, Writing, Closing };

    const ConnectionLimits& limits() const { return server_.limits; }

    void arm(Clock::duration d) {
        timedOut_ = false;
        timer_.expires_after(d);
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->timer_.expiry() > Clock::now()) return;
            self->onTimeout();
        });
    }

    void onTimeout() {
        timedOut_ = true;
        beast::error_code ignored;
        switch (phase_) {
        case Phase::Idle:
        case Phase::Head:
        case Phase::Body:
            // The pending read ends with an error, and its handler decides what to say.
            socket().cancel(ignored);
            break;
        case Phase::Writing:
        case Phase::Closing:
            socket().close(ignored);
            break;
        case Phase::Handling:
            break;
        }
    }

    void awaitRequest(bool first) {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits().maxHeaderBytes));
        request_ = HttpRequest{};
        headIn_.reset();
        version_ = 11;
        // A kept-alive connection may wait for its next request only so long; the head's
        // deadline starts when the request does. A new connection gets the head's deadline
        // at once, so a client that connects and sends nothing is let go as soon.
        if (first || buffer_.size() > 0) return readHead();
        if constexpr (kTls) {
            // TLS may hold the next request already decrypted-to-be where the socket shows
            // nothing to read: the head is read at once, within the idle time.
            return readHead(limits().idleTimeout);
        }
        phase_ = Phase::Idle;
        arm(limits().idleTimeout);
        socket().async_wait(tcp::socket::wait_read,
                            [self = this->shared_from_this()](beast::error_code ec) {
                                if (ec) return self->close();
                                self->readHead();
                            });
    }

    void readHead(std::optional<Clock::duration> deadline = std::nullopt) {
        phase_ = Phase::Head;
        arm(deadline ? *deadline : Clock::duration(limits().headTimeout));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](
                                    beast::error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec) {
        if (ec == http::error::header_limit)
            return refuse(431, "request headers too large (at most " +
                                   std::to_string(limits().maxHeaderBytes) + " bytes)");
        if (ec && timedOut_) {
            // A client that started a request and did not finish it in time is told so; one
            // that sent nothing is simply let go.
            if (parser_->got_some() || buffer_.size() > 0)
                return refuse(408, "the request head took too long");
            return close();
        }
        if (ec && isMalformed(ec)) return refuse(400, "bad request");
        if (ec) return close();

        auto& req = parser_->get();
        const auto fields = static_cast<std::size_t>(std::distance(req.begin(), req.end()));
        if (fields > limits().maxHeaderCount)
            return refuse(431, "too many header lines (at most " +
                                   std::to_string(limits().maxHeaderCount) + ")");
        request_.method = std::string(req.method_string());
        request_.target = std::string(req.target());
        request_.path = decodedPath(request_.target);
        if (request_.target.size() > kMaxTargetBytes)
            return refuse(414, "request address too long");
        for (const auto& f : req)
            request_.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        if (auto length = parser_->content_length()) request_.contentLength = *length;
        keepAlive_ = req.keep_alive();
        version_ = req.version() == 10 ? 10 : 11;
        headIn_ = Clock::now();

        std::size_t maxBody = 0;
        if (auto early = server_.handlers.onHead(request_, &maxBody))
            // The body, if any, is not wanted: the connection ends after the answer.
            return answer(std::move(*early), keepAlive_ && parser_->is_done());
        if (parser_->is_done()) return handle();
        if (request_.contentLength && *request_.contentLength > maxBody)
            return refuse(413,
                          "request body too large (at most " + std::to_string(maxBody) + " bytes)");
        parser_->body_limit(maxBody);
        if (lowered(request_.header("Expect")) == "100-continue") {
            phase_ = Phase::Writing;
            arm(limits().writeTimeout);
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            return asio::async_write(
                stream_, asio::buffer(kContinue.data(), kContinue.size()),
                [self = this->shared_from_this()](beast::error_code wec, std::size_t) {
                    if (wec) return self->close();
                    self->readBody();
                });
        }
        readBody();
    }

    void readBody() {
        phase_ = Phase::Body;
        arm(limits().bodyTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->onBody(ec);
                         });
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse(413, "request body too large");
        if (ec && timedOut_) return refuse(408, "the request body took too long");
        if (ec) return close();
        handle();
    }

    void handle() {
        phase_ = Phase::Handling;
        timer_.cancel();
        request_.body = std::move(parser_->get().body());
        asio::post(*server_.workers, [self = this->shared_from_this()] {
            HttpResponse res;
            try {
                res = self->server_.handlers.onRequest(self->request_);
            } catch (const std::exception&) {
                res = refusal(500, "internal server error");
            }
            asio::post(self->stream_.get_executor(), [self, res = std::move(res)]() mutable {
                self->answer(std::move(res), self->keepAlive_);
            });
        });
    }

    void refuse(int status, const std::string& reason) {
        // A request cut off in its head is logged with what of its first line arrived.
        if (request_.method.empty() && parser_ && parser_->got_some()) {
            const auto& req = parser_->get();
            request_.method = std::string(req.method_string());
            request_.target = std::string(req.target());
            request_.path = decodedPath(request_.target);
        }
        answer(refusal(status, reason), false);
    }

    void answer(HttpResponse res, bool keepAlive) {
        double ms = headIn_
                        ? std::chrono::duration<double, std::milli>(Clock::now() - *headIn_).count()
                        : 0.0;
        if (server_.handlers.onAnswer) server_.handlers.onAnswer(request_, res, ms);

        auto out = std::make_shared<http::response<http::string_body>>();
        out->version(version_);
        out->result(static_cast<unsigned>(res.status));
        if (!res.contentType.empty()) out->set(http::field::content_type, res.contentType);
        out->set("X-Content-Type-Options", "nosniff");
        for (const auto& [k, v] : res.headers)
            out->set(k, v);
        out->keep_alive(keepAlive);
        const std::size_t length = res.body.size();
        if (request_.method != "HEAD") out->body() = std::move(res.body);
        // A 304 has no body and names no length: it would be taken for the file's.
        if (res.status != 304) out->content_length(length);

        phase_ = Phase::Writing;
        arm(limits().writeTimeout);
        http::async_write(
            stream_, *out,
            [self = this->shared_from_this(), out, keepAlive](beast::error_code ec, std::size_t) {
                if (ec) return self->close();
                if (keepAlive) return self->awaitRequest(false);
                self->lingerThenClose();
            });
    }

    void lingerThenClose() {
        phase_ = Phase::Closing;
        beast::error_code ignored;
        socket().shutdown(tcp::socket::shutdown_send, ignored);
        arm(kLingerTime);
        drain();
    }

    void drain() {
        stream_.async_read_some(asio::buffer(scratch_), [self = this->shared_from_this()](
                                                            beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->drain();
        });
    }

    void close() {
        phase_ = Phase::Closing;
        timer_.cancel();
        beast::error_code ignored;
        socket().close(ignored);
    }

    HttpServer::Impl& server_;
    Stream stream_;
    asio::steady_timer timer_;
    std::string address_;
    // Holds what was read past the current head: at most the head's cap and one read more.
    beast::flat_buffer buffer_{limits().maxHeaderBytes + 64 * 1024};
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    std::optional<Clock::time_point> headIn_;
    Phase phase_ = Phase::Head;
    bool timedOut_ = false;
    bool keepAlive_ = false;
    unsigned version_ = 11;
    std::array<char, 16 * 1024> scratch_{};
};

void HttpServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket s) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: wait a little rather than spin.
            acceptBackoff.expires_after(kAcceptBackoff);
            acceptBackoff.async_wait([this](beast::error_code) { accept(); });
            return;
        }
        admit(std::move(s));
        accept();
    });
}

void HttpServer::Impl::admit(tcp::socket socket) {
    beast::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    std::string address = remote.address().to_string();
    {
        std::lock_guard lock(countMutex);
        int& mine = openByAddress[address];
        if (open >= limits.maxConnections || mine >= limits.maxConnectionsPerAddress) {
            if (mine == 0) openByAddress.erase(address);
            socket.close(ec);
            return;
        }
        ++open;
        ++mine;
    }
    socket.set_option(tcp::no_delay(true), ec);
    if (tls)
        std::make_shared<HttpSession<TlsStream>>(*this, TlsStream(std::move(socket), *tls),
                                                 std::move(address))
            ->start();
    else
        std::make_shared<HttpSession<tcp::socket>>(*this, std::move(socket), std::move(address))
            ->start();
}

HttpServer::HttpServer(ConnectionLimits limits, int workerThreads, HttpHandlers handlers,
                       const TlsFiles& tls)
    : impl_(std::make_unique<Impl>(limits, workerThreads, std::move(handlers))) {
    if (tls.certificate.empty() && tls.key.empty()) return;
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    beast::error_code ec;
    context->use_certificate_chain_file(tls.certificate.string(), ec);
    if (ec)
        throw std::runtime_error("cannot read the certificate " + tls.certificate.string() + ": " +
                                 ec.message());
    context->use_private_key_file(tls.key.string(), asio::ssl::context::pem, ec);
    if (ec)
        throw std::runtime_error("cannot read the key " + tls.key.string() + ": " + ec.message());
    if (SSL_CTX_check_private_key(context->native_handle()) != 1)
        throw std::runtime_error("the key " + tls.key.string() +
                                 " does not belong to the certificate " + tls.certificate.string());
    impl_->tls = std::move(context);
}

bool HttpServer::tls() const {
    return impl_->tls != nullptr;
}

HttpServer::~HttpServer() {
    stop();
    impl_->workers->join();
}

int HttpServer::bind(const std::string& host, int port) {
    auto& s = *impl_;
    beast::error_code ec;
    tcp::resolver resolver(s.io);
    auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (!ec && !found.empty()) {
        tcp::endpoint at = found.begin()->endpoint();
        s.acceptor.open(at.protocol(), ec);
        if (!ec) s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) s.acceptor.bind(at, ec);
        if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec || found.empty()) {
        // Said in the words a person looks for, so a port held by another program reads as
        // such.
        std::string why = found.empty() && !ec                ? "no such address"
                          : ec == asio::error::address_in_use ? "address in use"
                          : ec == asio::error::access_denied  ? "permission denied"
                          : ec == boost::system::errc::address_not_available
                              ? "no such address on this machine"
                              : ec.message();
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 why);
    }
    s.bound = true;
    return s.acceptor.local_endpoint().port();
}

bool HttpServer::run() {
    auto& s = *impl_;
    if (!s.bound) return false;
    asio::post(s.io, [&s] { s.accept(); });
    // A few threads do all the network work: every wait is asynchronous, and whatever may
    // block goes to the workers.
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::min(4u, hw);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; ++i)
        threads.emplace_back([&s] { s.io.run(); });
    s.io.run();
    for (auto& t : threads)
        t.join();
    return true;
}

void HttpServer::stop() {
    impl_->io.stop();
}

} // namespace mimbletserver
