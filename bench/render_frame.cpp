// How fast render/ turns a full 80 x 25 screen into the VGA's 720 x 400
// pixels (a part: the drawing alone), with Debian's ansilove rendering the
// same screen, as ANSI art, to a PNG in a whole process of its own beside it
// for scale only.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/goal_reporter.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "render/text_renderer.h"
#include "tools/skwpic/picfile.h"

extern char** environ;

namespace {

std::string gFolder;

// The main menu's screen, as the headless console wrote it (skwshot's test
// screen): box lines, a big logo, text in many colours.
void LoadMenuScreen() {
  std::ifstream in(SCREEN_FILE, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  skw::bios::SetMode(skw::bios::kColourText);
  if (bytes.size() == 7 + 4000) std::memcpy(skw::TheAdapter().video, bytes.data() + 7, 4000);
}

void BM_RenderFrame(benchmark::State& state) {
  LoadMenuScreen();
  std::vector<skw::render::Pixel> pixels(skw::render::kWidth * skw::render::kHeight);
  for (auto _ : state) {
    skw::render::Render(skw::render::ScreenOf(skw::TheAdapter()), {}, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The same cells as ANSI art (SGR where the colours change, CR LF between
// rows), the form ansilove reads.
std::string MenuAsAnsi() {
  LoadMenuScreen();
  skw::picfile::PicFile picture;
  picture.name = "MENU";
  picture.width = 80;
  picture.height = 25;
  for (int cell = 0; cell < 80 * 25; ++cell) {
    const std::uint8_t code = skw::TheAdapter().video[cell * 2],
                       attribute = skw::TheAdapter().video[cell * 2 + 1];
    picture.chars.push_back(code);
    picture.fg.push_back(attribute & 15);
    picture.bg.push_back((attribute >> 4 & 7) | (attribute & 0x80 ? 8 : 0));
  }
  return skw::picfile::ToAnsi(picture);
}

void BM_AnsiloveFrame(benchmark::State& state) {
  const std::string ans = gFolder + "/MENU.ANS", png = gFolder + "/MENU.png";
  std::ofstream(ans, std::ios::binary) << MenuAsAnsi();
  char* argv[] = {const_cast<char*>("ansilove"),  const_cast<char*>("-q"),        const_cast<char*>("-o"),
                  const_cast<char*>(png.c_str()), const_cast<char*>(ans.c_str()), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ansilove", nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("ansilove is not installed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("ansilove failed");
      break;
    }
  }
}
BENCHMARK(BM_AnsiloveFrame)->Unit(benchmark::kMillisecond);

class RenderReporter : public skw::bench::GoalReporter {
 protected:
  std::optional<double> Figure(const Run& run) const override { return run.GetAdjustedRealTime(); }

  void Finalize() override {
    GoalReporter::Finalize();
    // ansilove's figure is a whole process (start-up, parsing, PNG) and the
    // render's a part: it is printed for scale, with no goal (bench_skwshot
    // sets whole process against whole process).
    std::printf(
        "\nGoals (a full 80 x 25 frame in at most 0.5 ms; ansilove's whole process for scale only):\n");
    for (const auto& [argument, times] : FiguresByArgument()) {
      const double render = Find(times, "BM_RenderFrame"), ansilove = Find(times, "BM_AnsiloveFrame");
      if (render <= 0) continue;
      std::printf("  %-28s %9.4f ms   limit 0.5 ms          %s\n", "render a frame", render,
                  Judge(true, render <= 0.5));
      if (ansilove > 0)
        std::printf("  %-28s %9.3f ms   (a whole process: not like for like) %s\n",
                    "ansilove, the same screen", ansilove, Judge(false, true));
    }
    PrintVerdict("run BM_RenderFrame and BM_AnsiloveFrame together to compare", "render goal");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (skw::CreateAdapter() < 0) return 1;
  RenderReporter reporter;
  return skw::bench::RunBenchmarksInScratch(argc, argv, reporter, gFolder);
}
