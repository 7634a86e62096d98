// The file an application form leaves in the reader's current directory:
// its name, its bytes, and writing it whole or not at all.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace skw {

// One line per answer: the answer between double quotes (a quote inside is
// written as it is), then CR LF. Nothing else.
std::string ApplicationFileText(const std::vector<std::string>& answers);

// The characters of a drive or directory part.
inline constexpr std::string_view kPathCharacters = ":\\/";

// False for an empty abbreviation and for one holding a drive or directory
// part: those write no file.
bool AbbreviationNamesAFile(std::string_view abbreviation);

// The file name of an application, UTF-8 as Linux names are: the
// abbreviation's code-page-437 letters as their Unicode glyphs, then the
// form's suffix.
std::string ApplicationFileName(std::string_view abbreviation, std::string_view suffix);

// The host path of a file name in the reader's current directory.
std::string CurrentDirectoryPath(std::string_view name);

// The host calls behind WriteWholeFile; tests put failing ones in.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};
const FileCalls& HostFileCalls();

// Writes `bytes` to a new temporary file beside `path` (created exclusively,
// mode 0600: an application holds what a reader answered), then renames it over `path`: an existing file, or
// a symbolic link, at `path` is replaced, never written through. Returns 0, or the errno of the step that
// failed; then nothing is left behind and `path` is as it was.
int WriteWholeFile(const std::string& path, std::string_view bytes, const FileCalls& calls = HostFileCalls());

// "Could not save the application: disk full" and the like, at most 41
// characters, so that it fits the abbreviation box; a reader's directory that
// is gone is "Could not save: the directory was deleted".
std::string SaveFailureMessage(int error);

}  // namespace skw
