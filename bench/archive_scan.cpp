// The archive scans: FetchArticle's (LoadArticle) on an article archive and
// the viewer's LoadSection on a screen archive, each 10 MB with the wanted
// section last, so that the scan reads the whole file as it always does;
// beside a plain sequential read of the same file, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/goal_reporter.h"
#include "platform/adapter.h"
#include "platform/dos_path.h"
#include "sections/archive_reader.h"
#include "sections/program_state.h"
#include "viewer/section_loader.h"

namespace {

constexpr std::int64_t kBigArchive = 10 << 20;
constexpr std::int64_t kTinyArchive = 16 << 10;
constexpr std::size_t kReadBuffer = 64 * 1024;  // what the scan reads at a time

std::string gFolder;

std::string Folder(std::int64_t bytes) { return gFolder + "/" + std::to_string(bytes); }

// Sections of text lines of up to 80 characters, each opened and closed by
// its marker line and, in an article archive, headed by the author and date
// items; the section the scans look for comes last.
std::string MakeArchive(std::size_t bytes, bool articles, const std::string& last) {
  std::mt19937 random(1996);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // clang-format off
  static const char* const kWords[] = {"the", "scene", "ansi", "group", "release", "block", "shade", "board",
                                       "courier", "night", "ferry", "issue", "art", "pack", "new", "old"};
  // clang-format on
  std::string archive;
  archive.reserve(bytes + 16384);
  auto section = [&](const std::string& name) {
    const std::string marker = "\xEF" + name + "\r\n";
    archive += marker;
    if (articles) archive += "\" Vel Cobalt\",\" 03-02-94\"\r\n";
    for (int line = 0, lines = 40 + below(150); line < lines; ++line) {
      std::string text;
      if (articles) {
        while (text.size() < 60u + static_cast<unsigned>(below(20)))
          text += std::string(kWords[below(16)]) + ' ';
        text.resize(std::min<std::size_t>(text.size(), 80));
      } else {
        for (int column = 0; column < 80;) {
          if (below(3) == 0)
            text += "\x1b[" + std::to_string(below(2)) + ";3" + std::to_string(below(8)) + "m";
          const int run = std::min(1 + below(7), 80 - column);
          text.append(static_cast<std::size_t>(run), static_cast<char>(0xB0 + below(3)));
          column += run;
        }
      }
      archive += text + "\r\n";
    }
    archive += marker;
    // Something between sections, as the packer leaves a blank line.
    archive += "\r\n";
  };
  for (int n = 0; archive.size() < bytes; ++n) section("Section " + std::to_string(n));
  section(last);
  return archive;
}

// The archives, each size in a folder of its own, written once; the scans'
// current folder becomes that one. Returns the file's size.
std::int64_t Archive(const std::string& dosName, std::int64_t bytes, bool articles) {
  static std::map<std::pair<std::string, std::int64_t>, std::int64_t> written;
  const std::string folder = Folder(bytes);
  skw::SetDosFolder(skw::DosFolder::Current, folder);
  const auto key = std::make_pair(dosName, bytes);
  if (const auto it = written.find(key); it != written.end()) return it->second;
  std::filesystem::create_directories(folder);
  const std::string archive = MakeArchive(static_cast<std::size_t>(bytes), articles, "Last Section");
  std::ofstream(folder + "/" + dosName, std::ios::binary) << archive;
  return written[key] = static_cast<std::int64_t>(archive.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("bytes");
  for (const std::int64_t bytes : {kBigArchive, kTinyArchive}) b->Arg(bytes);
  b->Unit(benchmark::kMillisecond);
}

void BM_FetchArticleScan(benchmark::State& state) {
  const std::int64_t size = Archive("ARTICLES.1", state.range(0), true);
  static skw::ProgramState program;
  for (auto _ : state) {
    std::string author, date;
    const int lines = skw::LoadArticle(program, 1, "Last Section", author, date);
    if (lines <= 0) state.SkipWithError("the last section was not found");
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FetchArticleScan)->Apply(Sizes);

void BM_LoadSectionScan(benchmark::State& state) {
  const std::int64_t size = Archive("ANSI.DAT", state.range(0), false);
  static skw::SectionLines lines;
  for (auto _ : state) {
    skw::LoadSection("Last Section", lines);
    if (lines.count <= 0) state.SkipWithError("the last section was not found");
    benchmark::DoNotOptimize(lines.count);
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadSectionScan)->Apply(Sizes);

// The yardstick: the same file read from start to end in pieces of the
// scan's size, the bytes not looked at.
void PlainRead(benchmark::State& state, const std::string& dosName, bool articles) {
  const std::int64_t size = Archive(dosName, state.range(0), articles);
  const std::string path = Folder(state.range(0)) + "/" + dosName;
  // On a cache line, as the scan's buffer is.
  struct alignas(64) Buffer {
    char bytes[kReadBuffer];
  };
  const auto buffer = std::make_unique<Buffer>();
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t total = 0;
    for (ssize_t n; (n = read(fd, buffer->bytes, kReadBuffer)) > 0;) total += n;
    close(fd);
    if (total != size) state.SkipWithError("short read");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * size);
}
void BM_PlainReadArticles(benchmark::State& state) { PlainRead(state, "ARTICLES.1", true); }
void BM_PlainReadScreens(benchmark::State& state) { PlainRead(state, "ANSI.DAT", false); }
BENCHMARK(BM_PlainReadArticles)->Apply(Sizes);
BENCHMARK(BM_PlainReadScreens)->Apply(Sizes);

// The usual table, then each scan's time against the plain read of its file
// from this same run (medians when repeated). The scans carry no goal: the
// viewer and the pager read one archive per showing, in well under a
// millisecond; the figures are kept to show where they stand.
class ScanReporter : public skw::bench::GoalReporter {
 protected:
  // In the table's unit
  std::optional<double> Figure(const Run& run) const override { return run.GetAdjustedRealTime(); }

  void Finalize() override {
    GoalReporter::Finalize();
    std::printf("\nFigures (each scan against the plain read of its file; no goal):\n");
    for (const auto& [size, times] : FiguresByArgument()) {
      for (const auto& [scan, plain] : {std::pair{"BM_FetchArticleScan", "BM_PlainReadArticles"},
                                        std::pair{"BM_LoadSectionScan", "BM_PlainReadScreens"}}) {
        const double scanTime = Find(times, scan), plainTime = Find(times, plain);
        if (scanTime <= 0 || plainTime <= 0) continue;
        std::printf("  %-20s %-14s %9.3f ms   plain read %9.3f ms   x%4.2f\n", scan, size.c_str(), scanTime,
                    plainTime, scanTime / plainTime);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (skw::CreateAdapter() < 0) return 1;
  ScanReporter reporter;
  return skw::bench::RunBenchmarksInScratch(argc, argv, reporter, gFolder);
}
