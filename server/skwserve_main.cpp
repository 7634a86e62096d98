// skwserve: the magazine for web browsers. See server/README.md.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <boost/asio/io_context.hpp>

#include <cstdio>

#include "server/options.h"
#include "server/privileges.h"
#include "server/reader_server.h"

int main(int argc, char** argv) {
  bool helped = false;
  auto options = skw::serve::ParseOptions(argc, argv, helped);
  if (!options) return helped ? 0 : 2;
  if (!skw::serve::MayRunAs(options->user)) return 2;
  struct stat st {};
  if (stat(options->applications.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "skwserve: --applications %s is not a directory\n", options->applications.c_str());
    return 2;
  }
  // A page gone mid-write is an error to handle, not a reason to die.
  signal(SIGPIPE, SIG_IGN);
  // Three descriptors a reader (socket, terminal, program): as many as the
  // system lets this process have.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  boost::asio::io_context io{1};
  skw::serve::ReaderServer server(io, std::move(*options));
  if (!server.Start()) return 1;
  io.run();
  return 0;
}
