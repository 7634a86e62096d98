/*
 * Turns a named file into the lines and display settings the viewer draws from, or into a one-line
 * reason for refusing it. ReadArtFile opens the file, holds it to kLongestArtFile and hands the
 * bytes to ParseArtFile, which has sauce::Read part the art from its record, copies the record's
 * wishes into the look and lets ArtLines split the text. Reasons travel up through `why`, and
 * ReadArtFile puts the path in front of them.
 */
#include "viewer/art_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/data_file.h"

namespace skw {
namespace {

// Up to `most` + 1 bytes, so that a file that grew past the bound since its
// size was taken is still seen to be too long.
bool ReadBounded(int fd, std::size_t most, std::string& bytes, std::string& why) {
  bytes.resize(most + 1);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    // A signal came before any byte was read; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

std::string TooLong(std::uint64_t bytes) {
  return "too long for a piece of ANSI art (" + std::to_string(bytes) + " bytes; at most " +
         std::to_string(kLongestArtFile) + ")";
}

}  // namespace

std::vector<std::string> ArtLines(std::string_view art) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < art.size()) {
    std::size_t end = art.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = art.size();
    lines.emplace_back(art.substr(start, end - start));
    start = end + 1;
    // CR LF is one line end, so its LF is stepped over: "a\r\n\nb" gives "a", "" and "b".
    if (end + 1 < art.size() && art[end] == '\r' && art[end + 1] == '\n') ++start;
  }
  return lines;
}

bool ParseArtFile(std::string_view bytes, ArtFile& art, std::string& why) {
  if (bytes.empty()) {
    why = "an empty file: no art to show";
    return false;
  }
  const sauce::Reading reading = sauce::Read(bytes);
  if (!reading.error.empty()) {
    why = reading.error;
    return false;
  }
  // Art editors never write NUL; executables, pictures and archives do.
  if (reading.art.find('\0') != std::string_view::npos) {
    why = "not ANSI art: it holds NUL bytes, as binary files do";
    return false;
  }
  // From here `art` is overwritten, so after a refusal for width it holds the record but no lines.
  art = ArtFile{};
  art.record = reading.record;
  if (const auto& r = art.record) {
    if (r->width > kArtColumns) {
      why = "its SAUCE record gives a width of " + std::to_string(r->width) +
            " characters; the PC's text mode shows " + std::to_string(kArtColumns);
      return false;
    }
    // A width of 0 means not given and leaves the default of 80.
    if (r->width > 0) art.look.columns = r->width;
    art.look.iceColours = r->iceColours;
    art.look.dots = r->spacing == sauce::LetterSpacing::EightDots ? 8 : 9;
    art.look.aspect = r->aspect;
  }
  art.lines = ArtLines(reading.art);
  return true;
}

bool ReadArtFile(const std::string& path, ArtFile& art, std::string& error) {
  const int fd = OpenDataFile(path.c_str());
  std::string why;
  if (fd < 0) {
    struct stat status {};
    // Kept before the stat call below, which may change errno.
    const int opened = errno;
    if (opened == EISDIR) why = "a directory, not a file";
    else if (opened == EACCES && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
      why = "not a regular file";
    else why = std::strerror(opened);
    error = path + ": " + why;
    return false;
  }
  struct stat status {};
  std::string bytes;
  // The size is checked first, so that a file already known to be too long is not read.
  bool read = fstat(fd, &status) == 0;
  if (!read) why = std::strerror(errno);
  else if (static_cast<std::uint64_t>(status.st_size) > kLongestArtFile) {
    why = TooLong(static_cast<std::uint64_t>(status.st_size));
    read = false;
  } else if ((read = ReadBounded(fd, kLongestArtFile, bytes, why)) && bytes.size() > kLongestArtFile) {
    why = TooLong(bytes.size());
    read = false;
  }
  close(fd);
  if (read && ParseArtFile(bytes, art, why)) return true;
  error = path + ": " + why;
  return false;
}

}  // namespace skw
