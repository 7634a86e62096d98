// The page's own files, built into skwserve: the only things it serves.
// A request's path is looked up in this table and nowhere else.
#pragma once

#include <string_view>

namespace skw::serve {

struct WebFile {
  std::string_view path;  // as requested, e.g. "/xterm.js"
  std::string_view type;  // Content-Type
  std::string_view bytes;
};

// The file for a request's path (its query left out), or null.
const WebFile* FindWebFile(std::string_view target);

}  // namespace skw::serve
