#include "screenshot/screens.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/data_file.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/screen_image.h"
#include "render/screen_view.h"
#include "screen/text_screen.h"
#include "screenshot/output_file.h"
#include "viewer/ansi_display.h"
#include "viewer/section_loader.h"

extern char** environ;

namespace skw::shot {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxRows = static_cast<int>(kVideoBytes / 160);  // 204
constexpr std::size_t kRowBytes = 160;

// A file the tool reads, opened only when it is a regular file: a FIFO
// would hold the open, a device never end, a directory fail later.
int OpenInput(const std::string& path, std::uint64_t& size, std::string& error) {
  const int fd = OpenDataFile(path.c_str());
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    const bool special = errno == EACCES && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
    error = path + ": " + (special ? "not a regular file" : std::strerror(errno));
    if (fd >= 0) close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return fd;
}

// At most `most` bytes of the file.
bool ReadAtMost(int fd, std::size_t most, std::string& bytes, const std::string& path, std::string& error) {
  bytes.resize(most);
  std::size_t got = 0;
  while (got < most) {
    const ssize_t n = read(fd, bytes.data() + got, most - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// An error of DOS's file services, thrown out of the viewer's loader.
struct DosFailure {
  DosError error;
};
[[noreturn]] void ThrowDosFailure(DosError error) { throw DosFailure{error}; }

// The last closed copy of the section, read by the viewer's own loader.
bool FindSection(const std::string& archive, const std::string& name, SectionLines& lines,
                 std::string& error) {
  std::uint64_t size = 0;
  const int fd = OpenInput(archive, size, error);
  if (fd < 0) return false;
  close(fd);
  SetFailureHook(ThrowDosFailure);
  try {
    LoadSection(name, lines, archive);
  } catch (const DosFailure& failure) {
    error = archive + ": " + std::string(DosErrorMessage(failure.error));
  }
  SetFailureHook(nullptr);
  if (error.empty() && lines.count < 0) error = archive + ": no section " + name;
  return error.empty();
}

// Whether a row of cells shows nothing: blank glyphs on black (bit 7 too
// is a background where it does not blink).
bool ShowsNothing(const std::uint8_t* row) {
  const std::uint8_t background = bios::Blinks() ? 0x70 : 0xF0;
  for (int i = 0; i < 80; ++i) {
    if (render::ShownCode(row[i * 2]) != ' ' || (row[i * 2 + 1] & background) != 0) return false;
  }
  return true;
}

// The lines drawn by the viewer's loop on the display as it is set: on a
// window as tall as video memory, with the rows that scroll off its top
// kept above it, so that nothing of the piece is lost.
template <typename Lines>
bool DrawWhole(const Lines& lines, const ArtLook& look, WholePiece& piece, std::string& error) {
  TextScreen screen;
  screen.SetVideoMode(0);
  bios::SetCursorShown(false);
  bios::SetBlink(!look.iceColours);
  bios::SetCharacterDots(look.dots);
  SetBiosByte(bda::kRowsMinusOne, static_cast<std::uint8_t>(kMaxRows - 1));
  AnsiState ansi;
  InitAnsiDisplay(ansi, screen);
  ClearAnsiWindow(ansi);
  std::vector<std::uint8_t> cells;
  long scrolledOff = 0;
  ansi.rowScrolledOff = [&](const std::uint8_t* row) {
    if (++scrolledOff <= kMostRows) cells.insert(cells.end(), row, row + kRowBytes);
  };
  // The rows the piece covers: down to the last the cursor reached at a
  // line's end or the last that shows something, whichever is lower.
  int bottom = 1;
  DrawAnsiLines(ansi, lines, [&] { bottom = std::max<int>(bottom, ansi.row); });
  bottom = std::max<int>(bottom, ansi.row);
  const std::uint8_t* video = TheAdapter().video;
  for (int row = kMaxRows; row > bottom; --row)
    if (!ShowsNothing(video + (row - 1) * kRowBytes)) bottom = row;
  // Row 1 stays as the viewer leaves it (each line begins one row down):
  // shown only when the piece drew on it.
  const long covered = scrolledOff + bottom;
  const bool firstShown = covered == 1 || !ShowsNothing(scrolledOff > 0 ? cells.data() : video);
  const long rows = covered - (firstShown ? 0 : 1);
  if (rows > kMostRows) {
    error = "the piece is " + std::to_string(rows) + " rows tall; a picture holds at most " +
            std::to_string(kMostRows);
    return false;
  }
  cells.insert(cells.end(), video, video + bottom * kRowBytes);
  piece.cells = std::move(cells);
  piece.screen = render::ScreenOf(TheAdapter());
  piece.screen.cells = piece.cells.data() + (firstShown ? 0 : kRowBytes);
  piece.screen.rows = static_cast<int>(rows);
  piece.screen.lineHeight = 16;
  piece.screen.cursorShown = false;
  return true;
}

// A private folder for one run of the viewer, removed with everything in it.
struct RunFolder {
  std::string path;
  RunFolder() {
    std::string pattern = fs::temp_directory_path().string() + "/skwshot-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
    RemoveOnSignal(path);
  }
  ~RunFolder() {
    RemoveOnSignal("");
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// The viewer: beside this program in the build's magazine folder, or where
// the install puts the magazine, relative to the folder of the commands.
std::string ViewerPath() {
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path here = ec ? fs::path(".") : exe.parent_path();
  if (fs::exists(here / "SKW1.DAT", ec)) return (here / "SKW1.DAT").string();
  return (here / SKW_SHOT_TO_MAGAZINE / "SKW1.DAT").lexically_normal().string();
}

}  // namespace

bool LoadScreenFile(const std::string& path, std::string& error) {
  std::uint64_t size = 0;
  const int fd = OpenInput(path, size, error);
  if (fd < 0) return false;
  std::string bytes;
  const bool read = ReadAtMost(fd, kLongestScreenFile, bytes, path, error);
  close(fd);
  if (!read) return false;
  int rows = 0;
  switch (CheckScreenFile(bytes, size, rows)) {
    case ScreenFileFault::kNotAScreen:
      error = path + ": not a screen file (a ScreenImage of 80 x 25 or 80 x 50 at B800h:0)";
      return false;
    case ScreenFileFault::kWrongSize:
      error = path + ": the screen file is " + std::to_string(size) + " bytes, not " +
              std::to_string(ScreenFileBytes(rows));
      return false;
    case ScreenFileFault::kNone: break;
  }
  bios::SetMode(bios::kColourText);
  if (rows == 50) bios::SetTextRows(50);
  std::memcpy(TheAdapter().video, bytes.data() + kScreenImageHeaderBytes,
              bytes.size() - kScreenImageHeaderBytes);
  return true;
}

bool ShowSectionAtPrompt(const std::string& archive, const std::string& name, char mode, std::string& error) {
  SectionLines lines;
  if (!FindSection(archive, name, lines, error)) return false;
  RunFolder folder;
  if (folder.path.empty()) {
    error = std::string("cannot make a folder to run the viewer in: ") + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  fs::create_symlink(fs::absolute(archive), folder.path + "/ANSI.DAT", ec);
  const std::string viewer = ViewerPath(), screen = folder.path + "/SCREEN";
  // The viewer on the headless console with no keys to type: it draws the
  // piece, shows its prompt, and ends there, writing its screen.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SKW_", 4) != 0 && std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  for (const char* setting : {"SKW_CONSOLE=headless", "SKW_KEYS="}) env.emplace_back(setting);
  env.push_back("SKW_SCREEN=" + screen);
  env.push_back("TMPDIR=" + folder.path);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string modeArg(1, mode);
  std::string nameArg = name;
  char* argv[] = {const_cast<char*>(viewer.c_str()), nameArg.data(), modeArg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.path.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, viewer.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = viewer + ": " + std::strerror(spawned);
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 3: the viewer waited at its prompt when the (no) keys ran out.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
    error = "the viewer did not reach its prompt on " + name + " of " + archive;
    return false;
  }
  return LoadScreenFile(screen, error);
}

bool DrawWholeSection(const std::string& archive, const std::string& name, WholePiece& piece,
                      std::string& error) {
  SectionLines lines;
  if (!FindSection(archive, name, lines, error)) return false;
  if (DrawWhole(SectionText(lines), ArtLook{}, piece, error)) return true;
  error = archive + ": " + name + ": " + error;
  return false;
}

bool DrawWholeFile(const ArtFile& art, WholePiece& piece, std::string& error) {
  return DrawWhole(art.lines, art.look, piece, error);
}

bool IsScreenFile(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".scn") return true;
  const int fd = OpenDataFile(path.c_str());
  if (fd < 0) return false;
  std::uint8_t head[5] = {};
  const bool read = ::read(fd, head, sizeof head) == sizeof head;
  close(fd);
  const auto header = EncodeScreenImageHeader({kColourSegment, 0, 0});
  return read && std::equal(head, head + sizeof head, header.begin());
}

}  // namespace skw::shot
