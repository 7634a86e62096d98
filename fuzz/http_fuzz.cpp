// skwserve's handling of what a browser sends, on untrusted bytes. An input
// starting with 'P' is one page message (the next byte's low bit: binary),
// read as the server reads it: binary is always keys, a resize is always
// within the screen sizes it takes. Any other input is what a client sends
// on a new connection, byte for byte, then its end: requests, an upgrade and
// the frames after it, through the server's own connection and session
// code, with a book of sessions that has no room (so no program is ever
// started, and every upgrade is turned away with its word). Everything the
// server answers is a run of whole HTTP responses from skwserve with a
// status it gives, 101 only for an upgrade at the session's path, and the
// server lets go of the connection once the client is gone.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "server/application_keeper.h"
#include "server/application_watch.h"
#include "server/http_connection.h"
#include "server/options.h"
#include "server/protocol.h"
#include "server/services.h"
#include "server/session_book.h"
#include "server/session_directories.h"
#include "server/session_log.h"

namespace skw::fuzz {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using serve::PageMessage;

void CheckPageMessage(std::string_view input) {
  if (input.empty()) return;
  const bool binary = input[0] & 1;
  const PageMessage m = serve::ReadPageMessage(binary, input.substr(1));
  if (binary) FUZZ_CHECK(m.kind == PageMessage::Keys, "a binary message is keys");
  if (m.kind == PageMessage::Resize) {
    FUZZ_CHECK(m.columns >= serve::kMinColumns && m.columns <= serve::kMaxColumns &&
                   m.rows >= serve::kMinRows && m.rows <= serve::kMaxRows,
               "a resize to %d x %d", m.columns, m.rows);
  }
}

// One server's pieces, made once: its book has no room for anyone.
struct Server {
  asio::io_context io{1};
  serve::Options options;
  serve::SessionBook book{0, 8, 64};
  serve::RefusalTally refusals{io};
  serve::ApplicationWatch watch{io};
  serve::ApplicationKeeper keeper{"/nonexistent", "/nonexistent", 10, true};
  serve::SessionDirectories directories{io, keeper};
  serve::Services services{options,    asio::ip::make_address("127.0.0.1"), book, refusals, {}, watch, keeper,
                           directories};
};

// Whether each whole request at the start of `input` is a HEAD, in order:
// its response has no body.
std::vector<bool> HeadRequests(std::string_view input) {
  std::vector<bool> heads;
  while (!input.empty()) {
    http::request_parser<http::empty_body> parser;
    parser.eager(true);
    beast::error_code ec;
    const std::size_t n = parser.put(asio::buffer(input.data(), input.size()), ec);
    if (ec || !parser.is_done()) break;
    heads.push_back(parser.get().method() == http::verb::head);
    input.remove_prefix(n);
  }
  return heads;
}

// Every response in `answer`, up to a 101 (frames follow it).
void CheckAnswer(const std::string& answer, std::string_view input, bool askedUpgrade) {
  if (answer.empty()) return;
  const std::vector<bool> heads = HeadRequests(input);
  beast::flat_buffer buffer;
  auto bytes = buffer.prepare(answer.size());
  std::memcpy(bytes.data(), answer.data(), answer.size());
  buffer.commit(answer.size());
  for (std::size_t index = 0; buffer.size() > 0; ++index) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 << 20);
    parser.skip(index < heads.size() && heads[index]);
    beast::error_code ec;
    // Reads whole messages out of the buffer; what is left over is not one.
    while (!parser.is_done() && !ec) {
      const auto n = parser.put(buffer.data(), ec);
      buffer.consume(n);
      if (n == 0 && !ec && !parser.is_done()) ec = http::error::partial_message;
      if (parser.is_header_done() && parser.get().result_int() == 101) break;
    }
    FUZZ_CHECK(!ec, "the server's answer is whole HTTP (%s) at %zu bytes from its end", ec.message().c_str(),
               buffer.size());
    const auto& response = parser.get();
    FUZZ_CHECK(response[http::field::server] == "skwserve", "a response from skwserve");
    const int status = response.result_int();
    // 400 and 426: a malformed upgrade, as the WebSocket library answers it.
    FUZZ_CHECK(status == 101 || status == 200 || status == 400 || status == 403 || status == 404 ||
                   status == 405 || status == 426 || status == 503,
               "a status skwserve gives: %d", status);
    if (status == 101) {
      FUZZ_CHECK(askedUpgrade, "an upgrade only when one was asked for at the session's path");
      return;
    }
  }
}

void CheckConnection(Server& server, std::string_view input) {
  int ends[2];
  FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "a socket pair");
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  asio::ip::tcp::socket socket(server.io);
  socket.assign(asio::ip::tcp::v4(), ends[0]);
  std::weak_ptr<serve::HttpConnection> connection;
  {
    auto made = std::make_shared<serve::HttpConnection>(std::move(socket), server.services);
    connection = made;
    made->Start();
  }
  // The client's bytes, then its end; the server's answer read as it comes.
  std::string answer;
  std::size_t written = 0;
  bool clientDone = false, serverDone = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!serverDone && std::chrono::steady_clock::now() < until) {
    if (!clientDone) {
      const ssize_t n = write(ends[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (written == input.size() || (n < 0 && errno != EAGAIN)) {
        shutdown(ends[1], SHUT_WR);
        clientDone = true;
      }
    }
    server.io.restart();
    server.io.run_for(std::chrono::milliseconds(1));
    char buffer[65536];
    for (ssize_t n; (n = read(ends[1], buffer, sizeof buffer)) != 0;) {
      if (n < 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    serverDone = clientDone && connection.expired() && read(ends[1], buffer, 1) == 0;
  }
  close(ends[1]);
  FUZZ_CHECK(serverDone, "the server lets go of a connection whose client is gone");
  FUZZ_CHECK(server.book.Sessions() == 0, "no session in a book without room");
  const bool askedUpgrade = input.find(serve::kSessionPath) != std::string_view::npos;
  CheckAnswer(answer, input, askedUpgrade);
}

}  // namespace
}  // namespace skw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static skw::fuzz::Server server;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input[0] == 'P') skw::fuzz::CheckPageMessage(input.substr(1));
  else skw::fuzz::CheckConnection(server, input);
  return 0;
}
