// One reader: a WebSocket to the page and one SKW3 on a pseudo-terminal,
// speaking the protocol of server/protocol.h.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "server/reader_program.h"
#include "server/services.h"
#include "server/session_book.h"

namespace skw::serve {

enum class EndReason {
  PageClosed,      // the connection went away
  ProgramEnded,    // farewell, Ctrl-C, or the program failed
  ProgramFailed,   // the program could not be run (exit 126 or 127)
  Idle,            // no key for the idle timeout
  Refused,         // the page sent what it may not (too big, malformed)
  ServerStopping,  // SIGTERM
  Full,            // never started: the magazine is full
  AddressBusy,     // never started: too many from one address
  NoProgram,       // never started: the program could not be started
  NotNow,          // never started: the server is stopping
};

// A new name for a session (16 hex digits), or for one application the web
// page sends: its part of the application's file name.
std::string NewSessionId();

class ReaderSession : public Booked, public std::enable_shared_from_this<ReaderSession> {
 public:
  // `waiting` is the connection's place among those not yet sessions, held
  // until the session is let in (or, refused, until it is closed).
  ReaderSession(boost::asio::ip::tcp::socket socket, Services& services, std::string address,
                std::unique_ptr<SessionBook::WaitingPlace> waiting);
  ~ReaderSession();

  void Accept(boost::beast::http::request<boost::beast::http::empty_body> upgrade);
  // Ends the session: a word to the page, the program hung up.
  void End(EndReason reason);
  void EndForStop() override { End(EndReason::ServerStopping); }

 private:
  void OnAccepted();
  void Refuse(EndReason reason);
  void ReadPage();
  void OnPageMessage();
  void ReadProgram();
  void WriteProgram();
  // Collects what the program has written; the page is told what could not be sent.
  void LookForApplications();
  void WaitForExit();
  void ArmIdle();
  void Send(std::string bytes, bool binary);
  void Flush();
  void StopProgramIo();
  void Finish();

  struct Outgoing {
    std::string bytes;
    bool binary;
  };

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  Services& services_;
  std::string address_;
  std::unique_ptr<SessionBook::WaitingPlace> waiting_;
  std::string id_;
  std::optional<SessionDirectory> dir_;
  ReaderProgram program_;
  boost::asio::posix::stream_descriptor master_, exit_;
  boost::asio::steady_timer idle_, kill_;
  boost::beast::flat_buffer fromPage_;
  std::array<char, 16384> fromProgram_{};
  std::deque<Outgoing> toPage_;
  std::string toProgram_;
  bool writingPage_ = false, writingProgram_ = false, programPaused_ = false, pagePaused_ = false;
  bool counted_ = false, ending_ = false, closeSent_ = false, finished_ = false;
  bool programExited_ = false, programOutputDone_ = false;
  EndReason reason_ = EndReason::PageClosed;
  int exitStatus_ = 0;
  std::string refusal_;
};

}  // namespace skw::serve
