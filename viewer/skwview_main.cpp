// skwview: files of ANSI art through the magazine's viewer, in the terminal
// or a window, one after another (`skarnweave view` starts it).
//
//   skwview [--window] [--rows 25|50] FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_choice.h"
#include "platform/pc.h"
#include "viewer/art_file.h"
#include "viewer/file_viewer.h"

namespace {

constexpr const char* kUsage = "Usage: skarnweave view [--window] [--rows 25|50] FILE...\n";
constexpr const char* kHelp =
    "Shows files of ANSI art as the magazine's viewer shows its own, one after\n"
    "another, as its SAUCE record asks (iCE colours, 8 or 9 dots) and with its\n"
    "title, author and group under it at the end.\n"
    "\n"
    "  --window      in a window of its own, as a VGA showed it\n"
    "  --rows 25|50  the text mode's rows (default 25)\n"
    "\n"
    "Enter shows the next file, Escape leaves. A file must be a regular file of\n"
    "at most 2 MiB of text, and a piece at most 80 columns wide.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "skarnweave view: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 25;
  bool window = false;
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") options = false;
    else if (options && arg == "--window") window = true;
    else if (options && (arg == "--rows" || arg.starts_with("--rows="))) {
      std::string value = arg.size() > 6 ? arg.substr(7) : (i + 1 < argc ? argv[++i] : "");
      if (value != "25" && value != "50") return Usage("--rows wants 25 or 50");
      rows = std::stoi(value);
    } else if (options && arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    } else if (options && arg.starts_with("-") && arg != "-") return Usage("unknown option " + arg);
    else files.push_back(arg);
  }
  if (files.empty()) return Usage("no file to show");

  // Every file is read and checked before anything is shown: a bad one is
  // told on the terminal as it is, not after a showing.
  std::vector<skw::ArtFile> pieces(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string error;
    if (!skw::ReadArtFile(files[i], pieces[i], error)) {
      std::fprintf(stderr, "skarnweave view: %s\n", error.c_str());
      return 1;
    }
  }

  if (window) setenv("SKW_CONSOLE", "window", 1);
  skw::PcSetup setup;
  setup.programName = "skarnweave view";
  // The files are this program's own arguments, not a DOS command line.
  char* programOnly[] = {argv[0], nullptr};
  skw::StartPc(1, programOnly, setup, skw::ConsoleFromEnvironment(setup.programName));
  skw::EndPc(skw::RunFileViewer(pieces, rows));
}
