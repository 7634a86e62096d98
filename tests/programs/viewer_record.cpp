// A stand-in for the viewer in the end-to-end tests of the viewer launch.
// Shipped as SKW1.DAT, it is what SKW3 runs as SKWTYPE.EXE: it appends one
// record to the file named by SKW_VIEWER_RECORD, holding its arguments, the
// names in its current directory and the bytes of the ANSI.DAT it found
// there, ended by the byte 1Eh (the archive holds line ends of its own), and
// ends at once without touching the screen.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ReadWhole(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<none>";
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

std::string Listing() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(".")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* record = std::getenv("SKW_VIEWER_RECORD");
  if (!record || !*record) return 2;
  std::string line = "args:";
  for (int i = 1; i < argc; ++i) line += std::string(i > 1 ? " " : "") + argv[i];
  char cwd[4096] = "";
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
  line += "|cwd:" + std::string(cwd) + "|files:" + Listing() + "|ansi:" + ReadWhole("ANSI.DAT") + "\x1E";
  const int fd = open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 2;
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return written ? 0 : 2;
}
