// skwshot against Debian's ansilove on the same works, whole process against
// whole process: each of the magazine's ANSI pieces drawn whole to a PNG,
// `skwshot --whole --section ARCHIVE NAME A OUT` (the archive the build packs
// from the piece) against `ansilove -b 9 -o OUT PIECE.ANS` (the piece's
// source file, 9-dot cells as the VGA draws them). Both are started, run and
// waited for in turns, in a random order each round; the figures are the
// medians of the wall-clock times, with the CPU time each used (children's
// rusage) and the PNG files' sizes.
//   bench_skwshot [--smoke] [SKWSHOT]   (another skwshot, for a figure before a change)
// The goal, on every work: skwshot at least 5 x faster, and its PNG no larger.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalRatio = 5;

struct Work {
  std::string archive, name, source;
};

struct Figures {
  std::vector<double> wall, cpu;
  std::uintmax_t bytes = 0;
};

// Runs the program and waits; its wall-clock and CPU milliseconds, or a
// negative wall time when it failed.
std::pair<double, double> Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  getrusage(RUSAGE_CHILDREN, &after);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  const double cpu = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
  return {wall, cpu};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  const std::string skwshot = argc > 1 + smoke ? argv[1 + smoke] : SKWSHOT_PATH;
  const int rounds = smoke ? 1 : 21;
  std::vector<Work> works;
  for (const char* archive : {"ANSI.1", "ANSI.2"}) {
    std::vector<fs::path> pieces;
    for (const auto& entry : fs::directory_iterator(fs::path(SCREENS_DIR) / archive))
      if (entry.path().extension() == ".ANS") pieces.push_back(entry.path());
    std::sort(pieces.begin(), pieces.end());
    for (const fs::path& piece : pieces)
      works.push_back({std::string(MAGAZINE_DIR) + "/" + archive, piece.stem().string(), piece.string()});
  }
  std::string scratch = (fs::temp_directory_path() / "bench-skwshot-XXXXXX").string();
  if (!mkdtemp(scratch.data())) return std::perror("mkdtemp"), 1;
  const std::string shotPng = scratch + "/skwshot.png", lovePng = scratch + "/ansilove.png";

  std::mt19937 order(7);
  bool ranAll = true, allMet = true;
  std::printf("%-16s %5s | %9s %9s | %9s %9s | %7s | %8s %8s | %s\n", "work", "rows", "skwshot", "cpu",
              "ansilove", "cpu", "faster", "skwshot", "ansilove", "goal (x5, PNG no larger)");
  for (const Work& work : works) {
    Figures shot, love;
    for (int round = 0; round < rounds; ++round) {
      const bool shotFirst = order() & 1;
      for (int turn = 0; turn < 2; ++turn) {
        const bool isShot = (turn == 0) == shotFirst;
        const auto [wall, cpu] =
            isShot ? Run({skwshot, "--whole", "--section", work.archive, work.name, "A", shotPng})
                   : Run({"ansilove", "-q", "-b", "9", "-o", lovePng, work.source});
        if (wall < 0) {
          std::printf("%s: %s failed\n", work.name.c_str(), isShot ? "skwshot" : "ansilove");
          ranAll = false;
          continue;
        }
        Figures& figures = isShot ? shot : love;
        figures.wall.push_back(wall);
        figures.cpu.push_back(cpu);
      }
    }
    std::error_code ec;
    shot.bytes = fs::file_size(shotPng, ec);
    love.bytes = fs::file_size(lovePng, ec);
    int rows = 0;
    // A PNG's height is the big-endian word at byte 20; 16 scan lines a row.
    if (FILE* png = std::fopen(shotPng.c_str(), "rb")) {
      unsigned char header[24] = {};
      if (std::fread(header, 1, sizeof header, png) == sizeof header)
        rows = (header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]) / 16;
      std::fclose(png);
    }
    const double s = Median(shot.wall), a = Median(love.wall);
    const bool met = s > 0 && a >= kGoalRatio * s && shot.bytes <= love.bytes;
    allMet = allMet && met;
    std::printf("%-16s %5d | %7.2f ms %6.2f ms | %7.2f ms %6.2f ms | %6.1f x | %8ju %8ju | %s\n",
                (work.archive.substr(work.archive.rfind('/') + 1) + " " + work.name).c_str(), rows, s,
                Median(shot.cpu), a, Median(love.cpu), s > 0 ? a / s : 0.0, shot.bytes, love.bytes,
                smoke ? "(smoke run: not judged)"
                : met ? "met"
                      : "MISSED");
  }
  fs::remove_all(scratch);
  if (!smoke) std::printf(allMet ? "All skwshot goals met.\n" : "Some skwshot goals missed.\n");
  return ranAll ? 0 : 1;
}
