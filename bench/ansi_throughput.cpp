// Throughput of the ANSI interpreter (MB/s of art through AnsiPrint) on a
// generated art-like stream, against a plain loop that only stores each byte
// with an attribute into video memory.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"

namespace {

constexpr std::int64_t kBigStream = 10 << 20;
constexpr std::int64_t kTinyStream = 4096;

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

// As the viewer feeds a section: its new-line step, then one line.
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
  constexpr std::size_t kChunk = 4096;
  for (auto _ : state) {
    for (std::size_t at = 0; at < art.size(); at += kChunk)
      skw::AnsiPrint(display.ansi, std::string_view(art).substr(at, kChunk));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_AnsiPrintChunks)->Apply(Sizes);

// The yardstick: every byte stored with an attribute, round a 25-row screen.
void BM_PlainByteStore(benchmark::State& state) {
  const std::string& art = Art(state);
  skw::bios::SetMode(skw::bios::kColourText);
  std::uint8_t* const video = skw::TheAdapter().video;
  const std::uint8_t attribute = 0x1F;
  for (auto _ : state) {
    std::size_t offset = 0;
    for (const char c : art) {
      video[offset] = static_cast<std::uint8_t>(c);
      video[offset + 1] = attribute;
      offset += 2;
      if (offset == 4000) offset = 0;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(art.size()));
}
BENCHMARK(BM_PlainByteStore)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  // The PC's adapter alone: nothing here needs a console.
  if (skw::CreateAdapter() < 0) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
