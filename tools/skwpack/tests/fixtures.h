// What the packer's tests build their cases from.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/skwpack/archive.h"

namespace skw::pack::testing {

// A scratch folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skwpack-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a string of its own to write to. If it fails,
    // path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // Taking the error code keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // Two copies would share one folder, and the first to go would delete it under the other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Missing parent folders are created, so a test can name "src/01.txt" directly. An existing file
// is replaced.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An article source with a well-formed header.
inline std::string Article(std::string_view name, std::string_view body) {
  return "Section: " + std::string(name) + "\nAuthor: VUL/Skarnweave\nDate: 01/28/95\n\n" + std::string(body);
}

inline Section MakeSection(std::string name, std::vector<std::string> lines = {}, std::string author = "",
                           std::string date = "") {
  Section s;
  s.name = std::move(name);
  s.lines = std::move(lines);
  s.author = std::move(author);
  s.date = std::move(date);
  return s;
}

inline std::string Repeat(std::string_view line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

}  // namespace skw::pack::testing
