/*
 * Maps a bare DOS name to a host path through two process-wide tables: the directory of each
 * folder, and the names placed in folders. SetDosFolder and PlaceDosNames fill them and must run
 * before HostPath for their entries to count; a name found in no placement falls to the current
 * folder.
 */
#include "platform/dos_path.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace skw {
namespace {

struct Placement {
  DosFolder folder;
  std::vector<std::string> names;
};

std::array<std::string, 3> gFolderDirs;
std::vector<Placement> gPlacements;

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

void SetDosFolder(DosFolder folder, std::string hostDir) {
  gFolderDirs[static_cast<int>(folder)] = std::move(hostDir);
}

void PlaceDosNames(DosFolder folder, std::vector<std::string> names) {
  gPlacements.push_back({folder, std::move(names)});
}

const std::string& DosFolderPath(DosFolder folder) { return gFolderDirs[static_cast<int>(folder)]; }

std::string HostPath(std::string_view dosName) {
  if (dosName.find_first_of("/\\:") != std::string_view::npos) return std::string(dosName);
  DosFolder folder = DosFolder::Current;
  for (const auto& placement : gPlacements) {
    for (const auto& name : placement.names) {
      // The search goes on after a hit, so for a name placed twice the later placement wins.
      if (SameName(name, dosName)) folder = placement.folder;
    }
  }
  const std::string& dir = DosFolderPath(folder);
  // Without this an unset directory would turn TEMP.SCN into /TEMP.SCN, a file in the root.
  if (dir.empty()) return std::string(dosName);
  return dir + "/" + std::string(dosName);
}

std::pair<std::string, std::string> SplitHostPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // /TEMP.SCN keeps its slash as the directory; /a/b splits into /a and b.
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace skw
