// Throughput of the ANSI interpreter (MB/s of art through AnsiPrint) on
// generated art-like streams, in the same run as two references fed the very
// same bytes: libvterm drawing into an 80 x 25 screen (the goal's yardstick),
// and a plain loop that only stores each byte into an 80 x 25 cell array, one
// byte at a time (the memory-bound limit of any interpreter that looks at
// every byte).
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/art_streams.h"
#include "bench/goal_reporter.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"

namespace {

using skw::bench::kBigStream;
using skw::bench::kStreamNames;
using skw::bench::MakeArt;
using skw::bench::Stream;

constexpr std::int64_t kTinyStream = 4096;
constexpr std::size_t kChunk = 4096;
// The goal: AnsiPrint at least this many times as fast as libvterm.
constexpr double kTimesLibvterm = 5;

// Benchmark arguments: the stream's size, and which stream.
const std::string& Art(const benchmark::State& state) {
  static std::map<std::pair<std::int64_t, int>, std::string> streams;
  const std::pair<std::int64_t, int> key{state.range(0), static_cast<int>(state.range(1))};
  auto [it, made] = streams.try_emplace(key);
  if (made) it->second = MakeArt(static_cast<std::size_t>(key.first), static_cast<Stream>(key.second));
  return it->second;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bytes", "stream"});
  for (const std::int64_t bytes : {kBigStream, kTinyStream}) {
    for (int stream = 0; stream < static_cast<int>(std::size(kStreamNames)); ++stream)
      b->Args({bytes, stream});
  }
  b->Unit(benchmark::kMillisecond);
}

std::vector<std::string_view> Lines(const std::string& art) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < art.size();) {
    const std::size_t end = art.find("\r\n", at);
    lines.push_back(std::string_view(art).substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

struct Display {
  Display() {
    skw::bios::SetMode(skw::bios::kColourText);
    skw::InitAnsiDisplay(ansi, screen);
    skw::ClearAnsiWindow(ansi);
  }
  skw::TextScreen screen;
  skw::AnsiState ansi;
};

// As the viewer feeds a section, through its own loop: the new-line step,
// then one line, the
// stream's CR LF left out. Each call must leave video memory whole, so in
// scrolling art every line costs two moves of the whole window (the step's
// scroll and the wrap's), and each of the two calls loads the CRTC.
void BM_AnsiPrintLines(benchmark::State& state) {
  const std::string& art = Art(state);
  const std::vector<std::string_view> lines = Lines(art);
  Display display;
  for (auto _ : state) {
    skw::DrawAnsiLines(display.ansi, lines);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_AnsiPrintLines)->Apply(Sizes);

// The raw stream, CR LF and all, in 4 KiB pieces; with the shortcut beside
// the readable machine (the interpreter as it runs), or the machine alone.
void PrintChunks(benchmark::State& state, bool fastPath) {
  const std::string& art = Art(state);
  Display display;
  display.ansi.fastPath = fastPath;
  for (auto _ : state) {
    for (std::size_t at = 0; at < art.size(); at += kChunk)
      skw::AnsiPrint(display.ansi, std::string_view(art).substr(at, kChunk));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
void BM_AnsiPrintChunks(benchmark::State& state) { PrintChunks(state, skw::kAnsiFastPathBuilt); }
void BM_ReadableMachine(benchmark::State& state) { PrintChunks(state, false); }
BENCHMARK(BM_AnsiPrintChunks)->Apply(Sizes);
BENCHMARK(BM_ReadableMachine)->Apply(Sizes);

// The same raw stream, in the same pieces, through libvterm's parser, state
// and screen layers into an 80 x 25 screen. Bytes are taken as 8-bit
// characters, as the art means them, not as UTF-8.
void BM_Libvterm(benchmark::State& state) {
  const std::string& art = Art(state);
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    for (std::size_t at = 0; at < art.size(); at += kChunk)
      vterm_input_write(vt, art.data() + at, std::min(kChunk, art.size() - at));
    benchmark::ClobberMemory();
  }
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{0, 0}, &cell);
  benchmark::DoNotOptimize(cell);
  vterm_free(vt);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_Libvterm)->Apply(Sizes);

struct Cell {
  std::uint8_t code, attribute;
};

// The yardstick: every byte, escapes included, stored as the character of
// the next cell of an 80 x 25 array, row by row and round again. The loop is
// kept to one byte at a time: vectorised it would be a copy, which no
// interpreter of a byte stream can be.
__attribute__((optimize("no-tree-vectorize"))) void StoreEachByte(const std::string& art,
                                                                  Cell (&cells)[25][80]) {
  int row = 0, column = 0;
  for (const char c : art) {
    cells[row][column] = Cell{static_cast<std::uint8_t>(c), 0x1F};
    if (++column == 80) {
      column = 0;
      if (++row == 25) row = 0;
    }
  }
}

void BM_PlainCellStore(benchmark::State& state) {
  const std::string& art = Art(state);
  static Cell cells[25][80];
  for (auto _ : state) {
    StoreEachByte(art, cells);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(cells);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_PlainCellStore)->Apply(Sizes);

// The usual table, then the goal worked out from this same run: the
// interpreter against libvterm on each stream; the plain loop beside them.
class ThroughputReporter : public skw::bench::GoalReporter {
 protected:
  // MB/s
  std::optional<double> Figure(const Run& run) const override {
    const auto rate = run.counters.find("bytes_per_second");
    if (rate == run.counters.end()) return std::nullopt;
    return rate->second.value / 1e6;
  }

  void Finalize() override {
    GoalReporter::Finalize();
    std::printf("\nGoals (MB/s; AnsiPrint over each stream >= %.0f x libvterm; the plain loop is no goal):\n",
                kTimesLibvterm);
    for (const auto& [arguments, rates] : FiguresByArgument()) {
      const double vterm = Find(rates, "BM_Libvterm"), plain = Find(rates, "BM_PlainCellStore");
      if (vterm <= 0 || plain <= 0) continue;
      long long bytes = 0;
      int stream = 0;
      if (std::sscanf(arguments.c_str(), "bytes:%lld/stream:%d", &bytes, &stream) != 2) continue;
      if (stream < 0 || stream >= static_cast<int>(std::size(kStreamNames))) continue;
      // The goal is AnsiPrint's over the stream; the viewer's feed (its
      // line step between the lines) and the readable machine without its
      // shortcut are shown beside it.
      for (const char* interpreter : {"BM_AnsiPrintChunks", "BM_AnsiPrintLines", "BM_ReadableMachine"}) {
        const double rate = Find(rates, interpreter);
        if (rate <= 0) continue;
        // On the 10 MB streams; the tiny ones are the smoke run's.
        const bool goal = std::string_view(interpreter) == "BM_AnsiPrintChunks" && bytes == kBigStream;
        std::printf("  %-20s %-10s %9lld B %8.1f   libvterm %6.1f (x%5.1f)   plain %7.1f (x%4.2f)   %s\n",
                    interpreter, kStreamNames[stream], bytes, rate, vterm, rate / vterm, plain, rate / plain,
                    Judge(goal, rate >= kTimesLibvterm * vterm));
      }
    }
    PrintVerdict("run the interpreter and libvterm on the same stream to compare", "throughput goal");
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The PC's adapter alone: nothing here needs a console.
  if (skw::CreateAdapter() < 0) return 1;
  ThroughputReporter reporter;
  return skw::bench::RunBenchmarks(argc, argv, reporter);
}
