// One browser connection before it becomes a session: the page's files
// (the web page's folder, or the terminal reader's own with its "full"
// page), the applications the web page sends, and the checks a WebSocket
// upgrade must pass (path, Origin, limits) before a program is started for it.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/application_post.h"
#include "server/services.h"

namespace skw::serve {

// Whether a page from `origin` may open a session on a server reached as
// `host` (the request's Host) and listening on `listening`: one of
// `allowed`, or with none given, an http or https origin whose host is
// `host`, where `host` names this machine itself (a loopback address,
// "localhost", the address listened on, or any address when it listens on
// all), never a name that anyone's DNS could point here.
bool OriginAllowed(std::string_view origin, std::string_view host, const std::vector<std::string>& allowed,
                   const boost::asio::ip::address& listening);

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(boost::asio::ip::tcp::socket socket, Services& services);
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;
  // Reads the first request, or closes at once when its address already
  // holds as many connections as it may that are not sessions yet.
  void Start();

 private:
  using Request = boost::beast::http::request<boost::beast::http::empty_body>;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;
  void Read();
  // The headers are in: an application's body is read next, any other
  // request must have none.
  void OnHeader();
  void OnRequest(Request request);
  void ServeFolderFile(const Request& request, bool keepAlive);
  void OnApplication(boost::beast::http::request<boost::beast::http::string_body> request, std::string name);
  // The web page's application answered; the connection closes after it
  // when its body was not read.
  void Answer(unsigned version, bool keepAlive, PostAnswer answer, std::string_view name = {});
  void Respond(Response response);
  // After an answer sent before the request's body was read: the body is
  // read and dropped for a moment, so that closing with it unread does not
  // reset the connection before the browser has the answer.
  void Linger(std::size_t left);

  boost::beast::tcp_stream stream_;
  Services& services_;
  std::string address_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> bodyParser_;
  int requests_ = 0;
  bool head_ = false;    // the request being answered is a HEAD
  bool linger_ = false;  // its body is not read
  std::unique_ptr<SessionBook::WaitingPlace> waiting_;
};

}  // namespace skw::serve
