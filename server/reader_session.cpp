#include "server/reader_session.h"

#include <boost/asio/write.hpp>
#include <boost/beast/websocket/error.hpp>

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include "server/privileges.h"
#include "server/protocol.h"
#include "server/session_log.h"

namespace skw::serve {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// A hang-up ends the program well within this; what is left is killed, so
// that a closed page has no program left after a second.
constexpr auto kHangUpGrace = std::chrono::milliseconds(800);
// Messages waiting for the page before the program's output is read on:
// a slow page slows its program, as a slow terminal does.
constexpr std::size_t kPageQueue = 8;
// Keys waiting for the program before the page's messages are read on.
constexpr std::size_t kProgramQueue = 16384;
// A connection silent this long (no data, no answer to a ping) is gone.
constexpr auto kDeadPage = std::chrono::seconds(60);
constexpr auto kHandshakeTime = std::chrono::seconds(30);
// How long a reader turned away has to answer the server's goodbye.
constexpr auto kRefusalWait = std::chrono::seconds(1);

using websocket::close_code;
struct ReasonText {
  EndReason reason;
  std::optional<Ending> toPage;  // the word after "end ", or none: nothing can reach the page
  close_code goodbye;            // the close the server sends after its word
  const char* log;               // the session's last line; null: turned away, counted in the tally instead
};
// clang-format off
const ReasonText kReasons[] = {
    {EndReason::PageClosed,     {},               close_code::none,            "ended: page closed"},
    {EndReason::ProgramEnded,   Ending::Ended,    close_code::normal,          "ended: the magazine ended"},
    {EndReason::ProgramFailed,  Ending::Failed,   close_code::internal_error,  "failed: the magazine could not start"},
    {EndReason::Idle,           Ending::Idle,     close_code::going_away,      "ended: idle"},
    {EndReason::Refused,        {},               close_code::none,            "ended: refused a message"},
    {EndReason::ServerStopping, Ending::Stopping, close_code::going_away,      "ended: server stopping"},
    {EndReason::Full,           Ending::Full,     close_code::try_again_later, nullptr},
    {EndReason::AddressBusy,    Ending::Busy,     close_code::try_again_later, nullptr},
    {EndReason::NoProgram,      Ending::Failed,   close_code::internal_error,  "refused: the program could not be started"},
    {EndReason::NotNow,         Ending::Stopping, close_code::going_away,      nullptr},
};
// clang-format on

std::string EndWord(Ending ending) { return "end " + std::string(WordOf(ending)); }

const ReasonText& TextOf(EndReason reason) {
  for (const ReasonText& r : kReasons)
    if (r.reason == reason) return r;
  return kReasons[0];
}

}  // namespace

std::string NewSessionId() {
  static std::mt19937_64 random{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                std::random_device{}()};
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(random()));
  return id;
}

ReaderSession::ReaderSession(tcp::socket socket, Services& services, std::string address,
                             std::unique_ptr<SessionBook::WaitingPlace> waiting)
    : ws_(std::move(socket)),
      services_(services),
      address_(std::move(address)),
      waiting_(std::move(waiting)),
      master_(ws_.get_executor()),
      exit_(ws_.get_executor()),
      idle_(ws_.get_executor()),
      kill_(ws_.get_executor()) {}

// Left open, master_ and exit_ would close the descriptors themselves, and ReaderProgram's
// destructor would close the same numbers again.
ReaderSession::~ReaderSession() {
  // The descriptors belong to the program object.
  if (master_.is_open()) master_.release();
  if (exit_.is_open()) exit_.release();
}

void ReaderSession::Accept(beast::http::request<beast::http::empty_body> upgrade) {
  beast::error_code ec;
  ws_.next_layer().socket().set_option(tcp::no_delay(true), ec);
  ws_.set_option(websocket::stream_base::timeout{kHandshakeTime, kDeadPage / 2, true});
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(beast::http::field::server, "skwserve"); }));
  // A longer message fails the read with message_too_big, which ReadPage() turns into
  // EndReason::Refused.
  ws_.read_message_max(kMaxPageMessage);
  auto request = std::make_shared<beast::http::request<beast::http::empty_body>>(std::move(upgrade));
  ws_.async_accept(*request, [self = shared_from_this(), request](beast::error_code error) {
    if (!error) self->OnAccepted();
  });
}

void ReaderSession::OnAccepted() {
  const Admission admission = services_.book.Admit(address_, shared_from_this());
  if (admission == Admission::Stopping) return Refuse(EndReason::NotNow);
  if (admission == Admission::Full) return Refuse(EndReason::Full);
  if (admission == Admission::AddressBusy) return Refuse(EndReason::AddressBusy);
  counted_ = true;
  waiting_.reset();
  id_ = NewSessionId();
  dir_ = services_.directories.Make(id_);
  // The account's tasks are counted now, not at the server's start: what
  // else it runs comes and goes meanwhile.
  if (!dir_ || !program_.Start(services_.options.magazine, *dir_,
                               LimitsFor(services_.options.maxSessions, TasksOfThisAccount()))) {
    std::fprintf(stderr, "skwserve: session %s: cannot start SKW3: %s\n", id_.c_str(), std::strerror(errno));
    return Refuse(EndReason::NoProgram);
  }
  master_.assign(program_.Master());
  exit_.assign(program_.ExitFd());
  services_.watch.Add(dir_->Home(), id_, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->LookForApplications();
  });
  LogSession(address_, id_, "started");
  ReadProgram();
  WaitForExit();
  ReadPage();
  ArmIdle();
}

void ReaderSession::Refuse(EndReason reason) {
  reason_ = reason;
  ending_ = true;
  // A reader turned away is told, then closed without waiting long for its
  // answer: it holds its address's place among the waiting until then.
  ws_.set_option(websocket::stream_base::timeout{kRefusalWait, kRefusalWait, false});
  const Ending ending = *TextOf(reason).toPage;
  Send(EndWord(ending), false);
  // A session let in whose program could not start is logged as it ends.
  if (counted_) return Finish();
  finished_ = true;
  services_.refusals.Count(AddressKey(address_), WordOf(ending));
}

void ReaderSession::End(EndReason reason) {
  if (ending_) return;
  ending_ = true;
  if (reason == EndReason::ProgramEnded && ReaderProgram::CouldNotRun(exitStatus_))
    reason = EndReason::ProgramFailed;
  reason_ = reason;
  if (const auto ending = TextOf(reason).toPage) Send(EndWord(*ending), false);
  idle_.cancel();
  if (program_.Running() && !programExited_) {
    StopProgramIo();
    program_.HangUp();
    kill_.expires_after(kHangUpGrace);
    kill_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->program_.Kill();
    });
  }
  if (programExited_) Finish();
}

// master_ must let go of the descriptor before CloseMaster() closes it, or it would keep a number
// the system may hand out again. A closed master_ also keeps WriteProgram() and Flush() from
// starting new work on the terminal.
void ReaderSession::StopProgramIo() {
  beast::error_code ec;
  master_.cancel(ec);
  if (master_.is_open()) master_.release();
  // Closing the terminal's side is itself the hang-up a terminal gives.
  program_.CloseMaster();
}

void ReaderSession::ReadPage() {
  ws_.async_read(fromPage_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      // Too big, malformed: the library has already failed the connection.
      const bool refused =
          ec == websocket::condition::protocol_violation || ec == websocket::error::message_too_big;
      if (refused) self->refusal_ = ec.message();
      self->End(refused ? EndReason::Refused : EndReason::PageClosed);
      return;
    }
    self->OnPageMessage();
  });
}

void ReaderSession::OnPageMessage() {
  const auto data = fromPage_.cdata();
  const std::string_view message(static_cast<const char*>(data.data()), data.size());
  const PageMessage m = ReadPageMessage(ws_.got_binary(), message);
  if (ending_) {
    // Nothing more goes to a program that is ending.
  } else if (m.kind == PageMessage::Keys) {
    toProgram_.append(message);
    WriteProgram();
    ArmIdle();
  } else if (m.kind == PageMessage::Resize) {
    program_.Resize(m.columns, m.rows);
  }
  fromPage_.consume(fromPage_.size());
  // Keys the program does not take hold the page back, as a full terminal would.
  if (toProgram_.size() < kProgramQueue) ReadPage();
  else pagePaused_ = true;
}

void ReaderSession::LookForApplications() {
  if (!dir_ || finished_) return;
  const Collection c = services_.keeper.Collect(dir_->Home(), id_, AddressKey(address_));
  if (c.kept > 0 || c.newlyLeft > 0) Send("note " + std::string(WordOf(Note::Undelivered)), false);
  if (c.refused > 0) Send("note " + std::string(WordOf(Note::TooMany)), false);
}

void ReaderSession::WriteProgram() {
  if (writingProgram_ || toProgram_.empty() || !master_.is_open()) return;
  // What the program wrote in answer to the keys before is collected before
  // it is given more keys that might write over it, watch or no watch.
  LookForApplications();
  writingProgram_ = true;
  auto bytes = std::make_shared<std::string>(std::move(toProgram_));
  toProgram_.clear();
  asio::async_write(master_, asio::buffer(*bytes),
                    [self = shared_from_this(), bytes](beast::error_code ec, std::size_t) {
                      self->writingProgram_ = false;
                      if (ec) return;
                      self->WriteProgram();
                      if (self->pagePaused_ && self->toProgram_.size() < kProgramQueue && !self->ending_) {
                        self->pagePaused_ = false;
                        self->ReadPage();
                      }
                    });
}

// The next read waits until Send() has its copy of fromProgram_, which is reused. Reads stop at 8
// queued messages of at most 16384 bytes, so a slow page leaves up to 131072 bytes of output here.
void ReaderSession::ReadProgram() {
  master_.async_read_some(asio::buffer(fromProgram_),
                          [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                            if (ec == asio::error::operation_aborted) return;
                            if (ec) {
                              // EIO: every holder of the terminal's other side has gone.
                              self->programOutputDone_ = true;
                              if (self->programExited_ && !self->ending_) {
                                self->End(EndReason::ProgramEnded);
                              }
                              return;
                            }
                            self->Send(std::string(self->fromProgram_.data(), n), true);
                            if (self->toPage_.size() < kPageQueue) self->ReadProgram();
                            else self->programPaused_ = true;
                          });
}

// Exit and end of output come in either order, and the second of them calls End(). If the program
// prints a farewell and quits, the exit may show first; programOutputDone_ is still false, so
// ReadProgram() drains the rest and ends the session at EIO.
void ReaderSession::WaitForExit() {
  exit_.async_wait(asio::posix::stream_descriptor::wait_read,
                   [self = shared_from_this()](beast::error_code ec) {
                     if (ec) return;
                     self->programExited_ = true;
                     self->exitStatus_ = self->program_.Reap();
                     self->kill_.cancel();
                     if (self->ending_) self->Finish();
                     else if (self->programOutputDone_) self->End(EndReason::ProgramEnded);
                     // else: the last of its screen is still to be read; EIO follows.
                   });
}

void ReaderSession::ArmIdle() {
  idle_.expires_after(services_.options.idleTimeout);
  idle_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->End(EndReason::Idle);
  });
}

void ReaderSession::Send(std::string bytes, bool binary) {
  if (closeSent_) return;
  toPage_.push_back({std::move(bytes), binary});
  Flush();
}

// The library allows one write at a time, so the handler sends the next message. The front stays
// in the deque until written: push_back does not move it, and it still counts toward kPageQueue.
void ReaderSession::Flush() {
  if (writingPage_ || closeSent_) return;
  if (toPage_.empty()) {
    // Everything said: the goodbye, when the server ends the session.
    if (ending_ && TextOf(reason_).goodbye != close_code::none) {
      closeSent_ = true;
      ws_.async_close(TextOf(reason_).goodbye, [self = shared_from_this()](beast::error_code) {});
    }
    return;
  }
  writingPage_ = true;
  ws_.binary(toPage_.front().binary);
  ws_.async_write(
      asio::buffer(toPage_.front().bytes), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->writingPage_ = false;
        self->toPage_.pop_front();
        if (ec) {
          self->toPage_.clear();
          self->closeSent_ = true;  // nothing more can reach the page
          self->End(EndReason::PageClosed);
          return;
        }
        if (self->programPaused_ && self->toPage_.size() < kPageQueue && self->master_.is_open()) {
          self->programPaused_ = false;
          self->ReadProgram();
        }
        self->Flush();
      });
}

void ReaderSession::Finish() {
  if (finished_) return;
  finished_ = true;
  if (dir_) {
    services_.watch.Remove(dir_->Home());
    services_.directories.Finish(*dir_, id_, AddressKey(address_));
  }
  std::string what = TextOf(reason_).log;
  if (reason_ == EndReason::Refused) what += " (" + refusal_ + ")";
  if (reason_ == EndReason::ProgramEnded || reason_ == EndReason::ProgramFailed) {
    what += WIFEXITED(exitStatus_) ? " (status " + std::to_string(WEXITSTATUS(exitStatus_)) + ")"
                                   : " (signal " + std::to_string(WTERMSIG(exitStatus_)) + ")";
  }
  LogSession(address_, id_, what);
  if (exit_.is_open()) exit_.release();
  if (counted_) services_.book.Forget(this);
}

}  // namespace skw::serve
