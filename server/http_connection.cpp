#include "server/http_connection.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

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

// The page in place of the reader when no session can be had now.
std::string NoRoomPage(Admission why) {
  return std::string(
             "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Skarnweave #3</title>"
             "<link rel=\"icon\" href=\"data:,\"></head><body style=\"background:#000;color:#aaa;"
             "font-family:monospace;text-align:center;padding-top:20vh\"><p>") +
         std::string(SentenceOf(EndingOf(why))) + "</p></body></html>\n";
}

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
  if (host.substr(0, 1) == "[") {
    const auto close = host.find(']');
    return close == std::string_view::npos ? std::string_view{} : host.substr(1, close - 1);
  }
  return host.substr(0, host.rfind(':'));
}

bool NamesThisMachine(std::string_view host, const boost::asio::ip::address& listening) {
  const std::string_view name = NameOf(host);
  if (beast::iequals(name, "localhost")) return true;
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(name), ec);
  return !ec && (address.is_loopback() || address == listening || listening.is_unspecified());
}

}  // namespace

bool OriginAllowed(std::string_view origin, std::string_view host, const std::vector<std::string>& allowed,
                   const boost::asio::ip::address& listening) {
  if (origin.empty()) return false;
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
  const auto remote = stream_.socket().remote_endpoint(ec);
  address_ = ec ? "unknown" : remote.address().to_string();
}

void HttpConnection::Start() {
  waiting_ = services_.book.EnterWaiting(address_);
  if (!waiting_) {
    beast::error_code ec;
    stream_.socket().close(ec);
    return;
  }
  Read();
}

void HttpConnection::Read() {
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  parser_->body_limit(0);
  stream_.expires_after(kRequestTime);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     if (ec) {
                       self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
                       return;
                     }
                     self->OnRequest(self->parser_->release());
                   });
}

void HttpConnection::OnRequest(Request request) {
  ++requests_;
  head_ = request.method() == http::verb::head;
  const bool keepAlive = request.keep_alive() && requests_ < kRequestsPerConnection;
  const unsigned version = request.version();
  const std::string_view target = request.target();

  if (beast::websocket::is_upgrade(request)) {
    if (target != kSessionPath) {
      Respond(Page(version, false, http::status::not_found, "text/plain", "Not found\n"));
      return;
    }
    if (!OriginAllowed(request[http::field::origin], request[http::field::host],
                       services_.options.allowOrigins, services_.listening)) {
      Respond(Page(version, false, http::status::forbidden, "text/plain",
                   "This page may not open a session here.\n"));
      return;
    }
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
  const WebFile* file = FindWebFile(target);
  if (!file) {
    Respond(Page(version, keepAlive, http::status::not_found, "text/plain", "Not found\n"));
    return;
  }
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

void HttpConnection::Respond(http::response<http::string_body> response) {
  // An answer to HEAD is the headers alone, whatever its status: a body
  // would be read as the start of the next response.
  if (head_) {
    const std::size_t length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  auto message = std::make_shared<http::response<http::string_body>>(std::move(response));
  http::async_write(stream_, *message,
                    [self = shared_from_this(), message](beast::error_code ec, std::size_t) {
                      if (ec || !message->keep_alive()) {
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                        return;
                      }
                      self->Read();
                    });
}

}  // namespace skw::serve
