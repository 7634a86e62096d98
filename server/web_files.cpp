#include "server/web_files.h"

#include <span>

namespace skw::serve {

// Made by the build from the page's sources and the web terminal's package.
std::span<const WebFile> EmbeddedWebFiles();

const WebFile* FindWebFile(std::string_view target) {
  if (const auto query = target.find_first_of("?#"); query != std::string_view::npos)
    target = target.substr(0, query);
  for (const WebFile& file : EmbeddedWebFiles())
    if (file.path == target) return &file;
  return nullptr;
}

}  // namespace skw::serve
