// Throughput of the ANSI interpreter (MB/s of art through AnsiPrint) on a
// generated art-like stream, in the same run as two references fed the very
// same bytes: libvterm drawing into an 80 x 25 screen, and a plain loop that
// only stores each byte into an 80 x 25 cell array, one byte at a time (the
// memory-bound limit of any interpreter that looks at every byte).
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/goal_reporter.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"

namespace {

constexpr std::int64_t kBigStream = 10 << 20;
constexpr std::int64_t kTinyStream = 4096;
constexpr std::size_t kChunk = 4096;

// Rows of 80 columns ended by CR LF: colour changes every few characters,
// half-tone and block characters with some letters, and runs of cursor-forward
// skips, as drawn art is. A row of 80 wraps at once and the line end moves
// down again, so each takes two screen rows. Scrolling art runs down the
// screen and scrolls twice a row once at the bottom; art in place starts
// again at the top (ESC [H) every 12 rows, as an animation does, and never
// scrolls.
std::string MakeArt(std::size_t bytes, bool inPlace) {
  static constexpr unsigned char kGlyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE,
                                              0xFE, ' ',  'k',  'r',  'w',  '.',  ':',  0xFA};
  std::mt19937 random(1993);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string art;
  art.reserve(bytes + 512);
  for (int line = 0; art.size() < bytes; ++line) {
    if (inPlace && line % 12 == 0) art += "\x1b[H";
    int column = 0;
    while (column < 80) {
      const int roll = below(10);
      if (roll < 3) {
        art += "\x1b[";
        if (below(2)) art += below(2) ? "1;" : "0;";
        art += "3" + std::to_string(below(8));
        if (below(3) == 0) art += ";4" + std::to_string(below(8));
        art += 'm';
      } else if (roll == 3) {
        const int skip = std::min(1 + below(12), 80 - column);
        art += "\x1b[" + std::to_string(skip) + "C";
        column += skip;
        continue;
      }
      for (int run = 2 + below(6); run > 0 && column < 80; --run, ++column)
        art += static_cast<char>(kGlyphs[below(sizeof kGlyphs)]);
    }
    art += "\r\n";
  }
  return art;
}

// Benchmark arguments: the stream's size, and 1 for art in place.
const std::string& Art(const benchmark::State& state) {
  static std::map<std::pair<std::int64_t, bool>, std::string> streams;
  const std::pair<std::int64_t, bool> key{state.range(0), state.range(1) != 0};
  auto [it, made] = streams.try_emplace(key);
  if (made) it->second = MakeArt(static_cast<std::size_t>(key.first), key.second);
  return it->second;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bytes", "in_place"});
  for (const std::int64_t bytes : {kBigStream, kTinyStream}) {
    for (const int inPlace : {0, 1}) b->Args({bytes, inPlace});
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

// As the viewer feeds a section: its new-line step, then one line, the
// stream's CR LF left out. Each call must leave video memory whole, so in
// scrolling art every line costs two moves of the whole window (the step's
// scroll and the wrap's), and each of the two calls loads the CRTC.
void BM_AnsiPrintLines(benchmark::State& state) {
  const std::string& art = Art(state);
  const std::vector<std::string_view> lines = Lines(art);
  Display display;
  for (auto _ : state) {
    for (const std::string_view line : lines) {
      skw::StartAnsiLine(display.ansi);
      skw::AnsiPrint(display.ansi, line);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_AnsiPrintLines)->Apply(Sizes);

// The raw stream, CR LF and all, in 4 KiB pieces.
void BM_AnsiPrintChunks(benchmark::State& state) {
  const std::string& art = Art(state);
  Display display;
  for (auto _ : state) {
    for (std::size_t at = 0; at < art.size(); at += kChunk)
      skw::AnsiPrint(display.ansi, std::string_view(art).substr(at, kChunk));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_AnsiPrintChunks)->Apply(Sizes);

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

// The usual table, then the goals worked out from this same run: the
// interpreter against libvterm and against the plain loop, per stream.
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
    std::printf("\nGoals (MB/s; AnsiPrint over the stream >= 10 x libvterm and >= 0.75 x the plain loop):\n");
    for (const auto& [stream, rates] : FiguresByArgument()) {
      const double vterm = Find(rates, "BM_Libvterm"), plain = Find(rates, "BM_PlainCellStore");
      if (vterm <= 0 || plain <= 0) continue;
      // The goal is AnsiPrint's over the stream; the viewer's feed (its
      // line step between the lines) is shown beside it.
      for (const char* interpreter : {"BM_AnsiPrintChunks", "BM_AnsiPrintLines"}) {
        const double rate = Find(rates, interpreter);
        if (rate <= 0) continue;
        // On the 10 MB stream; the tiny one is the smoke run's.
        const bool goal = std::string_view(interpreter) == "BM_AnsiPrintChunks" &&
                          stream.rfind("bytes:" + std::to_string(kBigStream) + "/", 0) == 0;
        const bool met = rate >= 10 * vterm && rate >= 0.75 * plain;
        std::printf("  %-20s %-30s %8.1f   libvterm %6.1f (x%5.1f)   plain %7.1f (x%4.2f)   %s\n",
                    interpreter, stream.c_str(), rate, vterm, rate / vterm, plain, rate / plain, Judge(goal, met));
      }
    }
    PrintVerdict("run the interpreter, libvterm and the plain loop on the same stream to compare", "throughput goal");
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The PC's adapter alone: nothing here needs a console.
  if (skw::CreateAdapter() < 0) return 1;
  ThroughputReporter reporter;
  return skw::bench::RunBenchmarks(argc, argv, reporter);
}
