// The ANSI interpreter's throughput on the benchmark streams as one plain
// program, built both natively and as WebAssembly (the web build's flags),
// so that the two builds of the same code are compared on the same bytes:
// AnsiPrint over each 10 MB stream in 4 KiB pieces, as bench_ansi's
// BM_AnsiPrintChunks feeds it; the median of seven runs, in MB/s, one line
// per stream: "STREAM MB/s". An argument gives another stream size in bytes
// (the smoke run's).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/art_streams.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"

int main(int argc, char** argv) {
  const std::size_t bytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : skw::bench::kBigStream;
  // The PC's adapter alone: nothing here needs a console.
  if (skw::CreateAdapter() < 0) return 1;
  constexpr std::size_t kChunk = 4096;
  constexpr int kRuns = 7;
  for (int s = 0; s < static_cast<int>(std::size(skw::bench::kStreamNames)); ++s) {
    const std::string art = skw::bench::MakeArt(bytes, static_cast<skw::bench::Stream>(s));
    skw::bios::SetMode(skw::bios::kColourText);
    skw::TextScreen screen;
    skw::AnsiState ansi;
    skw::InitAnsiDisplay(ansi, screen);
    skw::ClearAnsiWindow(ansi);
    ansi.fastPath = skw::kAnsiFastPathBuilt;
    std::vector<double> rates;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t at = 0; at < art.size(); at += kChunk)
        skw::AnsiPrint(ansi, std::string_view(art).substr(at, kChunk));
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      rates.push_back(static_cast<double>(art.size()) / took.count() / 1e6);
    }
    std::nth_element(rates.begin(), rates.begin() + kRuns / 2, rates.end());
    std::printf("%s %.1f\n", skw::bench::kStreamNames[s], rates[kRuns / 2]);
  }
  return 0;
}
