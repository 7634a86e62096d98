// Google Benchmark's console table, and after it the goals: each benchmark's
// figure per argument (the median when the runs are repeated, else the one
// run), compared with its references by the benchmark program's own Finalize.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skw::bench {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      const std::optional<double> figure = Figure(run);
      if (!figure) continue;
      Slot& slot = figures_[run.run_name.args][run.run_name.function_name];
      if (median || !slot.fromMedian) slot = {*figure, median};
    }
  }

 protected:
  struct Slot {
    double value = 0;
    bool fromMedian = false;
  };
  // benchmark -> its figure, for one argument
  using Figures = std::map<std::string, Slot>;

  // The figure the goals judge, or none when the run has none.
  virtual std::optional<double> Figure(const Run& run) const = 0;

  // argument -> its figures
  const std::map<std::string, Figures>& FiguresByArgument() const { return figures_; }

  // 0 for a benchmark that did not run.
  static double Find(const Figures& figures, const char* name) {
    const auto it = figures.find(name);
    return it == figures.end() ? 0.0 : it->second.value;
  }

  // A row's verdict; only rows that carry a goal count towards the last line.
  const char* Judge(bool goal, bool met) {
    if (!goal) return "(no goal)";
    allMet_ = allMet_ && met;
    compared_ = true;
    return met ? "met" : "MISSED";
  }

  // The last line: whether every goal was met, or how to get them compared.
  void PrintVerdict(const char* whatToRun, const char* goal) const {
    if (!compared_) std::printf("  (%s)\n", whatToRun);
    else if (allMet_) std::printf("All %ss met.\n", goal);
    else std::printf("Some %s missed.\n", goal);
  }

 private:
  std::map<std::string, Figures> figures_;
  bool allMet_ = true;
  bool compared_ = false;
};

// Runs the benchmarks the command line selects through the reporter.
inline int RunBenchmarks(int argc, char** argv, GoalReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// The same, with a scratch folder of the benchmark's own for its inputs and
// outputs: made before the runs (its path in `folder`), removed after them.
inline int RunBenchmarksInScratch(int argc, char** argv, GoalReporter& reporter, std::string& folder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "skw-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  folder = pattern;
  const int status = RunBenchmarks(argc, argv, reporter);
  std::filesystem::remove_all(folder);
  return status;
}

}  // namespace skw::bench
