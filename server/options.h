// What skwserve is told on its command line.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace skw::serve {

struct Options {
  std::string listenHost = "127.0.0.1";
  unsigned short listenPort = 8080;
  std::string magazine;      // the magazine directory SKW3 runs from
  std::string applications;  // where the readers' applications are kept
  int maxSessions = 256;
  int perAddress = 8;  // 0: no limit (behind a proxy every reader has its address)
  std::chrono::seconds idleTimeout{15 * 60};
  std::vector<std::string> allowOrigins;  // empty: the server's own
  std::string user;                       // who to run as when started by root
  std::string state;                      // the server's own lasting state (undelivered applications)
  int applicationsPerHour = 10;           // from one session, and from one address
  // The pseudo-terminal reader (SKW3 per reader) in place of the web page.
  bool terminal = false;
  std::string web;  // the web page's folder (the default: beside the executable)
};

// The options, or none after a message on stderr (or the help on stdout,
// then `helped` is set).
std::optional<Options> ParseOptions(int argc, char** argv, bool& helped);

// "15m" -> 900 s, "30s", "2h"; a bare number counts minutes.
std::optional<std::chrono::seconds> ParseDuration(const std::string& text);

// Where the web page's folder is looked for when --web is not given, in
// order: the build tree's (build/web beside build/magazine) and the
// install's (share/skarnweave/web beside bin/), from the executable's own
// directory.
std::vector<std::string> DefaultWebFolders(const std::string& executableDir);

}  // namespace skw::serve
