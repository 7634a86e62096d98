// A private X server (Xvfb) for tests and benchmarks of the window console,
// on a display number it picks itself, ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace skw::test {

class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  // Runs an X client command (xdotool) on this display; its output.
  std::string Client(const std::string& command) const;
  // The id of the visible window whose name begins "Skarnweave", focused;
  // 0 if none came within ten seconds.
  unsigned long AwaitWindow() const;

 private:
  void Start();
  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace skw::test
