/*
 * Answers HTTP requests on one socket, one after another, until the connection closes or a
 * WebSocket upgrade hands the socket to a ReaderSession. Read takes the headers and OnHeader
 * splits the path: an application goes through its checks and body to OnApplication, anything else
 * to OnRequest. Their answers go out through Respond, which calls Read again on a kept-alive
 * connection. No two operations run at once, and each handler holds a shared_ptr to the
 * connection, so the object lives as long as one is pending and closes its socket when the last is
 * gone.
 */
#include "server/http_connection.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <array>
#include <limits>

#include "server/application_post.h"
#include "server/protocol.h"
#include "server/reader_session.h"
#include "server/web_files.h"

namespace skw::serve {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

// A request must arrive whole within this, headers at most this big.
constexpr auto kRequestTime = std::chrono::seconds(30);
constexpr std::uint32_t kHeaderLimit = 8192;
// Requests on one kept-alive connection (the page and its four files).
constexpr int kRequestsPerConnection = 32;
// A refused application's unread body is taken for at most this long, this much.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 256 * 1024;

// The page in place of the reader when no session can be had now.
std::string NoRoomPage(Admission why) {
  // The inline style and the data: icon are both within the policy that Page sets, and the icon
  // spares the server a request for a favicon.
  return std::string(
             "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Skarnweave #3</title>"
             "<link rel=\"icon\" href=\"data:,\"></head><body style=\"background:#000;color:#aaa;"
             "font-family:monospace;text-align:center;padding-top:20vh\"><p>") +
         std::string(SentenceOf(EndingOf(why))) + "</p></body></html>\n";
}

// The web page runs a WebAssembly module and sends its applications to its
// own server; nothing else is let in.
constexpr std::string_view kWebPagePolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; style-src "
    "'unsafe-inline'; "
    "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// Files asked for with the build's version (?v=) never change under that name.
constexpr std::string_view kVersioned = "?v=";

// Builds the common answer. Callers may replace a header afterwards, as set overwrites the earlier
// value, but prepare_payload has fixed Content-Length from the body, so whoever changes the body
// must set the length again, as Respond does for HEAD.
http::response<http::string_body> Page(unsigned version, bool keepAlive, http::status status,
                                       std::string_view type, std::string body) {
  http::response<http::string_body> response{status, version};
  response.set(http::field::server, "skwserve");
  response.set(http::field::content_type, type);
  response.set(http::field::cache_control, "no-cache");
  response.set("X-Content-Type-Options", "nosniff");
  // The page loads only its own files and talks only to its own server.
  response.set("Content-Security-Policy",
               "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
               "frame-ancestors 'none'");
  response.keep_alive(keepAlive);
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

std::string_view HostOf(std::string_view origin) {
  for (std::string_view scheme : {"http://", "https://"})
    if (origin.substr(0, scheme.size()) == scheme) return origin.substr(scheme.size());
  return {};
}

// "NAME:PORT", "[V6]:PORT" or "NAME" without its port and brackets.
std::string_view NameOf(std::string_view host) {
  // An IPv6 address has colons of its own, so the brackets mark its end: "[::1]:8080" gives "::1".
  // An unclosed bracket gives an empty name, which matches nothing below.
  if (host.substr(0, 1) == "[") {
    const auto close = host.find(']');
    return close == std::string_view::npos ? std::string_view{} : host.substr(1, close - 1);
  }
  // Without a colon rfind gives npos and the whole host is kept; "localhost:8080" gives
  // "localhost".
  return host.substr(0, host.rfind(':'));
}

bool NamesThisMachine(std::string_view host, const boost::asio::ip::address& listening) {
  const std::string_view name = NameOf(host);
  if (beast::iequals(name, "localhost")) return true;
  boost::system::error_code ec;
  // Only numeric addresses parse, so a DNS name other than localhost fails here even when the
  // server listens on all addresses.
  const auto address = boost::asio::ip::make_address(std::string(name), ec);
  return !ec && (address.is_loopback() || address == listening || listening.is_unspecified());
}

}  // namespace

bool OriginAllowed(std::string_view origin, std::string_view host, const std::vector<std::string>& allowed,
                   const boost::asio::ip::address& listening) {
  if (origin.empty()) return false;
  // A given list replaces the default rule: the server's own origin must then be listed too. The
  // comparison is exact, so scheme, port and letter case all count.
  if (!allowed.empty()) {
    for (const std::string& a : allowed)
      if (origin == a) return true;
    return false;
  }
  const std::string_view originHost = HostOf(origin);
  return !originHost.empty() && !host.empty() && originHost == host && NamesThisMachine(host, listening);
}

HttpConnection::HttpConnection(tcp::socket socket, Services& services)
    : stream_(std::move(socket)), services_(services) {
  boost::system::error_code ec;
  // The peer may be gone already, in which case the endpoint cannot be read. Such connections are
  // all counted under the one name "unknown".
  const auto remote = stream_.socket().remote_endpoint(ec);
  address_ = ec ? "unknown" : remote.address().to_string();
}

void HttpConnection::Start() {
  // The place is held in waiting_ until it is passed to a session or this object is destroyed, so
  // a kept-alive connection counts against its address between requests as well.
  waiting_ = services_.book.EnterWaiting(address_);
  if (!waiting_) {
    beast::error_code ec;
    stream_.socket().close(ec);
    return;
  }
  Read();
}

void HttpConnection::Read() {
  // A Beast parser reads a single message, so each request gets a new one. buffer_ is kept, since
  // it may already hold the start of the next request.
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  // Bodies are judged once the headers are in, each kind of request by its own limit.
  parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
  // One deadline covers the wait for the request, its headers, its body and the writing of the
  // answer, because nothing sets it again before the next Read or a Linger.
  stream_.expires_after(kRequestTime);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            // This is also the usual end of a kept-alive connection, when the
                            // browser closes it or sends nothing more in time. No answer is
                            // written.
                            if (ec) {
                              self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
                              return;
                            }
                            self->OnHeader();
                          });
}

void HttpConnection::OnHeader() {
  const Request& header = parser_->get();
  const std::string_view target = header.target();
  const bool forApplications = target.substr(0, target.find_first_of("?#")) == kApplicationsPath;
  // An upgrade goes the ordinary way even on the applications path, and OnRequest judges it.
  if (!forApplications || beast::websocket::is_upgrade(header)) {
    // Anything but an application has no body: one is an error, the connection closed.
    if (parser_->chunked() || parser_->content_length().value_or(0) > 0) {
      beast::error_code ec;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
      return;
    }
    // The headers are already in; this completes the message so that it can be released whole.
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) {
                         self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
                         return;
                       }
                       self->OnRequest(self->parser_->release());
                     });
    return;
  }
  // OnRequest counts the other requests, so each request is counted once whichever way it goes.
  ++requests_;
  head_ = header.method() == http::verb::head;
  const unsigned version = header.version();
  // Refused before its body is read, the connection closes after the answer.
  if (!services_.web) return Answer(version, false, PostAnswer::NotHere);
  if (header.method() != http::verb::post) return Answer(version, false, PostAnswer::WrongMethod);
  if (!OriginAllowed(header[http::field::origin], header[http::field::host], services_.options.allowOrigins,
                     services_.listening))
    return Answer(version, false, PostAnswer::WrongOrigin);
  // A chunked body does not tell its size beforehand, so the limit could not be judged before
  // reading. The two checks below also rely on this one, as they dereference the length.
  if (header.chunked() || !parser_->content_length()) return Answer(version, false, PostAnswer::NoLength);
  if (*parser_->content_length() > kApplicationBytes) return Answer(version, false, PostAnswer::TooBig);
  if (*parser_->content_length() == 0) return Answer(version, false, PostAnswer::Empty);
  // The name comes from the target, so a bad one is refused before the body is sent for nothing.
  SentName sent = SentApplicationName(target);
  if (sent.refused) return Answer(version, false, *sent.refused);
  // Beast lets a parser change its body type only while no body has been read. The move empties
  // parser_, and header and target refer into it, so neither may be used from here on.
  bodyParser_.emplace(std::move(*parser_));
  // Needed anew, since Read gave parser_ a limit that lets everything through.
  bodyParser_->body_limit(kApplicationBytes);
  http::async_read(
      stream_, buffer_, *bodyParser_,
      [self = shared_from_this(), name = std::move(sent.name)](beast::error_code ec, std::size_t) {
        if (ec) {
          self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
          return;
        }
        self->OnApplication(self->bodyParser_->release(), name);
      });
}

void HttpConnection::OnApplication(http::request<http::string_body> request, std::string name) {
  bodyParser_.reset();
  // requests_ already includes this request: the 31st may keep the connection open, the 32nd
  // closes it.
  const bool keepAlive = request.keep_alive() && requests_ < kRequestsPerConnection;
  // Each application is passed on under a new session id, as the web page has no session here;
  // address_ goes with it. Only a delivered one has its name put in the answer.
  switch (services_.keeper.Take(request.body(), NewSessionId(), name, address_)) {
    case Taken::Delivered: return Answer(request.version(), keepAlive, PostAnswer::Saved, name);
    case Taken::Kept: return Answer(request.version(), keepAlive, PostAnswer::Kept);
    case Taken::Refused: return Answer(request.version(), keepAlive, PostAnswer::TooMany);
    case Taken::Failed: return Answer(request.version(), keepAlive, PostAnswer::Failed);
  }
}

void HttpConnection::Answer(unsigned version, bool keepAlive, PostAnswer answer, std::string_view name) {
  // This follows keepAlive and not whether the body was read, so an application that is the last
  // on its connection lingers too.
  linger_ = !keepAlive;
  const PostReply reply = ReplyTo(answer, name);
  auto response = Page(version, keepAlive, reply.status, "text/plain; charset=utf-8", reply.sentence + "\n");
  // Replaces the "no-cache" that Page set, as the answer belongs to this one application and must
  // not be stored.
  response.set(http::field::cache_control, "no-store");
  if (answer == PostAnswer::WrongMethod) response.set(http::field::allow, "POST");
  if (answer == PostAnswer::TooMany) response.set(http::field::retry_after, "3600");
  Respond(std::move(response));
}

void HttpConnection::ServeFolderFile(const Request& request, bool keepAlive) {
  const std::string_view target = request.target();
  const FolderFile* file = services_.web->Find(target);
  if (!file) {
    Respond(Page(request.version(), keepAlive, http::status::not_found, "text/plain", "Not found\n"));
    return;
  }
  // The compressed copy is sent only when the folder has one and the browser names gzip.
  const bool gzip =
      !file->gzipped.empty() &&
      std::string_view(request[http::field::accept_encoding]).find("gzip") != std::string_view::npos;
  auto response =
      Page(request.version(), keepAlive, http::status::ok, file->type, gzip ? file->gzipped : file->bytes);
  // Takes the place of Page's policy, which does not let WebAssembly be compiled.
  response.set("Content-Security-Policy", kWebPagePolicy);
  if (target.find(kVersioned) != std::string_view::npos)
    response.set(http::field::cache_control, "public, max-age=31536000, immutable");
  // Sent with the plain copy as well, so that a cache between here and the browser does not give
  // one form to a browser that asked for the other.
  if (!file->gzipped.empty()) response.set(http::field::vary, "Accept-Encoding");
  if (gzip) response.set(http::field::content_encoding, "gzip");
  Respond(std::move(response));
}

void HttpConnection::OnRequest(Request request) {
  ++requests_;
  head_ = request.method() == http::verb::head;
  const bool keepAlive = request.keep_alive() && requests_ < kRequestsPerConnection;
  const unsigned version = request.version();
  const std::string_view target = request.target();

  // Upgrades come first, because they are GET requests too and would otherwise be answered as
  // files.
  if (beast::websocket::is_upgrade(request)) {
    // The web page opens no sessions: its magazine runs in the browser.
    if (target != kSessionPath || services_.web) {
      // A refused upgrade always closes the connection, whatever the request said of keeping it.
      Respond(Page(version, false, http::status::not_found, "text/plain", "Not found\n"));
      return;
    }
    if (!OriginAllowed(request[http::field::origin], request[http::field::host],
                       services_.options.allowOrigins, services_.listening)) {
      Respond(Page(version, false, http::status::forbidden, "text/plain",
                   "This page may not open a session here.\n"));
      return;
    }
    // The deadline from Read is meant for one request and must not follow the socket into a
    // session. Once the socket is released this object starts nothing more and goes when the
    // handler returns.
    stream_.expires_never();
    // Until it is let in, the session holds this connection's place.
    std::make_shared<ReaderSession>(stream_.release_socket(), services_, address_, std::move(waiting_))
        ->Accept(std::move(request));
    return;
  }
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    auto response = Page(version, keepAlive, http::status::method_not_allowed, "text/plain", "GET only\n");
    response.set(http::field::allow, "GET, HEAD");
    Respond(std::move(response));
    return;
  }
  if (services_.web) {
    ServeFolderFile(request, keepAlive);
    return;
  }
  // From here on the server is in terminal mode and serves the reader's built-in files.
  const WebFile* file = FindWebFile(target);
  if (!file) {
    Respond(Page(version, keepAlive, http::status::not_found, "text/plain", "Not found\n"));
    return;
  }
  // Only the page itself asks whether there is room. The files it loads are served regardless, so
  // a page once given can finish loading.
  if (const Admission admission = file->path == "/" ? services_.book.Check(address_) : Admission::Welcome;
      admission != Admission::Welcome) {
    auto response = Page(version, keepAlive, http::status::service_unavailable, "text/html; charset=utf-8",
                         NoRoomPage(admission));
    response.set(http::field::retry_after, "60");
    Respond(std::move(response));
    return;
  }
  Respond(Page(version, keepAlive, http::status::ok, file->type, std::string(file->bytes)));
}

void HttpConnection::Respond(Response response) {
  // An answer to HEAD is the headers alone, whatever its status: a body
  // would be read as the start of the next response.
  if (head_) {
    // The length is taken before the body is cleared and set again after, so that HEAD reports the
    // Content-Length a GET would have.
    const std::size_t length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  // async_write only refers to the message, so the handler shares ownership of it until the write
  // is over.
  auto message = std::make_shared<http::response<http::string_body>>(std::move(response));
  http::async_write(stream_, *message,
                    [self = shared_from_this(), message](beast::error_code ec, std::size_t) {
                      if (ec || !message->keep_alive()) {
                        // Closing just the sending side lets the answer arrive in full while
                        // Linger still reads. Without a linger no operation is left, and the
                        // socket closes with the object.
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                        if (!ec && self->linger_) self->Linger(kLingerBytes);
                        return;
                      }
                      self->Read();
                    });
}

void HttpConnection::Linger(std::size_t left) {
  if (left == 0) return;
  stream_.expires_after(kLingerTime);
  auto drop = std::make_shared<std::array<char, 4096>>();
  stream_.async_read_some(boost::asio::buffer(*drop),
                          [self = shared_from_this(), drop, left](beast::error_code ec, std::size_t n) {
                            // min keeps the unsigned count from wrapping below zero. From 262144
                            // bytes a full read of 4096 leaves 258048, so 64 such reads end it; an
                            // error, the peer's close or the deadline ends it sooner.
                            if (!ec) self->Linger(left - std::min(left, n));
                          });
}

}  // namespace skw::serve
