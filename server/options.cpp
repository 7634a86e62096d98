/*
 * Turns the command line into an Options value, or into a message on stderr and no value.
 * ParseOptions looks each argument up in one table of rows, whose functions check the value and
 * store it; the help text is printed from the same table. After the arguments come the steps that
 * need all of them together: required options, the default state directory, absolute paths, and
 * the choice between web page and terminal. Their order matters, as the later checks use the
 * completed paths.
 */
#include "server/options.h"

#include <unistd.h>

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>

namespace skw::serve {
namespace {

// Takes the text only if all of it is a number: "8x", " 8", "+8" and the empty string fail, as
// does a value too big for an int. out is written on success alone, so a default stays in place
// otherwise.
bool ParseInt(const std::string& text, int low, int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// "ADDRESS:PORT", "[V6]:PORT" or ":PORT", the address numeric: what is
// listened on is never up to a name service.
bool ParseListen(const std::string& text, Options& o) {
  // The last colon parts off the port, since an IPv6 address has colons too: "[::1]:8080" gives
  // "[::1]" and "8080".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = 0;
  if (!ParseInt(text.substr(colon + 1), 0, 65535, port)) return false;
  if (host.empty()) host = "127.0.0.1";
  boost::system::error_code ec;
  boost::asio::ip::make_address(host, ec);
  if (ec) return false;
  // Host and port are stored only when both are good, so a failed parse leaves the defaults whole.
  o.listenHost = host;
  o.listenPort = static_cast<unsigned short>(port);
  return true;
}

// One option. take stores the value and returns false to reject it; ParseOptions then gives up
// altogether, so a value already stored does no harm.
struct OptionRow {
  const char* name;
  const char* argument;  // null: a switch, which takes no value
  const char* help;
  std::function<bool(const std::string&, Options&)> take;
};

// Built on first use and kept for the life of the program, so pointers to its rows stay valid. A
// new option needs only a row here to be both parsed and shown in the help.
const std::vector<OptionRow>& Table() {
  static const std::vector<OptionRow> rows = {
      {"--listen", "ADDRESS:PORT",
       "the numeric address and port to listen on, e.g. 127.0.0.1:8080 or [::1]:8080 (default "
       "127.0.0.1:8080, "
       "loopback only; port 0 picks a free one)",
       ParseListen},
      {"--magazine", "DIR", "the magazine directory holding SKW3 and its archives (required with --terminal)",
       [](const std::string& v, Options& o) {
         o.magazine = v;
         return !v.empty();
       }},
      {"--applications", "DIR",
       "where the applications readers send are kept, each under a name of its own (required)",
       [](const std::string& v, Options& o) {
         o.applications = v;
         return !v.empty();
       }},
      {"--max-sessions", "N", "readers at once (default 256); the next one is asked to come back in a minute",
       [](const std::string& v, Options& o) { return ParseInt(v, 1, 100000, o.maxSessions); }},
      {"--per-address", "N",
       "readers at once from one address (default 8; 0: no limit, for use behind a proxy)",
       [](const std::string& v, Options& o) { return ParseInt(v, 0, 100000, o.perAddress); }},
      {"--idle-timeout", "DURATION",
       "a session with no key for this long ends (default 15m; s, m or h, a bare number counts minutes)",
       [](const std::string& v, Options& o) {
         const auto d = ParseDuration(v);
         if (d) o.idleTimeout = *d;
         return d.has_value();
       }},
      {"--user", "NAME",
       "the user the server and every reader's program run as; needed when started by root, which "
       "skwserve then stops being once it listens",
       [](const std::string& v, Options& o) {
         o.user = v;
         return !v.empty();
       }},
      {"--state", "DIR",
       "the server's own lasting state: applications that could not be delivered wait there for the next "
       "start (default $XDG_STATE_HOME/skwserve, else ~/.local/state/skwserve)",
       [](const std::string& v, Options& o) {
         o.state = v;
         return !v.empty();
       }},
      {"--applications-per-hour", "N",
       "applications taken in an hour from one session, and from one address unless --per-address is 0 "
       "(default 10)",
       [](const std::string& v, Options& o) { return ParseInt(v, 1, 100000, o.applicationsPerHour); }},
      {"--terminal", nullptr,
       "serve the pseudo-terminal reader in place of the web page: one SKW3 for each reader, drawn by a "
       "web terminal in the reader's browser",
       [](const std::string&, Options& o) {
         o.terminal = true;
         return true;
       }},
      {"--web", "DIR",
       "the web page's folder, as make web builds it (default: build/web beside the build's magazine "
       "directory, else share/skarnweave/web of the install)",
       [](const std::string& v, Options& o) {
         o.web = v;
         return !v.empty();
       }},
      {"--allow-origin", "ORIGIN",
       "a page origin allowed to open a session, e.g. https://mag.example (repeatable; default: the "
       "server's own, the origin whose host is the request's Host, when that names this machine: a loopback "
       "address, localhost or the address listened on)",
       [](const std::string& v, Options& o) {
         // Adds to the list where the other options overwrite, so every origin given counts, while
         // of any other repeated option the last one holds.
         o.allowOrigins.push_back(v);
         return !v.empty();
       }},
  };
  return rows;
}

void PrintHelp() {
  std::printf(
      "Usage: skwserve --applications DIR [--web DIR | --terminal --magazine DIR] [options]\n"
      "Serves the Skarnweave magazine to web browsers: the web page, in which each reader's browser\n"
      "runs the magazine and sends its applications here; or with --terminal, for each reader one\n"
      "SKW3 on a pseudo-terminal of its own.\n\n");
  for (const OptionRow& row : Table())
    std::printf("  %s%s%s\n      %s\n", row.name, row.argument ? " " : "", row.argument ? row.argument : "",
                row.help);
  std::printf("  --help\n      this text\n");
}

}  // namespace

// "90s" gives 90 seconds, "15m" 900, "2h" 7200 and a bare "20" 1200. Zero, a negative number and a
// unit without a number give nothing.
std::optional<std::chrono::seconds> ParseDuration(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int multiplier = 60;
  std::string digits = text;
  switch (text.back()) {
    case 's':
      multiplier = 1;
      digits.pop_back();
      break;
    case 'm':
      multiplier = 60;
      digits.pop_back();
      break;
    case 'h':
      multiplier = 3600;
      digits.pop_back();
      break;
    default: break;
  }
  int value = 0;
  // For "s" alone digits is empty by now, and ParseInt refuses it.
  if (!ParseInt(digits, 1, 1000000, value)) return std::nullopt;
  // Widened before multiplying: the largest value, 1000000 hours, is 3600000000 seconds, more than
  // a 32-bit int holds.
  return std::chrono::seconds{static_cast<long long>(value) * multiplier};
}

std::vector<std::string> DefaultWebFolders(const std::string& executableDir) {
  if (executableDir.empty()) return {};
  // The folders are sought beside the executable's own directory: for /opt/skw/bin they are
  // /opt/skw/web and /opt/skw/share/skarnweave/web, in that order.
  const std::filesystem::path up = std::filesystem::path(executableDir).parent_path();
  return {(up / "web").string(), (up / "share" / "skarnweave" / "web").string()};
}

// Returns nothing both for an error and after printing the help; helped tells the two apart, so
// that the caller can end with success for the latter.
std::optional<Options> ParseOptions(int argc, char** argv, bool& helped) {
  Options o;
  helped = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      helped = true;
      return std::nullopt;
    }
    std::string name(arg), value;
    bool inline_value = false;
    // Only the first '=' divides, so a value may contain more of them: "--web=/a=b" gives "/a=b".
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = std::string(arg.substr(0, eq));
      value = std::string(arg.substr(eq + 1));
      inline_value = true;
    }
    const OptionRow* row = nullptr;
    for (const OptionRow& r : Table())
      if (name == r.name) row = &r;
    if (!row) {
      std::fprintf(stderr, "skwserve: unknown option %s (see --help)\n", std::string(arg).c_str());
      return std::nullopt;
    }
    if (!row->argument) {
      // Even "--terminal=" with nothing after it is refused, which is why inline_value is kept
      // apart from an empty value.
      if (inline_value) {
        std::fprintf(stderr, "skwserve: %s takes no value\n", row->name);
        return std::nullopt;
      }
    } else if (!inline_value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "skwserve: %s needs %s\n", row->name, row->argument);
        return std::nullopt;
      }
      // Moves i past the value, so the loop does not take it for an option.
      value = argv[++i];
    }
    if (!row->take(value, o)) {
      // row->argument is not null here, because the one switch in the table accepts whatever it is
      // given.
      std::fprintf(stderr, "skwserve: %s: not a valid %s: %s\n", row->name, row->argument, value.c_str());
      return std::nullopt;
    }
  }
  if (o.applications.empty() || (o.terminal && o.magazine.empty())) {
    std::fprintf(stderr,
                 "skwserve: --applications, and with --terminal --magazine, are required (see --help)\n");
    return std::nullopt;
  }
  // XDG_STATE_HOME counts before HOME, and either only as an absolute path; a relative or empty
  // one is passed over. With neither, as in a service started without them, /var/lib/skwserve is
  // used.
  if (o.state.empty()) {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
      o.state = std::string(xdg) + "/skwserve";
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
      o.state = std::string(home) + "/.local/state/skwserve";
    else o.state = "/var/lib/skwserve";
  }
  // Absolute: each program is started from a directory of its own.
  for (std::string* dir : {&o.magazine, &o.applications, &o.state}) {
    // Only the magazine can still be empty here, when --terminal was not given, and it has to stay
    // so rather than become a path.
    if (dir->empty()) continue;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(*dir, ec);
    if (ec) {
      std::fprintf(stderr, "skwserve: %s: %s\n", dir->c_str(), ec.message().c_str());
      return std::nullopt;
    }
    *dir = absolute.lexically_normal().string();
  }
  if (!o.web.empty()) {
    std::error_code ec;
    o.web = std::filesystem::absolute(o.web, ec).lexically_normal().string();
  }
  // Has to come before the search below, so that a non-empty o.web can only be one given by the
  // user.
  if (o.terminal && !o.web.empty()) {
    std::fprintf(stderr,
                 "skwserve: --terminal serves no web page folder; give one of --terminal and --web\n");
    return std::nullopt;
  }
  if (!o.terminal && o.web.empty()) {
    std::error_code ec;
    // The link names the running executable itself, whatever the working directory or argv[0]. If
    // it cannot be read, the list of folders is empty and the message below follows.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The first folder with an index.html is taken, so a build's own page goes before an installed
    // one.
    for (const std::string& dir : DefaultWebFolders(ec ? std::string() : self.parent_path().string()))
      if (std::filesystem::is_regular_file(dir + "/index.html", ec)) {
        o.web = dir;
        break;
      }
    if (o.web.empty()) {
      std::fprintf(stderr,
                   "skwserve: no web page folder beside this skwserve (build it with make web, or give "
                   "--web DIR, or serve the pseudo-terminal reader with --terminal)\n");
      return std::nullopt;
    }
  }
  // Checked at the start, so that a wrong magazine directory stops the server here and not at its
  // first reader.
  if (o.terminal && access((o.magazine + "/SKW3").c_str(), X_OK) != 0) {
    std::fprintf(stderr, "skwserve: no SKW3 to run in %s\n", o.magazine.c_str());
    return std::nullopt;
  }
  return o;
}

}  // namespace skw::serve
