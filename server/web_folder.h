// The web page's folder (index.html, the module, its loader, the archives),
// read once at start: its own regular files and nothing else, so that no
// path from a request reaches the file system. Where a file has a gzipped
// copy beside it (NAME.gz), that copy goes to the browsers that take it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace skw::serve {

// Where the page finds that the server takes its applications: a meta
// element the server adds to the page, naming the path applications are
// sent to. A page without it, on a static host, offers a download.
inline constexpr std::string_view kApplicationsPath = "/application";

// The Content-Type of a file by its name: the page's own kinds
// (application/wasm for the module), the rest plain bytes.
std::string_view WebFileType(std::string_view name);

struct FolderFile {
  std::string type;
  std::string bytes;
  std::string gzipped;  // empty: none beside it
};

class WebFolder {
 public:
  // The folder's files, or none with `error` set (missing, unreadable, no
  // index.html, or an index.html with no head to add the server's mark to).
  static std::optional<WebFolder> Load(const std::string& dir, std::string& error);

  // The file a request's path names ("/" is index.html; the query left out),
  // or null.
  const FolderFile* Find(std::string_view target) const;

 private:
  std::map<std::string, FolderFile, std::less<>> files_;
};

}  // namespace skw::serve
