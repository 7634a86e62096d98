// The test program as a stand-in for the viewer: shipped as SKW1.DAT, it is
// copied to SKWTYPE.EXE and run by a launch; it then writes down its command
// line, its directory, the ANSI.DAT it found and the descriptors it holds,
// and ends before main.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace skw::sections_test {

inline constexpr const char* kStandInRecordVariable = "SKW_TEST_VIEWER_RECORD";

inline std::string ReadWhole(const char* path, const char* missing = "<none>") {
  std::string bytes;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return missing;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// The open descriptors, "0,1,2,3": the listing's own left out.
inline std::string OpenDescriptors() {
  std::vector<int> fds;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(dir))
        fds.push_back(std::atoi(entry->d_name));
    }
    closedir(dir);
  }
  std::sort(fds.begin(), fds.end());
  std::string text;
  for (int fd : fds) text += (text.empty() ? "" : ",") + std::to_string(fd);
  return text;
}

// Runs before main in every program that includes this header (once: it is
// one inline variable). Only a copy named SKWTYPE.EXE with the record
// variable set acts as the viewer, so the test program itself goes on.
inline const bool kActedAsViewer = [] {
  const char* record = std::getenv(kStandInRecordVariable);
  if (!record || !*record) return false;
  const std::string cmdline = ReadWhole("/proc/self/cmdline", "");
  std::vector<std::string> argv;
  for (std::size_t start = 0; start < cmdline.size();) {
    const std::size_t end = cmdline.find('\0', start);
    argv.push_back(cmdline.substr(start, end - start));
    start = end == std::string::npos ? cmdline.size() : end + 1;
  }
  if (argv.empty() || std::filesystem::path(argv[0]).filename() != "SKWTYPE.EXE") return false;
  std::string line = "args:";
  for (std::size_t i = 1; i < argv.size(); ++i) line += (i > 1 ? " " : "") + argv[i];
  line += "|cwd:" + std::filesystem::current_path().string() + "|ansi:" + ReadWhole("ANSI.DAT") +
          "|fds:" + OpenDescriptors() + "\n";
  const int fd = ::open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
  }
  std::_Exit(0);
}();

// Ships the stand-in as SKW1.DAT in `magazine` while the object lives; each
// run it makes is one line of `record` (archives must hold no line end).
class StandInViewer {
 public:
  StandInViewer(const std::filesystem::path& magazine, std::filesystem::path record)
      : record_(std::move(record)) {
    std::filesystem::copy_file("/proc/self/exe", magazine / "SKW1.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    setenv(kStandInRecordVariable, record_.c_str(), 1);
  }
  ~StandInViewer() { unsetenv(kStandInRecordVariable); }
  StandInViewer(const StandInViewer&) = delete;
  StandInViewer& operator=(const StandInViewer&) = delete;

  // "args:<command tail>|cwd:<directory>|ansi:<ANSI.DAT or <none>>|fds:..."
  // per run: the standard three and the adapter are all it may hold.
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    const std::string all = ReadWhole(record_.c_str(), "");
    for (std::size_t start = 0; start < all.size();) {
      const std::size_t end = all.find('\n', start);
      runs.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return runs;
  }
  void Forget() const { std::filesystem::remove(record_); }
  static std::string Run(const std::string& args, const std::filesystem::path& cwd,
                         const std::string& archive) {
    return "args:" + args + "|cwd:" + cwd.string() + "|ansi:" + archive + "|fds:0,1,2,3";
  }

 private:
  std::filesystem::path record_;
};

}  // namespace skw::sections_test
