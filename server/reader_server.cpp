/*
 * Builds the server's parts around one io_context, brings them up in a fixed order and takes them
 * down again on a signal. Start does what can fail first and returns false at the first failure;
 * after it the work happens in handlers run by io_. Stop ends the sessions first, then the
 * services they use, and last the loop itself.
 */
#include "server/reader_server.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>

#include "server/privileges.h"

namespace skw::serve {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// How long a stopping server waits for the pages to answer its goodbye
// once every program has ended.
constexpr auto kGoodbyeWait = std::chrono::seconds(1);

// The soft limit on open descriptors, or 1024 when it is unlimited or cannot be read.
long Descriptors() {
  rlimit files{};
  return getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
             ? static_cast<long>(files.rlim_cur)
             : 1024;
}
}  // namespace

// Members are initialised in the order the header declares them, so options_ must stay ahead of
// those that read it; the parameter has been moved from by then.
ReaderServer::ReaderServer(asio::io_context& io, Options options)
    : io_(io),
      options_(std::move(options)),
      book_(options_.maxSessions, options_.perAddress, WaitingCeiling(Descriptors(), options_.maxSessions)),
      refusals_(io),
      watch_(io),
      keeper_(options_.applications, options_.state + "/undelivered", options_.applicationsPerHour,
              options_.perAddress > 0),
      directories_(io, keeper_),
      services_{options_, {}, book_, refusals_, watch_, keeper_, directories_},
      listener_(io, services_),
      // A closed terminal (SIGHUP) and SIGQUIT end the server as cleanly as SIGTERM.
      signals_(io),
      lastCall_(io) {}

bool ReaderServer::Start() {
  if (!options_.terminal) {
    std::string error;
    web_ = WebFolder::Load(options_.web, error);
    if (!web_) {
      std::fprintf(stderr, "skwserve: --web %s\n", error.c_str());
      return false;
    }
    // Points into web_, which therefore must not be reset or loaded again while services_ is in
    // use.
    services_.web = &*web_;
  }
  boost::system::error_code ec;
  // Only a numeric address parses; a host name such as "localhost" is not looked up.
  services_.listening = asio::ip::make_address(options_.listenHost, ec);
  if (ec) {
    std::fprintf(stderr, "skwserve: not an address to listen on: %s\n", options_.listenHost.c_str());
    return false;
  }
  // The port is opened before root is given up, as a low one may need it; the directories and kept
  // applications are touched only afterwards, as the new user.
  if (!listener_.Open(tcp::endpoint(services_.listening, options_.listenPort))) return false;
  if (!BecomeUser(options_.user)) return false;
  if (!directories_.Start()) return false;
  keeper_.DeliverKept();
  watch_.Start();
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) signals_.add(sig);
  // Waited for once, so a second signal does not run Stop again.
  signals_.async_wait([this](boost::system::error_code error, int) {
    if (!error) Stop();
  });
  const tcp::endpoint local = listener_.Local();
  const std::string host =
      local.address().is_v6() ? "[" + local.address().to_string() + "]" : local.address().to_string();
  std::fprintf(stderr, "skwserve: listening on http://%s:%u/\n", host.c_str(), local.port());
  listener_.Run();
  return true;
}

void ReaderServer::Stop() {
  std::fprintf(stderr, "skwserve: stopping, ending %zu sessions\n", book_.Sessions());
  listener_.Close();
  // The services are closed only in this callback, because a session that finishes still calls the
  // watch and the directories.
  book_.StopAll([this] {
    watch_.Stop();
    refusals_.Flush();
    directories_.Close();
    // The pages' goodbyes (close frames) get a moment, then the loop ends
    // whatever connections are left.
    lastCall_.expires_after(kGoodbyeWait);
    lastCall_.async_wait([this](boost::system::error_code) { io_.stop(); });
  });
}

}  // namespace skw::serve
