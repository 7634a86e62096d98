// The magazine as a reader meets it, each program in a pseudo-terminal of
// its own (xterm-256color, 24-bit colour, 80 x 25): the bytes the terminal
// console writes, the time from a key to the screen, the CPU a waiting
// screen costs (CPU and wake-ups), start-up time and size, and 500 readers at once; the
// viewer showing a section of 999 lines (bytes, and the pace of its lines);
// in-process, the console's CPU for a frame of art.
//
//   bench_terminal MODE [--smoke]
//   MODE: output | latency | idle | startup | readers | viewer | frame | all
//
// --smoke runs each measurement once on the least input (a few keys, short
// windows, four readers), so that CI sees the drivers keep working.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bench/pty_program.h"
#include "console/cell_writer.h"
#include "console/screen_frame.h"
#include "console/terminal_caps.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/pc_timing.h"
#include "render/screen_view.h"

namespace skw::bench {
namespace {

namespace fs = std::filesystem;

// The keys as an xterm sends them with the keypad in application mode,
// which the console asks for.
constexpr std::string_view kUp = "\x1bOA", kDown = "\x1bOB", kRight = "\x1bOC";
constexpr std::string_view kF1 = "\x1bOP", kF2 = "\x1bOQ", kPgDn = "\x1b[6~";
constexpr std::string_view kEnter = "\r", kEscape = "\x1b";

bool gSmoke = false;
int gFailures = 0;
int gMissed = 0;

std::string Magazine() { return MAGAZINE_DIR; }

void Fail(const std::string& what) {
  std::printf("  FAILED: %s\n", what.c_str());
  ++gFailures;
}

void Goal(bool met, const char* format, double value, double limit, const char* unit) {
  std::printf("  goal: %-52s %10.3f %-4s (limit %.3f) %s\n", format, value, unit, limit,
              met ? "met" : "MISSED");
  if (!met) ++gMissed;
}

// A change has been drawn when nothing more has come for this long (a
// growing box's steps come a frame or two apart); shorter in a smoke run,
// whose counts are not judged.
double gQuietMs = 60;

std::size_t Settle(PtyProgram& p) { return p.WaitQuiet(gQuietMs * 3, 5000); }

// A key, then everything it made the console write.
std::size_t KeyBytes(PtyProgram& p, std::string_view key) {
  Settle(p);
  p.Send(key);
  return p.WaitQuiet(gQuietMs * 2, 5000);
}

// The whole screen once more, as after a resize: what a full redraw costs.
std::size_t FullRedrawBytes(PtyProgram& p) {
  Settle(p);
  kill(p.Pid(), SIGWINCH);
  return p.WaitQuiet(gQuietMs * 2, 5000);
}

bool Expect(PtyProgram& p, std::string_view text, double timeoutMs, const char* where) {
  if (p.WaitForText(text, timeoutMs)) return true;
  Fail(std::string("no \"") + std::string(text) + "\" on the screen " + where);
  for (int row = 0; row < 25; ++row) std::printf("    |%s|\n", p.Row(row).c_str());
  return false;
}

ProgramRun Skw3() { return {Magazine() + "/SKW3", {}, Magazine(), 25, 80}; }

// From exec to the opening screen's prompt; a key during the disk check
// ends its pauses early, as it does for a reader.
bool ToOpenerPrompt(PtyProgram& p, bool skipPauses) {
  if (!Expect(p, "Volume", 5000, "at start-up")) return false;
  if (skipPauses) p.Send(" ");
  return Expect(p, "P r e s s", 30000, "after the disk check");
}

bool ToMainMenu(PtyProgram& p, bool skipPauses) {
  if (!ToOpenerPrompt(p, skipPauses)) return false;
  p.Send(kEnter);
  if (!Expect(p, "Cyan Tower", 5000, "for the layout chooser")) return false;
  p.Send(kEnter);
  if (!Expect(p, "Introduction", 5000, "for the main menu")) return false;
  Settle(p);
  return true;
}

// Layout n (1-5) from the main menu, by F2 and the chooser.
bool ChooseLayout(PtyProgram& p, int layout) {
  Settle(p);
  p.Send(kF2);
  if (!Expect(p, "Cyan Tower", 5000, "after F2")) return false;
  for (int i = 1; i < layout; ++i) KeyBytes(p, kDown);
  p.Send(kEnter);
  Settle(p);
  return true;
}

// ---- terminal output -------------------------------------------------------

struct Ratio {
  const char* what;
  std::size_t bytes, full;
};

void PrintRatio(const Ratio& r) {
  std::printf("  %-44s %7zu bytes   full redraw %6zu   1/%.1f\n", r.what, r.bytes, r.full,
              r.bytes ? static_cast<double>(r.full) / static_cast<double>(r.bytes) : 0.0);
}

void MeasureOutput() {
  std::printf(
      "\nTerminal output (bytes the console writes; a full redraw is the same screen after a resize)\n");
  PtyProgram p;
  if (!p.Start(Skw3())) return Fail("cannot start SKW3");

  // The disk check's report, then its fade, one pass a frame. A smoke run
  // ends the report's pauses with a key and redraws nothing.
  std::size_t gagFull = 0;
  if (gSmoke) {
    if (!Expect(p, "Volume", 5000, "at start-up")) return;
    p.Send(" ");
  } else {
    if (!Expect(p, "CORRUPTED", 10000, "in the disk check")) return;
    gagFull = FullRedrawBytes(p);
  }
  std::vector<std::pair<double, std::size_t>> passes;  // a frame's time and bytes
  const std::size_t before = p.BytesRead();
  std::size_t seen = before;
  const double until = NowMs() + 10000;
  while (p.Shows("Volume") && NowMs() < until) {
    if (p.Pump(50) == 0) continue;
    for (const auto& [total, at] : p.Chunks()) {
      if (total <= seen) continue;
      const std::size_t n = total - seen;
      seen = total;
      if (!passes.empty() && at - passes.back().first < kPacedFrameMs / 3) passes.back().second += n;
      else passes.emplace_back(at, n);
    }
  }
  // The last frame is the cleared screen after the fade, not a pass.
  if (passes.size() > 1) passes.pop_back();
  std::size_t fadeBytes = 0;
  for (const auto& pass : passes) fadeBytes += pass.second;
  const std::size_t perPass = passes.empty() ? 0 : fadeBytes / passes.size();
  std::printf("  %-44s %7zu bytes   full redraw %6zu   (%zu passes, %zu bytes in all)\n", "one fade pass",
              perPass, gagFull, passes.size(), fadeBytes);

  if (!Expect(p, "P r e s s", 30000, "after the fade")) return;
  const std::size_t promptIdle = p.WaitQuiet(gSmoke ? 300 : 1000, 5000);
  p.Send(kEnter);
  if (!Expect(p, "Cyan Tower", 5000, "for the layout chooser")) return;
  p.Send(kEnter);
  if (!Expect(p, "Introduction", 5000, "for the main menu")) return;

  std::vector<Ratio> ratios;
  // Layout 1: the menu, its help picture, a section's box, the pager.
  const std::size_t menuFull = FullRedrawBytes(p);
  ratios.push_back({"highlight move, layout 1", KeyBytes(p, kDown), menuFull});
  KeyBytes(p, kUp);
  const std::size_t help = KeyBytes(p, kF1);
  ratios.push_back({"full picture (F1 help)", help, FullRedrawBytes(p)});
  KeyBytes(p, kEnter);
  const std::size_t box = KeyBytes(p, kEnter);
  ratios.push_back({"submenu box growing (Introduction)", box, FullRedrawBytes(p)});
  KeyBytes(p, kEnter);
  Settle(p);
  const std::size_t pagerFull = FullRedrawBytes(p);
  ratios.push_back({"pager PgDn", KeyBytes(p, kPgDn), pagerFull});
  KeyBytes(p, kEscape);
  KeyBytes(p, kEscape);
  for (int layout = 2; layout <= 5; ++layout) {
    if (!ChooseLayout(p, layout)) return;
    const std::size_t full = FullRedrawBytes(p);
    // clang-format off
    static const char* const kNames[] = {"", "", "highlight move, layout 2", "highlight move, layout 3",
                                         "highlight move, layout 4", "highlight move, layout 5"};
    // clang-format on
    ratios.push_back({kNames[layout], KeyBytes(p, layout <= 3 ? kDown : kRight), full});
  }
  const std::size_t menuIdle = p.WaitQuiet(gSmoke ? 300 : 2000, 5000);

  for (const Ratio& r : ratios) PrintRatio(r);
  for (const Ratio& r : ratios) {
    if (std::strncmp(r.what, "highlight", 9) == 0)
      Goal(r.bytes > 0 && r.bytes * 20 <= r.full, r.what, static_cast<double>(r.bytes) / r.full, 1.0 / 20,
           "of full");
    if (std::strncmp(r.what, "pager", 5) == 0)
      Goal(r.bytes > 0 && r.bytes * 2 <= r.full, r.what, static_cast<double>(r.bytes) / r.full, 1.0 / 2,
           "of full");
  }
  Goal(promptIdle == 0, "bytes while the opener's prompt waits", static_cast<double>(promptIdle), 0, "B");
  Goal(menuIdle == 0, "bytes while the main menu waits", static_cast<double>(menuIdle), 0, "B");
  std::printf("  peak resident set: SKW3 %ld KiB\n", p.PeakRssKb());
}

// ---- key-to-screen latency ---------------------------------------------------

struct Percentiles {
  double p50, p90, p99, max;
};

Percentiles Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  return {at(0.5), at(0.9), at(0.99), ms.back()};
}

// Each key written into the terminal, then the time until the last byte of
// what it changed has been read back (the output quiet after it).
std::vector<double> Latencies(PtyProgram& p, const std::vector<std::string_view>& keys, int count) {
  std::mt19937 random(2026);
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    Settle(p);
    // A reader's keys come at no fixed beat.
    usleep(static_cast<useconds_t>(random() % 20000));
    const double sent = NowMs();
    p.Send(keys[static_cast<std::size_t>(i) % keys.size()]);
    if (p.WaitQuiet(gQuietMs, 2000) == 0) {
      Fail("a key changed nothing");
      continue;
    }
    ms.push_back(p.LastByteAt() - sent);
  }
  return ms;
}

void MeasureLatency() {
  const int keys = gSmoke ? 5 : 200;
  std::printf(
      "\nKey-to-screen latency (%d keys each; key written to the terminal until the changed cells are "
      "read)\n",
      keys);
  PtyProgram p;
  if (!p.Start(Skw3()) || !ToMainMenu(p, true)) return Fail("cannot reach the main menu");
  const std::vector<double> menu = Latencies(p, {kDown}, keys);
  KeyBytes(p, kF2);
  KeyBytes(p, kEnter);
  // Introduction's first article.
  KeyBytes(p, kEnter);
  KeyBytes(p, kEnter);
  const std::vector<double> pager = Latencies(p, {kDown, kUp}, keys);
  for (const auto& [name, ms] : {std::pair{"main menu (Down)", menu}, std::pair{"pager (Down, Up)", pager}}) {
    if (ms.empty()) continue;
    const Percentiles s = Summarise(ms);
    std::printf("  %-20s p50 %6.2f ms   p90 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", name, s.p50, s.p90,
                s.p99, s.max);
    Goal(s.p99 <= kPacedFrameMs, (std::string(name) + " p99").c_str(), s.p99, kPacedFrameMs, "ms");
  }
}

// ---- idle cost ---------------------------------------------------------------

// CPU while the screen waits for a key, as a share of one core, the
// wake-ups of every thread and the bytes written meanwhile. None of these
// screens blinks, so nothing may wake.
void Idle(PtyProgram& p, const char* where) {
  Settle(p);
  const double windowMs = gSmoke ? 300 : 10000;
  const PtyProgram::Cpu before = p.CpuUsed();
  const double start = NowMs();
  const std::size_t bytes = p.WaitQuiet(windowMs + 1000, windowMs);
  const double seconds = (NowMs() - start) / 1000;
  const PtyProgram::Cpu after = p.CpuUsed();
  const double stat = 100 * (after.statSeconds - before.statSeconds) / seconds;
  const double sched = 100 * (after.schedSeconds - before.schedSeconds) / seconds;
  const double wakeUps = (after.wakeUps - before.wakeUps) / seconds;
  std::printf("  %-28s %6.3f %% (stat)  %6.3f %% (schedstat)  %6.1f wake-ups/s  %zu bytes in %.1f s\n", where,
              stat, sched, wakeUps, bytes, seconds);
  Goal(std::max(stat, sched) <= 0.5, (std::string(where) + ": CPU").c_str(), std::max(stat, sched), 0.5, "%");
  Goal(wakeUps == 0, (std::string(where) + ": wake-ups").c_str(), wakeUps, 0, "/s");
}

void MeasureIdle() {
  std::printf("\nIdle cost (SKW3 and any child, every thread, while a screen waits %s s for a key)\n",
              gSmoke ? "0.3" : "10");
  PtyProgram p;
  if (!p.Start(Skw3()) || !ToOpenerPrompt(p, true)) return Fail("cannot reach the opener's prompt");
  Idle(p, "viewer's prompt (opener)");
  p.Send(kEnter);
  if (!Expect(p, "Cyan Tower", 5000, "for the chooser")) return;
  p.Send(kEnter);
  if (!Expect(p, "Introduction", 5000, "for the main menu")) return;
  Idle(p, "main menu");
  KeyBytes(p, kEnter);
  Idle(p, "submenu (Introduction)");
  KeyBytes(p, kEnter);
  Idle(p, "pager");
  KeyBytes(p, kEscape);
  KeyBytes(p, kEscape);
  for (int i = 0; i < 5; ++i) KeyBytes(p, kDown);
  KeyBytes(p, kEnter);
  Idle(p, "artwork list");
  KeyBytes(p, kEscape);
  KeyBytes(p, kDown);
  KeyBytes(p, kEnter);
  KeyBytes(p, kEnter);
  Idle(p, "form field (artist)");
}

// ---- start-up and size -------------------------------------------------------

void MeasureStartup() {
  const int runs = gSmoke ? 2 : 20;
  std::printf("\nStart-up (exec until the first screen has been read back; %d runs each) and size\n", runs);
  std::vector<double> skw3, silent;
  long skw3Peak = 0, viewerPeak = 0;
  for (int i = 0; i < runs; ++i) {
    PtyProgram p;
    if (!p.Start(Skw3()) || !Expect(p, "Volume", 5000, "at start-up")) return;
    skw3.push_back(p.LastByteAt() - p.StartedAt());
  }
  // TERM=xterm alone: the console asks the terminal, which here answers
  // nothing, and waits its bounded time.
  for (int i = 0; i < runs; ++i) {
    PtyProgram p;
    ProgramRun asking = Skw3();
    asking.trueColour = false;
    if (!p.Start(asking) || !Expect(p, "Volume", 5000, "at start-up, TERM=xterm")) return;
    silent.push_back(p.LastByteAt() - p.StartedAt());
  }
  // The viewer on its own, in a folder with the screen archive.
  const fs::path folder = fs::temp_directory_path() / ("skw-bench-viewer-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(Magazine() + "/ANSI.1", folder / "ANSI.DAT", fs::copy_options::overwrite_existing);
  std::vector<double> viewer;
  for (int i = 0; i < runs; ++i) {
    PtyProgram p;
    const ProgramRun run{SKWTYPE_PATH, {"OPENER", "A"}, folder.string(), 25, 80};
    auto drawn = [](PtyProgram& q) {
      for (int row = 0; row < 25; ++row) {
        if (q.Row(row).find_first_not_of(' ') != std::string::npos) return true;
      }
      return false;
    };
    if (!p.Start(run) || !p.WaitFor(drawn, 5000)) {
      Fail("SKWTYPE drew nothing");
      break;
    }
    viewer.push_back(p.LastByteAt() - p.StartedAt());
    if (i == 0) {
      if (Expect(p, "P r e s s", 10000, "in the viewer")) viewerPeak = p.PeakRssKb();
    }
  }
  fs::remove_all(folder);

  // SKW3's peak after a tour: menus, a section, the pager, the artwork list
  // and a work shown by the viewer in 50 rows (in a terminal of 50).
  {
    PtyProgram p;
    ProgramRun tall = Skw3();
    tall.rows = 50;
    if (p.Start(tall) && ToMainMenu(p, true)) {
      KeyBytes(p, kEnter);
      KeyBytes(p, kEnter);
      KeyBytes(p, kPgDn);
      KeyBytes(p, kEscape);
      KeyBytes(p, kEscape);
      for (int i = 0; i < 5; ++i) KeyBytes(p, kDown);
      KeyBytes(p, kEnter);
      KeyBytes(p, "V");
      p.Send(kEnter);
      if (Expect(p, "P r e s s", 20000, "for a work in 50 rows")) {
        for (const auto& [pid, kb] : p.DescendantPeakRssKb()) viewerPeak = std::max(viewerPeak, kb);
        p.Send(kEnter);
        Settle(p);
      }
      skw3Peak = p.PeakRssKb();
    } else {
      Fail("cannot tour the magazine");
    }
  }
  // A terminal that answers nothing costs the questions' wait, 100 ms, at most.
  for (const auto& [name, ms, goal] : {std::tuple{"SKW3 (the disk check's first line)", skw3, 20.0},
                                       std::tuple{"SKW3, a silent terminal asked", silent, 120.0},
                                       std::tuple{"SKWTYPE (the opener's first line)", viewer, 20.0}}) {
    if (ms.empty()) continue;
    const Percentiles s = Summarise(ms);
    std::printf("  %-36s median %6.2f ms   p90 %6.2f ms   max %6.2f ms\n", name, s.p50, s.p90, s.max);
    Goal(s.p50 <= goal, (std::string(name) + " median").c_str(), s.p50, goal, "ms");
  }
  std::printf("  peak resident set: SKW3 %ld KiB, SKWTYPE %ld KiB\n", skw3Peak, viewerPeak);
  Goal(skw3Peak > 0 && skw3Peak <= 8192, "SKW3 peak resident set", skw3Peak / 1024.0, 8, "MiB");
  Goal(viewerPeak > 0 && viewerPeak <= 8192, "SKWTYPE peak resident set", viewerPeak / 1024.0, 8, "MiB");
}

// ---- many readers ------------------------------------------------------------

void MeasureReaders() {
  const int readers = gSmoke ? 4 : 500;
  std::printf("\n%d readers at once, each in its own pseudo-terminal, waiting in the main menu\n", readers);
  std::vector<std::unique_ptr<PtyProgram>> programs;
  std::vector<int> stage(static_cast<std::size_t>(readers), 0);
  for (int i = 0; i < readers; ++i) {
    programs.push_back(std::make_unique<PtyProgram>());
    if (!programs.back()->Start(Skw3())) return Fail("cannot start reader " + std::to_string(i));
  }
  // Every reader through the start-up to the main menu, all read at once.
  auto pumpAll = [&](double ms) {
    std::vector<pollfd> fds;
    for (const auto& p : programs) fds.push_back({p->Fd(), POLLIN, 0});
    if (poll(fds.data(), fds.size(), static_cast<int>(ms)) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) programs[i]->Pump(0);
    }
  };
  static const char* const kStages[] = {"Volume", "P r e s s", "Cyan Tower", "Introduction"};
  const double until = NowMs() + 180000;
  for (int ready = 0; ready < readers && NowMs() < until;) {
    pumpAll(20);
    ready = 0;
    for (int i = 0; i < readers; ++i) {
      PtyProgram& p = *programs[static_cast<std::size_t>(i)];
      int& s = stage[static_cast<std::size_t>(i)];
      if (s < 4 && p.Shows(kStages[s])) {
        if (s == 0) p.Send(" ");
        if (s == 1 || s == 2) p.Send(kEnter);
        ++s;
      }
      ready += s == 4;
    }
  }
  if (std::count(stage.begin(), stage.end(), 4) != readers)
    return Fail("not every reader reached the main menu");
  for (double end = NowMs() + 2000; NowMs() < end;) pumpAll(50);

  const double windowMs = gSmoke ? 1000 : 10000;
  auto cpu = [&] {
    double seconds = 0;
    for (const auto& p : programs) seconds += std::max(p->CpuUsed().statSeconds, p->CpuUsed().schedSeconds);
    return seconds;
  };
  const double before = cpu();
  const double start = NowMs();
  std::size_t bytesBefore = 0, bytesAfter = 0;
  for (const auto& p : programs) bytesBefore += p->BytesRead();
  while (NowMs() < start + windowMs) pumpAll(100);
  const double seconds = (NowMs() - start) / 1000;
  const double used = cpu() - before;
  long rss = 0;
  for (const auto& p : programs) {
    bytesAfter += p->BytesRead();
    rss += p->PeakRssKb();
  }
  std::printf(
      "  CPU of all readers: %.2f %% of one core (%.4f %% each)   %zu bytes written   peak RSS %.1f MiB in "
      "all\n",
      100 * used / seconds, 100 * used / seconds / readers, bytesAfter - bytesBefore, rss / 1024.0);
  Goal(used / seconds <= 0.03, "all readers together", 100 * used / seconds, 3, "%");
}

// ---- the viewer's tall showing ---------------------------------------------

// Before the cell writer moved rows and kept its sequences ready (this
// machine, bench/README.md): the bytes for the showing below (its art is
// seeded, so they are the same on every machine), and the least CPU for a
// frame of art.
constexpr double kViewerBytesBefore = 2457727;
constexpr double kFrameUsBefore = 114;

// Art-like lines of 80 columns for the viewer: a colour change every few
// cells, half-tones and blocks with some letters, as drawn art is.
std::vector<std::string> ArtLines(int count, unsigned seed) {
  static constexpr unsigned char kGlyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD,
                                              0xDE, 0xFE, ' ',  'k',  'r',  '.',  0xFA};
  std::mt19937 random(seed);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line;
    for (int column = 0; column < 80;) {
      line += "\x1b[" + std::string(below(2) ? "1;" : "0;") + "3" + std::to_string(below(8)) + ";4" +
              std::to_string(below(8)) + "m";
      for (int run = 2 + below(6); run > 0 && column < 80; --run, ++column)
        line += static_cast<char>(kGlyphs[below(sizeof kGlyphs)]);
    }
    lines.push_back(line);
  }
  return lines;
}

// SKWTYPE alone showing a section of 999 lines of art in 80 x 25: the bytes
// the console writes for it, against the art's own, and the time from its
// first line to its prompt, against 998 pauses of 4 ms.
void MeasureViewer() {
  const int count = gSmoke ? 40 : 999;
  std::printf("\nThe viewer showing %d lines of art in 80 x 25 (SKWTYPE alone)\n", count);
  const fs::path folder = fs::temp_directory_path() / ("skw-bench-tall-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::string archive =
      "\xef"
      "TALL\r\n";
  std::size_t artBytes = 0;
  for (const std::string& line : ArtLines(count, 1995)) {
    archive += line + "\r\n";
    artBytes += line.size() + 2;
  }
  archive +=
      "\xef"
      "TALL\r\n";
  {
    std::FILE* f = std::fopen((folder / "ANSI.DAT").c_str(), "wb");
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
  }
  PtyProgram p;
  const ProgramRun run{SKWTYPE_PATH, {"TALL", "A"}, folder.string(), 25, 80};
  if (!p.Start(run)) {
    fs::remove_all(folder);
    return Fail("cannot start SKWTYPE");
  }
  const bool shown = Expect(p, "P r e s s", 20000, "after the tall showing");
  if (shown) p.WaitQuiet(gQuietMs * 2, 2000);
  // The same showing on the headless console: its final screen, as video
  // memory has it, must be the one the terminal shows.
  const std::string screenFile = (folder / "screen.bin").string();
  const std::string headless = "cd '" + folder.string() + "' && SKW_CONSOLE=headless SKW_KEYS= SKW_SCREEN='" +
                               screenFile + "' '" + SKWTYPE_PATH + "' TALL A";
  [[maybe_unused]] const int status = std::system(headless.c_str());
  std::string image;
  if (std::FILE* f = std::fopen(screenFile.c_str(), "rb")) {
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) image.append(buffer, n);
    std::fclose(f);
  }
  fs::remove_all(folder);
  if (!shown) return;
  constexpr std::size_t kImageHeader = 7;
  if (image.size() != kImageHeader + 25 * 160) return Fail("no screen from the headless showing");
  auto trimmed = [](std::string row) { return row.erase(row.find_last_not_of(' ') + 1); };
  auto differingRows = [&](bool say) {
    int rows = 0;
    for (int row = 0; row < 25; ++row) {
      std::string want;
      for (int column = 0; column < 80; ++column) {
        const auto code = static_cast<std::uint8_t>(image[kImageHeader + row * 160 + column * 2]);
        cp437::AppendUtf8(want, render::ShownGlyph(code));
      }
      if (trimmed(want) == trimmed(p.Row(row))) continue;
      ++rows;
      if (say) {
        std::printf("  row %d shows \"%s\"\n    the showing has \"%s\"\n", row + 1,
                    trimmed(p.Row(row)).c_str(), trimmed(want).c_str());
      }
    }
    return rows;
  };
  // A console slowed by a busy machine may still be sending the last frame
  // after a quiet spell: the screen has a few seconds to become the showing's.
  for (int look = 0; look < 10 && differingRows(false) > 0; ++look) p.WaitQuiet(gQuietMs * 2, 500);
  const int differing = differingRows(true);
  std::printf("  final screen against the headless showing's: %d of 25 rows differ\n", differing);
  if (differing > 0) Fail("the terminal's final screen is not the showing's");
  const std::size_t bytes = p.BytesRead();
  const double firstAt = p.Chunks().empty() ? p.StartedAt() : p.Chunks().front().second;
  const double ms = p.LastByteAt() - firstAt;
  const double paced = (count - 1) * 4.0;
  std::printf(
      "  %zu bytes written for %zu bytes of art (%.2f x)   first line to prompt %.1f ms (%.1f ms of "
      "pauses)\n",
      bytes, artBytes, static_cast<double>(bytes) / static_cast<double>(artBytes), ms, paced);
  if (!gSmoke)
    Goal(bytes * 3 <= kViewerBytesBefore, "bytes, against 1/3 of before's",
         static_cast<double>(bytes) / kViewerBytesBefore, 1.0 / 3, "x");
  Goal(std::abs(ms - paced) <= paced / 100, "first line to prompt, against count x 4 ms", ms / paced, 1.01,
       "x");
}

// ---- the console's work for a frame -----------------------------------------

// Fills the screen with art-like cells of the default palette.
void DrawArt(Adapter& a, unsigned seed) {
  std::mt19937 random(seed);
  static constexpr unsigned char kGlyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 'k', 'r', '.', 0xFA};
  std::uint8_t attribute = 7;
  for (int cell = 0; cell < 80 * 25; ++cell) {
    if (random() % 4 == 0) attribute = static_cast<std::uint8_t>(random() % 128);
    a.video[cell * 2] = kGlyphs[random() % sizeof kGlyphs];
    a.video[cell * 2 + 1] = attribute;
  }
}

// In-process: what Render does for a frame of art (capture and the cell
// writer) in xterm-256color at 24 bits, two art screens in turn so that
// nearly every cell changes each frame; and a frame that scrolls one row.
void MeasureFrame() {
  const int frames = gSmoke ? 20 : 4000;
  std::printf("\nThe console's CPU for a frame of art (capture and cell writer, %d frames, 24-bit colour)\n",
              frames);
  setenv("TERM", "xterm-256color", 1);
  setenv("COLORTERM", "truecolor", 1);
  TerminalCaps caps;
  std::string reason;
  const int devNull = open("/dev/null", O_WRONLY);
  if (!LoadTerminalCaps(devNull, caps, reason)) {
    close(devNull);
    return Fail("no terminfo entry: " + reason);
  }
  close(devNull);
  CreateAdapter();
  bios::SetMode(bios::kColourText);
  Adapter& a = TheAdapter();
  std::uint8_t screens[2][4000];
  for (unsigned s = 0; s < 2; ++s) {
    DrawArt(a, 7 + s);
    std::memcpy(screens[s], a.video, 4000);
  }
  CellWriter writer(caps.Codes());
  ScreenFrame frame;
  std::string out;
  std::size_t bytes = 0;
  // The least of ten batches: the machine's other work only ever adds.
  double us = 1e9;
  for (int batch = 0, i = 0; batch < 10; ++batch) {
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    for (int end = i + frames / 10; i < end; ++i) {
      std::memcpy(a.video, screens[i % 2], 4000);
      CaptureFrame(a, true, frame);
      out.clear();
      writer.Update(frame, out);
      bytes = out.size();
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    us = std::min(us,
                  ((cpu1.tv_sec - cpu0.tv_sec) * 1e6 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e3) / (frames / 10));
  }
  std::printf("  full art frame: %.1f us of CPU (least of ten batches), %zu bytes\n", us, bytes);
  Goal(us <= kFrameUsBefore / 4, "full art frame, CPU against 1/4 of before's", us, kFrameUsBefore / 4, "us");
  // The art moved up a row with a new bottom row, as the viewer scrolls.
  std::size_t scrolled = 0;
  for (int i = 0; i < 100; ++i) {
    std::memmove(a.video, a.video + 160, 24 * 160);
    std::memcpy(a.video + 24 * 160, screens[i % 2], 160);
    CaptureFrame(a, true, frame);
    out.clear();
    writer.Update(frame, out);
    scrolled += out.size();
  }
  std::printf("  art scrolled up a row: %zu bytes a frame\n", scrolled / 100);
}

}  // namespace
}  // namespace skw::bench

int main(int argc, char** argv) {
  using namespace skw::bench;
  std::string mode = argc > 1 ? argv[1] : "all";
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) gSmoke = true, gQuietMs = 30;
  }
  signal(SIGPIPE, SIG_IGN);
  std::printf("bench_terminal %s%s: %s\n", mode.c_str(), gSmoke ? " (smoke)" : "", MAGAZINE_DIR);
  const bool all = mode == "all";
  bool known = all;
  if (all || mode == "startup") known = true, MeasureStartup();
  if (all || mode == "output") known = true, MeasureOutput();
  if (all || mode == "latency") known = true, MeasureLatency();
  if (all || mode == "idle") known = true, MeasureIdle();
  if (all || mode == "readers") known = true, MeasureReaders();
  if (all || mode == "viewer") known = true, MeasureViewer();
  if (all || mode == "frame") known = true, MeasureFrame();
  if (!known) {
    std::fprintf(stderr,
                 "usage: bench_terminal output|latency|idle|startup|readers|viewer|frame|all [--smoke]\n");
    return 2;
  }
  std::printf("\n%s: %d goal(s) missed, %d failure(s)\n", mode.c_str(), gMissed, gFailures);
  // A smoke run fails only when a driver could not do its work.
  return gFailures > 0 ? 1 : 0;
}
