// The web build's module: SKW3 and SKWTYPE in one WebAssembly module, on the
// browser console. The page's loader has put the archives into /magazine;
// here the program files join them, as the magazine directory holds them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/module_programs.h"

// The two programs' mains, renamed by the build (the module has one main).
int Skw3Main(int argc, char** argv);
int SkwtypeMain(int argc, char** argv);

namespace {

constexpr const char* kMagazine = "/magazine";
// Where the reader's application files go: the page offers each one saved
// here as a download.
constexpr const char* kReaderFolder = "/reader";

bool WriteFile(const std::string& path, std::string_view contents) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool whole = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  return std::fclose(f) == 0 && whole;
}

}  // namespace

int main(int, char**) {
  skw::AddModuleProgram({"SKW3", Skw3Main});
  skw::AddModuleProgram({"SKWTYPE", SkwtypeMain});
  const std::string magazine = kMagazine;
  // SKW3 finds its folder as a Linux program does, by /proc/self/exe.
  if (!WriteFile(magazine + "/SKW3", skw::ModuleProgramFile("SKW3")) ||
      !WriteFile(magazine + "/SKW1.DAT", skw::ModuleProgramFile("SKWTYPE")) ||
      symlink((magazine + "/SKW3").c_str(), "/proc/self/exe") != 0 || mkdir(kReaderFolder, 0755) != 0 ||
      chdir(kReaderFolder) != 0) {
    std::perror("Skarnweave cannot lay out its disk");
    return 1;
  }
  char program[] = "SKW3";
  char* argv[] = {program, nullptr};
  return Skw3Main(1, argv);
}
