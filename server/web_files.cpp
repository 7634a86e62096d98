#include "server/web_files.h"

#include <span>
#include <string>
#include <vector>

#include "server/protocol.h"

namespace skw::serve {

// Made by the build from the page's sources and the web terminal's package.
std::span<const WebFile> EmbeddedWebFiles();

namespace {

// The built files, and the protocol as the page reads it, made once from
// the server's own description.
const std::vector<WebFile>& Served() {
  static const std::string protocol = ProtocolScript();
  static const std::vector<WebFile> files = [] {
    const std::span<const WebFile> built = EmbeddedWebFiles();
    std::vector<WebFile> all(built.begin(), built.end());
    all.push_back({"/protocol.js", "text/javascript; charset=utf-8", protocol});
    return all;
  }();
  return files;
}

}  // namespace

const WebFile* FindWebFile(std::string_view target) {
  if (const auto query = target.find_first_of("?#"); query != std::string_view::npos)
    target = target.substr(0, query);
  for (const WebFile& file : Served())
    if (file.path == target) return &file;
  return nullptr;
}

}  // namespace skw::serve
