// skwpic: the picture converter of the magazine's art desk.
//   skwpic check IN.pic...          format, grids, glyphs and size of each picture
//   skwpic to-ans IN.pic OUT.ANS    the picture as ANSI, for art editors and viewers
//   skwpic to-cpp OUT.cpp OUT.h IN.pic...
//                                   the fourteen pictures as the data compiled into SKW3
//                                   and the header that names them
//   skwpic from-ans IN.ANS OUT.pic NAME [WIDTH HEIGHT]
//                                   ANSI art (from an art editor) back into a picture
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_choice.h"
#include "platform/pc.h"
#include "tools/skwpic/ansi_import.h"
#include "tools/skwpic/picfile.h"

namespace {

using skw::picfile::PicFile;

int Usage() {
  std::cerr << "usage: skwpic check IN.pic...\n"
               "       skwpic to-ans IN.pic OUT.ANS\n"
               "       skwpic to-cpp OUT.cpp OUT.h IN.pic...\n"
               "       skwpic from-ans IN.ANS OUT.pic NAME [WIDTH HEIGHT]\n";
  return 2;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  return static_cast<bool>(out.flush());
}

// Reads and parses one picture; prints the reason and returns false when it is unusable.
bool Load(const std::string& path, PicFile& pic) {
  std::string text;
  if (!ReadFile(path, text)) {
    std::cerr << path << ": cannot read\n";
    return false;
  }
  auto result = skw::picfile::Parse(text);
  if (!result.picture) {
    std::cerr << path << ": " << result.error << "\n";
    return false;
  }
  pic = std::move(*result.picture);
  if (const std::string problem = skw::picfile::SizeProblem(pic); !problem.empty()) {
    std::cerr << path << ": " << problem << "\n";
    return false;
  }
  return true;
}

int Check(const std::vector<std::string>& paths) {
  int failed = 0;
  for (const std::string& path : paths) {
    PicFile pic;
    if (!Load(path, pic)) {
      ++failed;
      continue;
    }
    for (const std::string& warning : skw::picfile::AnsiWarnings(pic)) {
      std::cerr << path << ": warning: " << warning << "\n";
    }
    std::cout << path << ": " << pic.name << ", " << pic.width << " x " << pic.height << ", ok\n";
  }
  return failed == 0 ? 0 : 1;
}

int ToAnsi(const std::string& in, const std::string& out) {
  PicFile pic;
  if (!Load(in, pic)) return 1;
  for (const std::string& warning : skw::picfile::AnsiWarnings(pic)) {
    std::cerr << in << ": warning: " << warning << "\n";
  }
  if (!WriteFile(out, skw::picfile::ToAnsi(pic))) {
    std::cerr << out << ": cannot write\n";
    return 1;
  }
  return 0;
}

int ToCpp(const std::string& out, const std::string& header, const std::vector<std::string>& ins) {
  std::map<std::string, PicFile> byName;
  bool ok = true;
  for (const std::string& path : ins) {
    PicFile pic;
    if (!Load(path, pic)) {
      ok = false;
      continue;
    }
    const std::string name = pic.name;
    if (!byName.emplace(name, std::move(pic)).second) {
      std::cerr << path << ": a second picture named " << name << "\n";
      ok = false;
    }
  }
  // StoredPicture() must answer for every picture SKW3 asks for, and nothing else
  // may slip into the program; the data follow the order of the known list.
  std::vector<PicFile> ordered;
  for (const auto& known : skw::picfile::KnownPictures()) {
    auto it = byName.find(std::string(known.name));
    if (it == byName.end()) {
      std::cerr << "skwpic: picture " << known.name << " is missing\n";
      ok = false;
      continue;
    }
    ordered.push_back(std::move(it->second));
    byName.erase(it);
  }
  for (const auto& [name, pic] : byName) {
    std::cerr << "skwpic: " << name << " is not one of SKW3's pictures\n";
    ok = false;
  }
  if (!ok) return 1;
  if (!WriteFile(out, skw::picfile::ToCpp(ordered))) {
    std::cerr << out << ": cannot write\n";
    return 1;
  }
  if (!WriteFile(header, skw::picfile::ToHeader(ordered))) {
    std::cerr << header << ": cannot write\n";
    return 1;
  }
  return 0;
}

// The size of one of SKW3's pictures, or the one given.
bool PictureSize(const std::vector<std::string>& args, int& width, int& height) {
  if (args.size() == 6) {
    width = std::atoi(args[4].c_str());
    height = std::atoi(args[5].c_str());
    return width >= 1 && width <= 80 && height >= 1 && height <= 50;
  }
  for (const auto& known : skw::picfile::KnownPictures()) {
    if (known.name == args[3]) {
      width = known.width;
      height = known.height;
      return true;
    }
  }
  return false;
}

int FromAnsi(int argc, char** argv, const std::vector<std::string>& args) {
  int width = 0, height = 0;
  if (!PictureSize(args, width, height)) {
    std::cerr << "skwpic: give WIDTH (1-80) and HEIGHT (1-50) for a picture that is not one of SKW3's\n";
    return 2;
  }
  std::string ansi;
  if (!ReadFile(args[1], ansi)) {
    std::cerr << args[1] << ": cannot read\n";
    return 1;
  }
  // The art is drawn on an emulated PC of the tool's own, with no terminal.
  skw::PcSetup setup;
  setup.programName = "skwpic";
  skw::StartPc(argc, argv, setup, skw::QuietConsole());
  const PicFile picture = skw::picfile::FromAnsi(ansi, args[3], width, height);
  if (!WriteFile(args[2], skw::picfile::Format(picture))) {
    std::cerr << args[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "check" && args.size() >= 2) {
    return Check({args.begin() + 1, args.end()});
  }
  if (command == "to-ans" && args.size() == 3) return ToAnsi(args[1], args[2]);
  if (command == "from-ans" && (args.size() == 4 || args.size() == 6)) return FromAnsi(argc, argv, args);
  if (command == "to-cpp" && args.size() >= 4) {
    return ToCpp(args[1], args[2], {args.begin() + 3, args.end()});
  }
  return Usage();
}
