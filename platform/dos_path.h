// Where a DOS file name lives on the Linux side.
//
// The programs name their files as DOS did ("ARTICLES.1", "TEMP.SCN"). Each
// name belongs to one of three folders: the magazine directory (the shipped,
// perhaps read-only data), the run's private working directory (scratch copies
// and saved screens) or the reader's current directory (everything else, such
// as application files). A program registers which names go where at start-up.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skw {

enum class DosFolder { Current, Magazine, Work };

// Sets the host directory of a folder ("" means the process's current directory).
void SetDosFolder(DosFolder folder, std::string hostDir);

// Files of these names (compared without regard to case) live in `folder`.
void PlaceDosNames(DosFolder folder, std::vector<std::string> names);

// The host directory of a folder, "" for the process's current directory.
const std::string& DosFolderPath(DosFolder folder);

// The host path of a DOS file name: the name is looked up in the table, the
// folder's directory is put in front. Names holding a directory part are used
// as they are, relative to the current directory.
std::string HostPath(std::string_view dosName);

// A host path as its directory ("." when it names none) and its last name.
std::pair<std::string, std::string> SplitHostPath(const std::string& path);

}  // namespace skw
