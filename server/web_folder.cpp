#include "server/web_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace skw::serve {
namespace {

// No file of the page comes near this; a folder holding one is not the page's.
constexpr off_t kFileLimit = 64 << 20;

struct TypeRow {
  std::string_view extension;
  std::string_view type;
};
constexpr TypeRow kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".txt", "text/plain; charset=utf-8"},
};

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A regular file of the folder itself (no link followed), whole, or false
// with errno set: EINVAL for what is not a regular file, ELOOP for a link.
bool ReadRegular(int dir, const char* name, std::string& bytes) {
  const int fd = openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok && (!S_ISREG(st.st_mode) || st.st_size > kFileLimit)) {
    errno = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
    ok = false;
  }
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
  }
  const int error = errno;
  close(fd);
  errno = error;
  return ok;
}

}  // namespace

std::string_view WebFileType(std::string_view name) {
  for (const TypeRow& row : kTypes)
    if (EndsWith(name, row.extension)) return row.type;
  return "application/octet-stream";
}

std::optional<WebFolder> WebFolder::Load(const std::string& dir, std::string& error) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(fd < 0 ? nullptr : fdopendir(fd), closedir);
  if (!listing) {
    error = dir + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  WebFolder folder;
  std::map<std::string, std::string> gzipped;
  errno = 0;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    // Hidden files (an editor's, a copy's half), directories and links are not the page's.
    const bool hidden = name.empty() || name[0] == '.';
    if (std::string bytes; !hidden && ReadRegular(dirfd(listing.get()), name.c_str(), bytes)) {
      if (EndsWith(name, ".gz")) gzipped[name.substr(0, name.size() - 3)] = std::move(bytes);
      else folder.files_[name] = {std::string(WebFileType(name)), std::move(bytes), {}};
    } else if (!hidden && errno != EINVAL && errno != ELOOP) {
      error = dir + "/" + name + ": " + std::strerror(errno);
      return std::nullopt;
    }
    errno = 0;
  }
  if (errno != 0) {
    error = dir + ": " + std::strerror(errno);
    return std::nullopt;
  }
  for (auto& [name, bytes] : gzipped)
    if (const auto it = folder.files_.find(name); it != folder.files_.end())
      it->second.gzipped = std::move(bytes);
  const auto index = folder.files_.find("index.html");
  if (index == folder.files_.end()) {
    error = dir + " has no index.html: not the web page's folder (make web builds it)";
    return std::nullopt;
  }
  // The server's mark goes into the page, which its gzipped copy would not have.
  std::string& page = index->second.bytes;
  const auto head = page.find("</head>");
  if (head == std::string::npos) {
    error = dir + "/index.html has no </head>";
    return std::nullopt;
  }
  page.insert(head,
              "<meta name=\"skarnweave-applications\" content=\"" + std::string(kApplicationsPath) + "\">\n");
  index->second.gzipped.clear();
  return folder;
}

const FolderFile* WebFolder::Find(std::string_view target) const {
  if (const auto query = target.find_first_of("?#"); query != std::string_view::npos)
    target = target.substr(0, query);
  if (target.substr(0, 1) != "/") return nullptr;
  target.remove_prefix(1);
  if (target.empty()) target = "index.html";
  // The table holds the folder's own names only: "..", "a/b" and "%2e" name nothing in it.
  const auto it = files_.find(target);
  return it == files_.end() ? nullptr : &it->second;
}

}  // namespace skw::serve
