// Where skwshot's picture goes. A regular file (or a new name) is written
// whole or not at all: a hidden temporary beside it (.NAME.XXXXXX) takes the
// name at the end, and an ending signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// removes it first. A symlink's target is what gets written. A character
// device or a FIFO is written through, never renamed over; anything else
// that is not a regular file is refused.
#pragma once

#include <cstdio>
#include <string>

namespace skw::shot {

class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where to write; null when the output could not be opened (see Error).
  std::FILE* file() { return file_; }
  const std::string& Error() const { return error_; }
  // Flushes and closes; a temporary takes the name. False with `error` set.
  bool Commit(std::string& error);

 private:
  std::string path_, target_, temp_, error_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Removes skwshot's private folder for a run of the viewer too (what
// skwshot put in it, then the folder) should an ending signal come; ""
// forgets it.
void RemoveOnSignal(const std::string& folder);

}  // namespace skw::shot
