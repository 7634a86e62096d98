// Runs one of our programs for a test: arguments, environment additions, a
// working directory; returns how it ended.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skw::test {

struct RunResult {
  int exitStatus = -1;  // the exit code, or -1 when a signal ended it
  int signal = 0;
  std::string output;  // standard output and error together
};

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd,
                     int timeoutSeconds = 20);

// A fresh temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace skw::test
