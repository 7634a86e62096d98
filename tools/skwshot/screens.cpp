/*
 * Brings a screen onto the emulated adapter in one of three ways: from a saved screen file, by
 * running the viewer as a child process and loading the screen it saved, or by drawing an archive
 * section here with the viewer's own ANSI routines. The three share the adapter's video memory and
 * the BIOS data, so a later call replaces what an earlier one drew. The functions return false
 * with the reason in error when they fail.
 */
#include "tools/skwshot/screens.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/pc.h"
#include "screen/text_screen.h"
#include "tools/skwpack/archive.h"
#include "viewer/ansi_display.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace skw::shot {
namespace {

namespace fs = std::filesystem;

// A row is 80 cells of two bytes; the division drops any part row at the end of video memory.
constexpr int kMaxRows = static_cast<int>(kVideoBytes / 160);  // 204

// An empty file gives an empty string; nullopt means the file could not be opened.
std::optional<std::string> ReadBytes(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last closed copy of the section, as the viewer's loader takes it.
std::optional<pack::Section> FindSection(const std::string& archive, const std::string& name,
                                         std::string& error) {
  const auto bytes = ReadBytes(archive, error);
  if (!bytes) return std::nullopt;
  const pack::ReadResult read = pack::ReadArchive(*bytes, archive, pack::Kind::kScreens);
  std::optional<pack::Section> found;
  // Runs on after a match, so that a later section of the same name replaces an earlier one.
  for (const auto& section : read.sections)
    if (section.name == name) found = section;
  if (!found) error = archive + ": no section " + name;
  return found;
}

// A private folder for one run of the viewer, removed with everything in it.
struct RunFolder {
  // Stays empty when the folder could not be made, which the user of this struct must check.
  std::string path;
  RunFolder() {
    std::string pattern = fs::temp_directory_path().string() + "/skwshot-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~RunFolder() {
    std::error_code ec;
    // The error code form keeps the destructor from throwing. Links are removed without being
    // followed, so the archive that ANSI.DAT points to stays.
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

std::string ProgramFolder() {
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

// The checks come before the first change to the adapter, so a refused file leaves the screen as
// it was.
bool LoadScreenFile(const std::string& path, std::string& error) {
  const auto bytes = ReadBytes(path, error);
  if (!bytes) return false;
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes->data());
  // The header words are little-endian: A0 0F is 4000, the 25 * 160 bytes of an 80 x 25 screen. A
  // file too short for a header gets length 0 and is refused below.
  const std::size_t length = bytes->size() >= 7 ? (b[5] | b[6] << 8) : 0;
  if (bytes->size() < 7 || b[0] != 0xFD || (b[1] | b[2] << 8) != kColourSegment || (b[3] | b[4] << 8) != 0 ||
      (length != 25 * 160 && length != 50 * 160)) {
    error = path + ": not a screen file (a ScreenImage of 80 x 25 or 80 x 50 at B800h:0)";
    return false;
  }
  // The exact match also guarantees that the copy below stays inside the bytes read.
  if (bytes->size() != 7 + length) {
    error = path + ": the screen file is " + std::to_string(bytes->size()) + " bytes, not " +
            std::to_string(7 + length);
    return false;
  }
  // Mode first, then rows, then cells: on a PC a mode set returns to 25 rows and blanks the
  // screen.
  bios::SetMode(bios::kColourText);
  if (length == 50 * 160) bios::SetTextRows(50);
  std::memcpy(TheAdapter().video, b + 7, length);
  return true;
}

bool ShowSectionAtPrompt(const std::string& archive, const std::string& name, char mode, std::string& error) {
  // The section itself is not needed here; looking it up first reports a wrong name without
  // starting the viewer.
  if (!FindSection(archive, name, error)) return false;
  // Lives until the function returns, so the screen file is loaded before the folder goes.
  RunFolder folder;
  if (folder.path.empty()) {
    error = std::string("cannot make a folder to run the viewer in: ") + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  // The target must be absolute, since a relative one would be resolved from the run folder.
  fs::create_symlink(fs::absolute(archive), folder.path + "/ANSI.DAT", ec);
  const std::string viewer = ProgramFolder() + "/SKW1.DAT", screen = folder.path + "/SCREEN";
  // The viewer on the headless console with no keys to type: it draws the
  // piece, shows its prompt, and ends there, writing its screen.
  std::vector<std::string> env;
  // The caller's own settings are left out so that they cannot compete with the entries of the
  // same names added below.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SKW_", 4) != 0 && std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  for (const char* setting : {"SKW_CONSOLE=headless", "SKW_KEYS="}) env.emplace_back(setting);
  env.push_back("SKW_SCREEN=" + screen);
  env.push_back("TMPDIR=" + folder.path);
  // These pointers lead into the strings of env, which must not grow from here on.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string modeArg(1, mode);
  std::string nameArg = name;
  char* argv[] = {const_cast<char*>(viewer.c_str()), nameArg.data(), modeArg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child alone; this process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, folder.path.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, viewer.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawn returns its error number, so errno is not consulted.
    error = viewer + ": " + std::strerror(spawned);
    return false;
  }
  // Starts at 0 so that a waitpid that fails outright reads as exit code 0 and is reported below.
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

// Draws on a screen made as tall as the section needs instead of the usual 25 or 50 rows. Height
// stops at kMaxRows: a section of 300 lines gets 204 rows, and its top scrolls away.
bool DrawWholeSection(const std::string& archive, const std::string& name, render::TextScreen& shown,
                      std::string& error) {
  const auto section = FindSection(archive, name, error);
  if (!section) return false;
  // Row 1 stays as the viewer leaves it (each line begins one row down),
  // and one more row below the last line keeps the last line end from
  // scrolling.
  const int rows = std::min<int>(static_cast<int>(section->lines.size()) + 1, kMaxRows);
  TextScreen screen;
  screen.SetVideoMode(0);
  bios::SetCursorShown(false);
  // Must precede InitAnsiDisplay, which sets the window's bottom from this byte. With at most 204
  // rows the value is at most 203 and fits.
  SetBiosByte(bda::kRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  AnsiState ansi;
  InitAnsiDisplay(ansi, screen);
  SetAnsiWindow(ansi);
  // Blanks the whole tall window, rows below the normal screen included, so no earlier picture
  // shows through.
  ClearAnsiWindow(ansi);
  // One AnsiState serves the whole section, so a colour set in one line still holds in the next.
  for (const auto& line : section->lines) {
    StartAnsiLine(ansi);
    AnsiPrint(ansi, line);
  }
  shown = render::ScreenOf(TheAdapter());
  shown.rows = rows;
  shown.lineHeight = 16;
  shown.cursorShown = false;
  // Row 1 is shown only when the piece drew on it.
  bool rowOneBlank = true;
  // A space on a coloured background counts as drawn; the foreground and blink bits of a blank do
  // not.
  for (int i = 0; i < 80; ++i)
    rowOneBlank =
        rowOneBlank && render::ShownCode(shown.cells[i * 2]) == ' ' && (shown.cells[i * 2 + 1] & 0x70) == 0;
  // An empty section has one row, which is kept so that the result is never without rows.
  if (rowOneBlank && rows > 1) {
    shown.cells += 160;
    shown.rows -= 1;
  }
  return true;
}

}  // namespace skw::shot
