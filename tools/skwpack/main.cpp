// skwpack: packs the editors' article and screen files into the magazine's
// section archives, and lists, extracts and checks archives.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "tools/skwpack/archive.h"
#include "tools/skwpack/sources.h"

namespace fs = std::filesystem;
using namespace skw::pack;

namespace {

// Also the exit code for files that cannot be read or written and for exceptions; wrong arguments
// give kUsage instead.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

constexpr std::string_view kUsageText =
    "usage: skwpack pack-articles SRC_DIR OUT_ARCHIVE\n"
    "       skwpack pack-screens SRC_DIR OUT_ARCHIVE\n"
    "       skwpack list ARCHIVE\n"
    "       skwpack extract ARCHIVE OUT_DIR\n"
    "       skwpack check ARCHIVE [--articles|--screens]\n";

int Usage() {
  std::cerr << kUsageText;
  return kUsage;
}

// Prints each problem on standard error and hands back the exit code, so a command can end with
// `return Refuse(...)`.
int Refuse(const std::vector<Problem>& problems, const std::string& outcome) {
  for (const Problem& p : problems) std::cerr << Describe(p) << "\n";
  std::cerr << "skwpack: " << problems.size() << (problems.size() == 1 ? " problem; " : " problems; ")
            << outcome << "\n";
  return kRefused;
}

// The line the archive opens with, outside any section. Only printable ASCII
// of the file name goes in, so no name can add a line of its own.
std::string Comment(const fs::path& archive) {
  std::string name = archive.filename().string();
  for (char& c : name) {
    // Bytes above 127 are caught whether char is signed or not: as negative values they are below
    // the blank, as positive ones above the tilde.
    if (c < ' ' || c > '~') c = '?';
  }
  // The line begins with a plain letter, so ReadArchive cannot take it for a marker.
  return "Skarnweave archive " + name + " - packed by skwpack";
}

// A temporary file in the archive's own folder renamed over it: readers see
// the old archive or the whole new one, never a part.
bool WriteAtomically(const fs::path& target, std::string_view bytes, std::string& error) {
  // Keeping the temporary file beside the target matters because rename does not work across file
  // systems. A bare file name has no parent path, so the current folder is used.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the chosen name into the string's own buffer, so `temp` afterwards names the
  // real file.
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkstemp creates the file for its owner alone; this lets everyone read the finished archive.
  bool ok = fchmod(fd, 0644) == 0;
  // write may take fewer bytes than offered. If 4096 of 10000 are taken, the next call offers the
  // 5904 from index 4096. An interrupted call is simply repeated.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) ok = false;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // errno has to be saved before close and unlink, which may change it.
  if (!ok) error = std::strerror(errno);
  // The descriptor is closed in either case, but its error counts only when nothing failed before.
  // Some write errors show up only here, so the rename must wait for it.
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  // After a successful rename the temporary name is gone, so there is something to remove only on
  // failure.
  if (!ok) unlink(temp.c_str());
  return ok;
}

int Pack(Kind kind, const fs::path& sourceDir, const fs::path& archive) {
  std::error_code error;
  // A source path that does not exist gives a notice and the run goes on, while one that exists
  // but is no folder ends it.
  if (!fs::exists(sourceDir, error)) {
    std::cerr << "skwpack: " << sourceDir.string() << " does not exist; " << archive.string()
              << " gets no sections\n";
  } else if (!fs::is_directory(sourceDir, error)) {
    std::cerr << "skwpack: " << sourceDir.string() << " is not a folder\n";
    return kRefused;
  }
  std::vector<Problem> problems;
  const std::vector<Section> sections = ReadFolder(sourceDir, kind, problems);
  const std::vector<Problem> more = Validate(sections, kind);
  // Problems from reading and from validating are joined before the decision, so the editor sees
  // both together. A single one leaves the old archive untouched.
  problems.insert(problems.end(), more.begin(), more.end());
  if (!problems.empty()) return Refuse(problems, archive.string() + " not written");

  std::string why;
  if (!WriteAtomically(archive, WriteArchive(sections, kind, Comment(archive)), why)) {
    std::cerr << "skwpack: cannot write " << archive.string() << ": " << why << "\n";
    return kRefused;
  }
  std::cout << "skwpack: " << archive.string() << ": " << sections.size()
            << (sections.size() == 1 ? " section\n" : " sections\n");
  return 0;
}

// Reports the failure itself, so callers only need to return kRefused on an empty result.
std::optional<std::string> ReadArchiveFile(const fs::path& archive) {
  auto bytes = ReadFile(archive);
  if (!bytes) std::cerr << "skwpack: cannot read " << archive.string() << "\n";
  return bytes;
}

int List(const fs::path& archive) {
  const auto bytes = ReadArchiveFile(archive);
  if (!bytes) return kRefused;
  // Only the layout is read, without Validate, so sections with faulty content can still be
  // listed. For articles the count leaves out the header line, which TakeHeader has removed.
  const ReadResult read = ReadArchive(*bytes, archive.string(), std::nullopt);
  for (const Section& s : read.sections) {
    std::cout << skw::cp437::ToUtf8(s.name) << "\t" << s.lines.size() << "\n";
  }
  // The sections found are already printed by now; the exit code still tells a script that the
  // list is in doubt.
  if (!read.problems.empty()) return Refuse(read.problems, "the list may be incomplete");
  return 0;
}

int Extract(const fs::path& archive, const fs::path& outDir) {
  const auto bytes = ReadArchiveFile(archive);
  if (!bytes) return kRefused;
  // Unlike List, this applies the content rules too, so an archive that check refuses under the
  // same guessed kind is not extracted.
  ReadResult read = CheckArchive(*bytes, archive.string(), std::nullopt);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < read.sections.size(); ++i) {
    const Section& s = read.sections[i];
    // names[i] belongs to sections[i]. All names are settled before the first file is written, so
    // one unusable name, returned as an empty string, stops the whole extraction.
    names.push_back(SourceFileName(s, read.kind, i, read.sections.size()));
    if (names.back().empty()) {
      read.problems.push_back(
          {s.file, s.nameLine, "section name cannot be a file name in " + outDir.string()});
    }
  }
  if (!read.problems.empty()) return Refuse(read.problems, "nothing extracted");

  std::error_code error;
  fs::create_directories(outDir, error);
  for (std::size_t i = 0; i < read.sections.size(); ++i) {
    const Section& s = read.sections[i];
    const std::string text = read.kind == Kind::kArticles ? ArticleSource(s) : ScreenSource(s);
    // Binary mode keeps the line ends just as the source text has them, and an existing file of
    // that name is replaced.
    std::ofstream out(outDir / names[i], std::ios::binary | std::ios::trunc);
    out << text;
    // A stream that failed to open or to take the text is still in a failed state here, and
    // flushing brings out errors of buffered bytes. Files written in earlier rounds stay in place.
    if (!out.flush()) {
      std::cerr << "skwpack: cannot write " << (outDir / names[i]).string() << "\n";
      return kRefused;
    }
  }
  std::cout << "skwpack: " << read.sections.size()
            << (read.kind == Kind::kArticles ? " articles" : " screens") << " extracted to "
            << outDir.string() << "\n";
  return 0;
}

int Check(const fs::path& archive, std::optional<Kind> kind) {
  const auto bytes = ReadArchiveFile(archive);
  if (!bytes) return kRefused;
  // A given kind overrides the guess. An archive whose first section lacks its quoted header would
  // be guessed as screens; with --articles, TakeHeader reports the header instead.
  const ReadResult checked = CheckArchive(*bytes, archive.string(), kind);
  if (!checked.problems.empty()) return Refuse(checked.problems, archive.string() + " fails the check");
  std::cout << archive.string() << ": " << checked.sections.size()
            << (checked.kind == Kind::kArticles ? " article" : " screen")
            << (checked.sections.size() == 1 ? " section" : " sections") << ", no problems\n";
  return 0;
}

int Run(const std::vector<std::string_view>& args) {
  // Must come first, because args[0] does not exist in an empty vector.
  if (args.empty()) return Usage();
  const std::string_view command = args[0];
  if (command == "pack-articles" && args.size() == 3) return Pack(Kind::kArticles, args[1], args[2]);
  if (command == "pack-screens" && args.size() == 3) return Pack(Kind::kScreens, args[1], args[2]);
  if (command == "list" && args.size() == 2) return List(args[1]);
  if (command == "extract" && args.size() == 3) return Extract(args[1], args[2]);
  if (command == "check" && args.size() == 2) return Check(args[1], std::nullopt);
  if (command == "check" && args.size() == 3 && args[2] == "--articles")
    return Check(args[1], Kind::kArticles);
  if (command == "check" && args.size() == 3 && args[2] == "--screens") return Check(args[1], Kind::kScreens);
  // Reached by an unknown command, a wrong number of arguments or an unknown option after check.
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    // Exceptions from the file system or from memory running out end as a message and exit code 1
    // instead of an abort.
    std::cerr << "skwpack: " << e.what() << "\n";
    return kRefused;
  }
}
